/*
 * Keeps two vectors in step, the caller's entries and their lowered titles, by making each append,
 * removal and swap on both, so one row number serves for either.
 */
#include "lists/orderedentries.h"

#include "lists/orderedlist.h"

TOrderedEntries::TOrderedEntries(std::vector<TListEntry>& entries) : Entries(entries), Lowered(entries.size())
{
}

void TOrderedEntries::Append(const TListEntry& entry)
{
    Entries.push_back(entry);
    // An empty place, filled when the title is first asked for.
    Lowered.emplace_back();
}

bool TOrderedEntries::Remove(int row)
{
    if (!HasRow(row))
        return false;
    RemoveItem(Entries, row);
    RemoveItem(Lowered, row);
    return true;
}

void TOrderedEntries::Swap(int a, int b)
{
    SwapItems(Entries, a, b);
    SwapItems(Lowered, a, b);
}
