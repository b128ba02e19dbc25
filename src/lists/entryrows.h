#pragma once
// The entries a list window shows, row by row, each beside the text the filter matches it
// on, lowered once, when the filter first asks for it (so a start with a long list lowers
// nothing): later filter keystrokes scan ready strings.

#include "foundation/records.h"

#include <string>
#include <string_view>

// What the filter matches an entry on: its title as its row shows it (cut to the display
// limit), lowered by the locale.
std::string LoweredTitle(const TListEntry& entry);

// `kept` made LoweredTitle(entry) when it is still empty (not made yet, or the title is
// empty, which lowers to nothing at no cost).
inline const std::string& KeptLoweredTitle(std::string& kept, const TListEntry& entry)
{
    if (kept.empty())
        kept = LoweredTitle(entry);
    return kept;
}

class TEntryRows {
public:
    virtual ~TEntryRows() = default;
    virtual int Count() const = 0;
    virtual const TListEntry& AtRow(int row) const = 0;
    virtual std::string_view LoweredTitleAtRow(int row) const = 0;

    bool IsEmpty() const { return Count() == 0; }
    bool HasRow(int row) const { return row >= 0 && row < Count(); }
};
