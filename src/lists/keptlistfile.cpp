/*
 * Reads a kept list and later replaces it whole. Load settles through Blocked whether Save and
 * CanSave may go on, so it has to run before them.
 */
#include "lists/keptlistfile.h"

#include "foundation/settings.h"
#include "foundation/wholefiles.h"

#include <sys/stat.h>

std::string TKeptListFile::Path() const
{
    return UserDir() + Name;
}

void TKeptListFile::Load(const std::function<void(std::string& bytes)>& read, const std::function<void()>& unreadable)
{
    TFileRead file = ReadWholeFile(Path());
    // A missing file does not block, so the first save can create it.
    Blocked = !file.Read() && file.Status != TReadStatus::Missing;
    if (file.Read())
        read(file.Bytes);
    else if (Blocked)
        unreadable();
}

bool TKeptListFile::Save(std::string_view bytes, bool createUserDir) const
{
    if (Blocked)
        return false;
    if (createUserDir && !MakeUserDir())
        return false;
    return ReplaceKeptFile(Path(), bytes);
}

bool TKeptListFile::CanSave(bool createUserDir) const
{
    if (Blocked)
        return false;
    if (createUserDir)
        return MakeUserDir();
    // stat follows links, so a link to a directory passes.
    struct stat info {};
    return ::stat(UserDir().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
