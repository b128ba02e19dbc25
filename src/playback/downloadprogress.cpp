#include "playback/downloadprogress.h"

#include <algorithm>
#include <tuple>

namespace {

// Far longer than any size ("1023.99MiB") or time left ("12:34:56") a downloader prints.
constexpr size_t MaxSizeText = 16;
constexpr size_t MaxTimeText = 9;

// The position of the last line break before `end`; npos when there is none.
size_t LastBreakBefore(std::string_view text, size_t end)
{
    while (end > 0) {
        --end;
        if (text[end] == '\n' || text[end] == '\r')
            return end;
    }
    return std::string_view::npos;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view SkipBlanks(std::string_view text)
{
    const size_t at = text.find_first_not_of(' ');
    return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

// The text up to the next blank.
std::string_view Word(std::string_view text)
{
    return text.substr(0, text.find(' '));
}

// `line` without the colour sequences a downloader told to use colours puts in
// ("\x1b[0;94m 42.3%\x1b[0m").
std::string WithoutTerminalSequences(std::string_view line)
{
    std::string plain;
    for (size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '\x1b') {
            plain += line[at];
            continue;
        }
        if (at + 1 < line.size() && line[at + 1] == '[') {
            at += 2;   // parameters, then one final byte from '@' to '~'
            while (at < line.size() && !(line[at] >= '@' && line[at] <= '~'))
                ++at;
        } else {
            ++at;   // ESC and one byte
        }
    }
    return plain;
}

// "12.34MiB", "512B", "1.00GiB": a number and a unit ending in "B".
bool IsSize(std::string_view word)
{
    if (word.empty() || word.size() > MaxSizeText || !IsDigit(word[0]) || word.back() != 'B')
        return false;
    size_t at = 0;
    while (at < word.size() && IsDigit(word[at]))
        ++at;
    if (at < word.size() && word[at] == '.') {
        const size_t fraction = ++at;
        while (at < word.size() && IsDigit(word[at]))
            ++at;
        if (at == fraction)
            return false;
    }
    const size_t unit = word.size() - at;
    return unit >= 1 && unit <= 3 && std::all_of(word.begin() + ptrdiff_t(at), word.end(), IsLetter);
}

// "00:07", "1:02:03": minutes and seconds, perhaps after hours, the later parts two digits each.
bool IsTime(std::string_view word)
{
    if (word.empty() || word.size() > MaxTimeText || !IsDigit(word[0]))
        return false;
    size_t at = 0;
    while (at < word.size() && IsDigit(word[at]))
        ++at;
    if (at == word.size())
        return false;   // no colon
    while (at < word.size()) {
        if (word[at] != ':' || at + 2 >= word.size() || !IsDigit(word[at + 1]) || !IsDigit(word[at + 2]))
            return false;
        at += 3;
    }
    return true;
}

// "42.3%" at the start of `text`, in tenths; the text after the "%" goes to `rest`.
std::optional<int32_t> LeadingPercent(std::string_view text, std::string_view& rest)
{
    size_t at = 0;
    int32_t whole = 0;
    while (at < text.size() && IsDigit(text[at]) && at < 4) {
        whole = whole * 10 + (text[at] - '0');
        ++at;
    }
    if (at == 0 || at == 4)
        return std::nullopt;   // no number, or more than three digits before the point
    int32_t tenths = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (at == text.size() || !IsDigit(text[at]))
            return std::nullopt;
        tenths = text[at] - '0';
        while (at < text.size() && IsDigit(text[at]))
            ++at;
    }
    if (at == text.size() || text[at] != '%')
        return std::nullopt;
    const int32_t perMille = whole * 10 + tenths;
    if (perMille > 1000)
        return std::nullopt;
    rest = text.substr(at + 1);
    return perMille;
}

std::optional<TProgressLine> ParsePlainLine(std::string_view line)
{
    constexpr std::string_view Tag = "[download]";
    line = SkipBlanks(line);
    if (!line.starts_with(Tag))
        return std::nullopt;
    const std::string_view said = SkipBlanks(line.substr(Tag.size()));

    if (said.starts_with("Destination:"))
        return TProgressLine{.NewFile = true};
    if (said.find(" has already been downloaded") != std::string_view::npos || said.starts_with("Download completed"))
        return TProgressLine{.PerMille = 1000};

    std::string_view rest;
    const std::optional<int32_t> perMille = LeadingPercent(said, rest);
    if (!perMille)
        return std::nullopt;
    TProgressLine progress{.PerMille = *perMille};
    // " of 12.34MiB", " of ~12.34MiB" (youtube-dl's estimate), " of ~ 12.34MiB" (yt-dlp's).
    if (std::string_view of = SkipBlanks(rest); of.starts_with("of ")) {
        std::string_view size = SkipBlanks(of.substr(3));
        const bool estimate = size.starts_with('~');
        if (estimate)
            size = SkipBlanks(size.substr(1));
        if (const std::string_view word = Word(size); IsSize(word))
            progress.Size = (estimate ? "~" : "") + std::string(word);
    }
    // " ETA 00:07"; "ETA Unknown" and "ETA --:--" leave it unknown.
    if (const size_t eta = rest.find(" ETA "); eta != std::string_view::npos) {
        if (const std::string_view word = Word(SkipBlanks(rest.substr(eta + 5))); IsTime(word))
            progress.TimeLeft = word;
    }
    return progress;
}

std::optional<TProgressLine> ParseBoundedLine(std::string_view line)
{
    if (line.size() > ProgressLineLimit)
        return std::nullopt;
    return ParseProgressLine(line);
}

// The newest line of `text` (lines ended by breaks; its last line is ended at its end) that
// says something of the progress. Its first line goes on from the partial line before it.
std::optional<TProgressLine> NewestInEndedLines(const TDownloadProgress& progress, std::string_view text)
{
    size_t end = text.size();
    for (;;) {
        const size_t lineBreak = LastBreakBefore(text, end);
        const size_t start = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
        const std::string_view line = text.substr(start, end - start);
        if (start == 0) {
            if (progress.PartialLineCut || progress.PartialLine.size() + line.size() > ProgressLineLimit)
                return std::nullopt;
            return ParseProgressLine(progress.PartialLine + std::string(line));
        }
        if (std::optional<TProgressLine> found = ParseBoundedLine(line))
            return found;
        end = lineBreak;
    }
}

void ForgetPartialLine(TDownloadProgress& progress)
{
    progress.PartialLine.clear();
    progress.PartialLineCut = true;
}

void Apply(TDownloadProgress& progress, TProgressLine line)
{
    progress.PerMille = line.NewFile ? -1 : line.PerMille;
    progress.Size = std::move(line.Size);
    progress.TimeLeft = std::move(line.TimeLeft);
}

auto Shown(const TDownloadProgress& progress)
{
    return std::tie(progress.Stage, progress.PerMille, progress.Size, progress.TimeLeft);
}

} // namespace

std::optional<TProgressLine> ParseProgressLine(std::string_view line)
{
    if (line.find('\x1b') != std::string_view::npos)
        return ParsePlainLine(WithoutTerminalSequences(line));
    return ParsePlainLine(line);
}

TDownloadProgress StartedDownloadProgress()
{
    return TDownloadProgress{.Stage = TDownloadProgress::TStage::Running};
}

bool ReadDownloadProgress(TDownloadProgress& progress, std::string_view chunk)
{
    const TDownloadProgress before = progress;
    if (chunk.size() > ProgressScanBytes) {
        // The unended line goes on, if at all, before the part that is read.
        ForgetPartialLine(progress);
        chunk = chunk.substr(chunk.size() - ProgressScanBytes);
    }
    std::optional<TProgressLine> newest;
    const size_t lastBreak = LastBreakBefore(chunk, chunk.size());
    if (lastBreak == std::string_view::npos) {
        // The chunk only goes on with the unended line.
        if (progress.PartialLineCut || progress.PartialLine.size() + chunk.size() > ProgressLineLimit) {
            ForgetPartialLine(progress);
        } else {
            progress.PartialLine += chunk;
            newest = ParseProgressLine(progress.PartialLine);
        }
    } else {
        const std::string_view unended = chunk.substr(lastBreak + 1);
        newest = ParseBoundedLine(unended);
        if (!newest)
            newest = NewestInEndedLines(progress, chunk.substr(0, lastBreak));
        if (unended.size() > ProgressLineLimit) {
            ForgetPartialLine(progress);
        } else {
            progress.PartialLine = unended;
            progress.PartialLineCut = false;
        }
    }
    if (newest)
        Apply(progress, std::move(*newest));
    return Shown(progress) != Shown(before);
}

bool EndDownloadProgress(TDownloadProgress& progress)
{
    if (progress.Stage != TDownloadProgress::TStage::Running)
        return false;
    progress.Stage = TDownloadProgress::TStage::Ended;
    progress.TimeLeft.clear();   // nothing more will come
    progress.PartialLine.clear();
    progress.PartialLineCut = false;
    return true;
}

bool DownloadComplete(const TDownloadProgress& progress)
{
    return progress.PerMille == 1000;
}

std::string PercentText(int32_t perMille)
{
    if (perMille < 0)
        return {};
    if (perMille >= 1000)
        return "100%";
    return std::to_string(perMille / 10) + "." + std::to_string(perMille % 10) + "%";
}

std::string DownloadProgressText(const TDownloadProgress& progress)
{
    using enum TDownloadProgress::TStage;
    if (progress.Stage == None)
        return {};
    if (progress.PerMille < 0)
        return progress.Stage == Running ? "Downloading" : "Ended";
    std::string text = PercentText(progress.PerMille);
    if (!progress.Size.empty())
        text += " of " + progress.Size;
    if (progress.Stage == Running)
        return progress.TimeLeft.empty() ? text : text + ", " + progress.TimeLeft + " left";
    return (DownloadComplete(progress) ? "Done: " : "Stopped at ") + text;
}

std::string DownloadWindowTitle(const TDownloadProgress& progress)
{
    using enum TDownloadProgress::TStage;
    if (progress.Stage == None || (progress.Stage == Running && progress.PerMille < 0))
        return "Download";
    if (progress.PerMille < 0)
        return "Download ended";
    const std::string percent = std::to_string(progress.PerMille / 10) + "%";
    if (progress.Stage == Ended && !DownloadComplete(progress))
        return "Download stopped at " + percent;
    return "Download " + percent;
}
