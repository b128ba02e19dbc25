#pragma once
// The history and the closed tabs: entries kept oldest first and shown newest first, where
// an entry met again moves to the top instead of being added twice. An index by the
// entries' hash finds an entry met again without comparing it with every other one.

#include "lists/entryrows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TRecentList final : public TEntryRows {
public:
    // Makes `entry` the newest. Returns the row that showed it until now (the first equal
    // entry from the oldest), or -1 when it is new; either way it is now row 0.
    int Record(const TListEntry& entry);
    // The row Record would move `entry` from, or -1 when it would add it.
    int RowOf(const TListEntry& entry) const;
    // As read from a file: at the top, no merging.
    void Append(TListEntry entry);
    // Room for `count` entries in all, before a file's entries are appended.
    void Reserve(size_t count);
    // Forgets the first entry equal to `entry`; returns the row that showed it, or -1.
    int Remove(const TListEntry& entry);
    void Clear();

    int Count() const override { return int(Slots.size()); }
    // Row r shows the entry r places from the newest.
    const TListEntry& AtRow(int row) const override { return Slots[OldestFirstIndex(row)]->Entry; }
    std::string_view LoweredTitleAtRow(int row) const override
    {
        TSlot& slot = *Slots[OldestFirstIndex(row)];
        return KeptLoweredTitle(slot.Lowered, slot.Entry);
    }
    std::vector<TListEntry> OldestFirst() const;
    // Where the entry of row `row` stands in the oldest-first order the file keeps.
    size_t OldestFirstIndex(int row) const { return Slots.size() - 1 - size_t(row); }

private:
    struct TSlot {
        TListEntry Entry;
        std::string Lowered;   // LoweredTitle(Entry) once the filter asked for it
        size_t Hash = 0;
        uint64_t Stamp = 0;    // rises from the oldest slot to the newest
    };

    // The oldest slot equal to `entry`, as its index among Slots; -1 when there is none.
    int64_t FirstEqual(const TListEntry& entry, size_t hash) const;
    void Forget(int64_t index);

    // Oldest first. The slots stay where they were allocated, so a move to the top shifts
    // pointers and the index can point at them.
    std::vector<std::unique_ptr<TSlot>> Slots;
    std::unordered_multimap<size_t, TSlot*> ByHash;
    uint64_t NextStamp = 0;
};
