#include "playback/downloadlog.h"

namespace {

bool EndsLine(char c)
{
    return c == '\n' || c == '\r';
}

// The end of `text` that makes at most `count` lines of a text box, which shows one line
// more than the text has line breaks ("\r\n" is one).
std::string_view LastLines(std::string_view text, int count)
{
    int breaks = 0;
    for (size_t at = text.size(); at > 0; --at) {
        const char c = text[at - 1];
        if (!EndsLine(c) || (c == '\r' && at < text.size() && text[at] == '\n'))
            continue;
        if (++breaks == count)
            return text.substr(at);
    }
    return text;
}

} // namespace

std::string_view NewestLines(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    const size_t from = text.size() - limit;
    if (from > 0 && EndsLine(text[from - 1]))
        return text.substr(from);
    const size_t lineEnd = text.find_first_of("\n\r", from);
    return lineEnd == std::string_view::npos ? text.substr(from) : text.substr(lineEnd + 1);
}

void AppendToDownloadLog(std::string& log, std::string_view chunk)
{
    if (chunk.size() > DownloadLogLimit) {
        log = NewestLines(chunk);
        return;
    }
    log.append(chunk);
    const size_t kept = NewestLines(log).size();
    log.erase(0, log.size() - kept);
}

std::string BreakLongLines(std::string_view text)
{
    std::string broken;
    broken.reserve(text.size() + text.size() / DownloadLogDisplayLine);
    size_t run = 0;
    for (const char c : text) {
        if (EndsLine(c)) {
            run = 0;
        } else if (run == DownloadLogDisplayLine) {
            broken += '\n';
            run = 1;
        } else {
            ++run;
        }
        broken += c;
    }
    return broken;
}

std::string DownloadLogForWindow(std::string_view text)
{
    // Each line of the text is at least one line of the window: the newest are taken before
    // the long ones are broken, and again after.
    return std::string(LastLines(BreakLongLines(LastLines(text, DownloadWindowLines)), DownloadWindowLines));
}
