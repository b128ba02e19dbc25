#pragma once
// How far a download has come, read from the "[download]" lines youtube-dl and yt-dlp print:
//   [download]  42.3% of 12.34MiB at 1.2MiB/s ETA 00:07
//   [download]  42.3% of ~ 12.34MiB at  1.20MiB/s ETA 00:07 (frag 3/10)
//   [download] 100% of   12.34MiB in 00:00:03 at 3.5MiB/s
//   [download] Destination: clip.f137.mp4
//   [download] clip.mp4 has already been downloaded
// Printed to a pipe, an update may begin with "\r" rather than end with a line break, so the
// newest update is often a line that has not ended yet.

#include "foundation/records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The longest line read as a progress line: a progress line is under 120 bytes, but a
// "Destination:" line names the file by its path, which may be 4 KB long.
inline constexpr size_t ProgressLineLimit = 4 * 1024 + 256;
// Only the last this many bytes of a chunk are read: a downloader prints a few progress lines
// between two reads, and a flood of other output sets no work here. What comes before them
// (where output may also have been dropped unread) is not read, nor taken to go on with the
// unended line.
inline constexpr size_t ProgressScanBytes = 16 * 1024;

// What one line says of the download: how far it is, or that a new file begins (yt-dlp loads
// video and audio one after the other), whose progress is not known yet.
struct TProgressLine {
    bool NewFile = false;
    int32_t PerMille = -1;
    std::string Size{};
    std::string TimeLeft{};

    bool operator==(const TProgressLine&) const = default;
};

// Nothing for a line that says nothing of the progress, or says it in a way not understood
// (a percentage above 100, a size or time that is no number).
std::optional<TProgressLine> ParseProgressLine(std::string_view line);

// A download just started: running, nothing known yet.
TDownloadProgress StartedDownloadProgress();

// Reads the next chunk of the download's output into `progress`: the newest line of it that
// says something of the progress counts, the unended last line too (read again whole once
// the rest of it comes). Returns whether what the window shows changed.
bool ReadDownloadProgress(TDownloadProgress& progress, std::string_view chunk);

// The downloader has ended and all it printed was read. Returns whether `progress` changed
// (it was running).
bool EndDownloadProgress(TDownloadProgress& progress);

// The whole file has come (the newest progress line said 100 %).
bool DownloadComplete(const TDownloadProgress& progress);

// The percentage as the downloaders print it: "42.3%", "100%"; empty while none is known.
std::string PercentText(int32_t perMille);
// The line above the bar: "42.3% of 12.34MiB, 00:07 left", "Downloading", "Stopped at 42.3%
// of 12.34MiB", ...; empty for a tab that never downloaded.
std::string DownloadProgressText(const TDownloadProgress& progress);
// The Download window's title: "Download", "Download 42%", "Download stopped at 42%", ...
std::string DownloadWindowTitle(const TDownloadProgress& progress);
