/*
 * Changes a list in place, testing positions against its size before using them.
 */
#include "lists/listchange.h"

#include <algorithm>
#include <utility>

void ApplyChange(std::vector<TListEntry>& entries, TListChange change)
{
    const size_t count = entries.size();
    switch (change.Kind) {
    case TListChange::TKind::Append:
        entries.push_back(std::move(change.Entry));
        break;
    case TListChange::TKind::MoveToEnd:
        // The entries behind it move up one and keep their order: A B C D with At 1 becomes A C D
        // B.
        if (change.At < count)
            std::rotate(entries.begin() + ptrdiff_t(change.At), entries.begin() + ptrdiff_t(change.At) + 1, entries.end());
        break;
    case TListChange::TKind::Remove:
        if (change.At < count)
            entries.erase(entries.begin() + ptrdiff_t(change.At));
        break;
    case TListChange::TKind::Swap:
        // Both positions must exist; two equal ones leave the list as it was.
        if (change.At < count && change.Other < count)
            std::swap(entries[change.At], entries[change.Other]);
        break;
    case TListChange::TKind::Clear:
        entries.clear();
        break;
    }
}
