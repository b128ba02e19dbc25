#include "lists/keptlistfile.h"

#include "foundation/settings.h"
#include "foundation/wholefiles.h"

std::string TKeptListFile::Path() const
{
    return UserDir() + Name;
}

void TKeptListFile::Load(const std::function<void(const std::string& bytes)>& read,
                         const std::function<void()>& unreadable)
{
    const TFileRead file = ReadWholeFile(Path());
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
