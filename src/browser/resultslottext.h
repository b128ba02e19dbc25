#pragma once
// The text beside a result's thumbnail.

#include "foundation/records.h"

#include <cstddef>
#include <string>

// Title, an empty line, then for a list result "channel - count", for any other result
// "duration | channel<separator>age :: views", an empty line and the snippet. `separator`
// is " - " on a search page and empty on a watch page. Character references in the title,
// channel and snippet are decoded unless the texts are plain (TTabPage::PlainTexts). Every
// field is cut to the display limit first, and the whole text after.
std::string ResultSlotText(const TResultItem& item, const std::string& separator, bool plainTexts = false);

// The same text, and where the channel's name sits in it (in bytes), so that the name can be
// shown as a link. ChannelLength is 0 when no name is shown: none is given, or the cut of
// the whole text left none of it.
struct TResultSlotText {
    std::string Text;
    size_t ChannelStart = 0;
    size_t ChannelLength = 0;
};
TResultSlotText ResultSlotTextWithChannel(const TResultItem& item, const std::string& separator,
                                          bool plainTexts = false);
