#pragma once
// The text beside a result's thumbnail.

#include "foundation/records.h"

#include <string>

// Title, an empty line, then for a list result "channel - count", for any other result
// "duration | channel<separator>age :: views", an empty line and the snippet. `separator`
// is " - " on a search page and empty on a watch page. Character references in the title,
// channel and snippet are decoded unless the texts are plain (TTabPage::PlainTexts). Every
// field is cut to the display limit first.
std::string ResultSlotText(const TResultItem& item, const std::string& separator, bool plainTexts = false);
