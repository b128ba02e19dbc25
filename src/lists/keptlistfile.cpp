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
    if (!S_ISREG(info.st_mode) || !ReadWholeFile(path, bytes)) {
        bytes.clear();
        return TFileRead::Unreadable;
    }
    return TFileRead::Read;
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
