#pragma once
// The entries a list window shows, row by row, each beside the text the filter matches it
// on, lowered once when the entry comes in: a filter keystroke then scans ready strings.

#include "foundation/records.h"

#include <string>
#include <string_view>

// What the filter matches an entry on: its title as its row shows it (cut to the display
// limit), lowered by the locale.
std::string LoweredTitle(const TListEntry& entry);

class TEntryRows {
public:
    virtual ~TEntryRows() = default;
    virtual int Count() const = 0;
    virtual const TListEntry& AtRow(int row) const = 0;
    virtual std::string_view LoweredTitleAtRow(int row) const = 0;

    bool IsEmpty() const { return Count() == 0; }
    bool HasRow(int row) const { return row >= 0 && row < Count(); }
};
