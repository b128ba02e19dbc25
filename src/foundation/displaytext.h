#pragma once
// How much of a text from the site a control is given. Laying out a long line costs a text
// control more than linear time in its length (a title of 390 KB without a blank held the
// window for 22 s), so every text is cut before it is shown; the records keep it whole.

#include <cstddef>
#include <string_view>

// Far more than any real title, channel, snippet or list row (the site allows 100 characters
// for a title), and little enough that twenty result boxes of it are laid out in a few
// milliseconds, whatever the scripts.
inline constexpr size_t DisplayLimit = 1024;
// A description may run to the site's 5,000 characters, in lines of its own.
inline constexpr size_t DescriptionDisplayLimit = 16 * 1024;

// The longest start of `text` of at most `limit` bytes that does not end inside a UTF-8
// character (the whole text when it is short enough); each change of script in it counts as a
// few bytes more, for what it costs to lay out.
std::string_view DisplayText(std::string_view text, size_t limit = DisplayLimit);
