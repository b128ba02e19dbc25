#include "lists/recentlist.h"

#include <algorithm>

int TRecentList::Record(const TListEntry& entry)
{
    const auto found = std::find(Entries.begin(), Entries.end(), entry);
    if (found == Entries.end()) {
        Entries.push_back(entry);
        return -1;
    }
    const int row = Count() - 1 - int(found - Entries.begin());
    std::rotate(found, found + 1, Entries.end());
    return row;
}

int TRecentList::Remove(const TListEntry& entry)
{
    const auto found = std::find(Entries.begin(), Entries.end(), entry);
    if (found == Entries.end())
        return -1;
    const int row = Count() - 1 - int(found - Entries.begin());
    Entries.erase(found);
    return row;
}
