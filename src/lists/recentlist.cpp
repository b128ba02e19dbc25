/*
 * Keeps entries oldest first, with a hash index beside them that points at the same slots. Lookups
 * go through the index to a slot, then by its stamp to its place in the vector, and from there to
 * a row counted from the newest. This needs stamps that rise along the vector and an index holding
 * exactly the live slots, so each change updates both.
 */
#include "lists/recentlist.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

size_t EntryHash(const TListEntry& entry)
{
    const std::hash<std::string_view> hash;
    // Different entries may share a hash; FirstEqual compares the entries themselves.
    return hash(entry.Title) ^ (hash(entry.Link) * 31) ^ size_t(entry.IsVideo);
}

} // namespace

int64_t TRecentList::FirstEqual(const TListEntry& entry, size_t hash) const
{
    const TSlot* oldest = nullptr;
    const auto [first, last] = ByHash.equal_range(hash);
    // Equal entries can stand side by side after Append, and the index keeps them in no useful
    // order, so the lowest stamp picks the oldest.
    for (auto it = first; it != last; ++it)
        if (it->second->Entry == entry && (!oldest || it->second->Stamp < oldest->Stamp))
            oldest = it->second;
    if (!oldest)
        return -1;
    // The stamps are sorted, so a binary search finds the slot's index.
    const auto at = std::lower_bound(Slots.begin(), Slots.end(), oldest->Stamp,
                                     [](const std::unique_ptr<TSlot>& slot, uint64_t stamp) { return slot->Stamp < stamp; });
    return at - Slots.begin();
}

int TRecentList::RowOf(const TListEntry& entry) const
{
    const int64_t index = FirstEqual(entry, EntryHash(entry));
    return index < 0 ? -1 : Count() - 1 - int(index);
}

int TRecentList::Record(const TListEntry& entry)
{
    const int64_t index = FirstEqual(entry, EntryHash(entry));
    if (index < 0) {
        Append(entry);
        return -1;
    }
    const int row = Count() - 1 - int(index);
    // With A, B, C stamped 0, 1, 2, recording A again stamps it 3 and rotates to B, C, A; the row
    // returned is 3 - 1 - 0 = 2. Without the new stamp the binary search would fail.
    const auto at = Slots.begin() + index;
    (*at)->Stamp = NextStamp++;
    std::rotate(at, at + 1, Slots.end());
    return row;
}

void TRecentList::Append(TListEntry entry)
{
    auto slot = std::make_unique<TSlot>();
    // Hashed before the entry is moved from.
    slot->Hash = EntryHash(entry);
    slot->Entry = std::move(entry);
    slot->Stamp = NextStamp++;
    ByHash.emplace(slot->Hash, slot.get());
    Slots.push_back(std::move(slot));
}

void TRecentList::Reserve(size_t count)
{
    Slots.reserve(count);
    ByHash.reserve(count);
}

void TRecentList::Forget(int64_t index)
{
    const TSlot* slot = Slots[size_t(index)].get();
    const auto [first, last] = ByHash.equal_range(slot->Hash);
    // Matched by pointer, as equal entries share the hash. The index lets go before the slot is
    // destroyed, or it would keep a dangling pointer.
    for (auto it = first; it != last; ++it)
        if (it->second == slot) {
            ByHash.erase(it);
            break;
        }
    Slots.erase(Slots.begin() + index);
}

int TRecentList::Remove(const TListEntry& entry)
{
    const int64_t index = FirstEqual(entry, EntryHash(entry));
    if (index < 0)
        return -1;
    const int row = Count() - 1 - int(index);
    Forget(index);
    return row;
}

std::vector<TListEntry> TRecentList::OldestFirst() const
{
    std::vector<TListEntry> entries;
    entries.reserve(Slots.size());
    for (const std::unique_ptr<TSlot>& slot : Slots)
        entries.push_back(slot->Entry);
    return entries;
}

void TRecentList::Clear()
{
    ByHash.clear();
    Slots.clear();
}
