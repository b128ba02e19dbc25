#pragma once
// One change of a kept list, as the list file's writer applies it to its own copy of the
// list. Positions count in file order (the history's oldest entry first).

#include "foundation/records.h"

#include <cstddef>
#include <vector>

struct TListChange {
    enum class TKind {
        Append,      // `Entry` at the end
        MoveToEnd,   // the entry at `At` becomes the last (the history's entry met again)
        Remove,      // the entry at `At`
        Swap,        // the entries at `At` and `Other` change places
        Clear,
    };
    TKind Kind = TKind::Clear;
    size_t At = 0;
    size_t Other = 0;
    TListEntry Entry;

    static TListChange Appended(TListEntry entry) { return {TKind::Append, 0, 0, std::move(entry)}; }
    static TListChange MovedToEnd(size_t at) { return {TKind::MoveToEnd, at, 0, {}}; }
    static TListChange Removed(size_t at) { return {TKind::Remove, at, 0, {}}; }
    static TListChange Swapped(size_t a, size_t b) { return {TKind::Swap, a, b, {}}; }
    static TListChange Cleared() { return {}; }
};

// Applies `change` to `entries`; a position that is not there changes nothing.
void ApplyChange(std::vector<TListEntry>& entries, TListChange change);
