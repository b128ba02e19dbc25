#pragma once
// The caption a tab gets when its load has ended.

#include "foundation/records.h"

#include <string>
#include <string_view>

inline constexpr std::string_view LoadingCaption = "Loading...";
inline constexpr std::string_view FailedCaption = "Failed to load.";
inline constexpr std::string_view BlankCaption = " - ";
// A failed load whose answer was the site's consent interstitial or its bot check.
inline constexpr std::string_view ConsentCaption = "Failed: consent.";
inline constexpr std::string_view BotCheckCaption = "Failed: bot check.";

// The title cut before " - YouTube"; longer than 20 bytes it is cut after the 20th byte,
// never inside a UTF-8 character, and "..." follows.
std::string CaptionFromTitle(std::string_view title);
std::string CaptionOfLoad(bool failed, std::string_view title);
std::string CaptionOfLoad(bool failed, TRefusal refusal, std::string_view title);
// The tooltip of a tab whose caption had to cut its title: the title before " - YouTube" (at
// most DisplayLimit bytes). Empty for a failed load and for a title the caption shows whole.
std::string ToolTipOfLoad(bool failed, std::string_view title);
