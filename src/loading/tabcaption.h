#pragma once
// The caption a tab gets when its load has ended.

#include <string>
#include <string_view>

inline constexpr std::string_view LoadingCaption = "Loading...";
inline constexpr std::string_view FailedCaption = "Failed to load.";
inline constexpr std::string_view BlankCaption = " - ";

// The title cut before " - YouTube"; longer than 20 bytes it is cut after the 20th byte,
// never inside a UTF-8 character, and "..." follows.
std::string CaptionFromTitle(std::string_view title);
std::string CaptionOfLoad(bool failed, std::string_view title);
