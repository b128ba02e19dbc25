#include "browser/session.h"

#include "lists/filelines.h"

namespace {

std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

std::string SessionFileText(const TSession& session)
{
    std::string text = session.Maximized ? "1\n" : "0\n";
    for (const TSessionTab& tab : session.Tabs) {
        AppendLine(text, tab.IsWatchPage ? "1" : "0");
        AppendLine(text, tab.Value);
    }
    return text;
}

TSession ParseSessionFile(const std::string& bytes)
{
    TSession session;
    const std::vector<std::string> lines = Lines(bytes);
    if (lines.empty() && bytes.empty())
        return session;
    session.Maximized = lines.empty() || lines[0] != "0";
    for (size_t kind = 1; kind + 1 < lines.size(); kind += 2) {
        if (lines[kind + 1].empty())
            continue;
        session.Tabs.push_back({lines[kind] != "0", lines[kind + 1]});
    }
    return session;
}
