/*
 * Splits file bytes into lines in one scan, which the copying variant reuses, and flattens text so
 * an appended entry stays one line.
 */
#include "foundation/filelines.h"

std::vector<std::string_view> FileLineViews(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        // For a leading "\n", end equals at (both 0), so nothing before the bytes is read.
        if (end > at && bytes[end - 1] == '\r')
            --end;
        lines.push_back(bytes.substr(at, end - at));
        at = next;
    }
    return lines;
}

std::vector<std::string> SplitFileLines(std::string_view bytes)
{
    const std::vector<std::string_view> views = FileLineViews(bytes);
    // Copies each view, so the result may outlive `bytes`.
    return {views.begin(), views.end()};
}

std::string OneLine(std::string_view text)
{
    std::string line(text);
    // One for one: "\r\n" becomes two blanks and the length stays.
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

void AppendLine(std::string& out, std::string_view text)
{
    out += OneLine(text);
    out += '\n';
}
