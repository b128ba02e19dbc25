#pragma once
// The bookmarks and the subscriptions as rows: the entries in the user's order, in the list
// the window keeps, with their lowered titles beside.

#include "lists/entryrows.h"

#include <string>
#include <vector>

class TOrderedEntries final : public TEntryRows {
public:
    // Rows over `entries` as they are now; from then on the list changes only through this
    // object.
    explicit TOrderedEntries(std::vector<TListEntry>& entries);

    int Count() const override { return int(Lowered.size()); }
    const TListEntry& AtRow(int row) const override { return Entries[size_t(row)]; }
    std::string_view LoweredTitleAtRow(int row) const override
    {
        return KeptLoweredTitle(Lowered[size_t(row)], Entries[size_t(row)]);
    }

    void Append(const TListEntry& entry);
    // False, with nothing changed, for a row that is not there.
    bool Remove(int row);
    void Swap(int a, int b);

private:
    std::vector<TListEntry>& Entries;
    // Lowered[i] is LoweredTitle(Entries[i]) once asked for; only the filter asks, on the
    // user-interface thread.
    mutable std::vector<std::string> Lowered;
};
