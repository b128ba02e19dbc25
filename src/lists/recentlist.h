#pragma once
// The history and the closed tabs: entries kept oldest first and shown newest first, where
// an entry met again moves to the top instead of being added twice.

#include "lists/listentry.h"

#include <vector>

class TRecentList {
public:
    // Makes `entry` the newest. Returns the row that showed it until now (the first equal
    // entry from the oldest), or -1 when it is new; either way it is now row 0.
    int Record(const TListEntry& entry);
    // As read from a file: at the top, no merging.
    void Append(const TListEntry& entry) { Entries.push_back(entry); }
    // Forgets the first entry equal to `entry`; returns the row that showed it, or -1.
    int Remove(const TListEntry& entry);
    void Clear() { Entries.clear(); }

    int Count() const { return int(Entries.size()); }
    bool IsEmpty() const { return Entries.empty(); }
    bool HasRow(int row) const { return row >= 0 && row < Count(); }
    // Row r shows the entry r places from the newest.
    const TListEntry& AtRow(int row) const { return Entries[size_t(Count() - 1 - row)]; }
    const std::vector<TListEntry>& OldestFirst() const { return Entries; }

private:
    std::vector<TListEntry> Entries;
};
