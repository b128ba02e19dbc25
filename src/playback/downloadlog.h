#pragma once
// A tab's download log keeps only the newest part of what its downloader printed: a
// downloader may print without end, and the log is kept in memory and shown whole.

#include <cstddef>
#include <string>
#include <string_view>

// Far more than a download's progress lines need to show where it stands.
inline constexpr size_t DownloadLogLimit = 256 * 1024;
// Lines are shown cut into pieces of at most this many characters: a text box takes
// hundreds of milliseconds to lay out one very long line.
inline constexpr size_t DownloadLogDisplayLine = 400;
// The most lines the Download window holds: a text box takes seconds to take in, or to drop,
// a few hundred thousand short lines.
inline constexpr int DownloadWindowLines = 2000;

// The newest part of `text`, at most `limit` bytes, beginning at the start of a line ("\n"
// and "\r" end lines) unless a single line is longer than the limit.
std::string_view NewestLines(std::string_view text, size_t limit = DownloadLogLimit);

// Adds `chunk` to `log` and keeps NewestLines of the whole.
void AppendToDownloadLog(std::string& log, std::string_view chunk);

// `text` with a line break inserted into every run of DownloadLogDisplayLine bytes without one.
std::string BreakLongLines(std::string_view text);

// What the Download window shows of `text`: BreakLongLines of it, of which the newest lines,
// as many as the window holds (the empty line after a final line break counts).
std::string DownloadLogForWindow(std::string_view text);
