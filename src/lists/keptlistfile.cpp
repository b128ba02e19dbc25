#include "lists/keptlistfile.h"

#include "foundation/atomicfile.h"
#include "foundation/settings.h"

#include <sys/stat.h>

TFileRead ReadListFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return TFileRead::Missing;
    return ReadWholeFile(path, bytes) ? TFileRead::Read : TFileRead::Unreadable;
}

std::string TKeptListFile::Path() const
{
    return UserDir() + Name;
}

TFileRead TKeptListFile::Load(std::string& bytes)
{
    const TFileRead read = ReadListFile(Path(), bytes);
    Blocked = read == TFileRead::Unreadable;
    return read;
}

bool TKeptListFile::Save(std::string_view bytes, bool createUserDir) const
{
    if (Blocked)
        return false;
    if (createUserDir && !MakeUserDir())
        return false;
    return ReplaceKeptFileAtomically(Path(), bytes);
}
