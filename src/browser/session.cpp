/*
 * Turns a session into lines of text and back; the reader takes the lines in the order the writer
 * puts them, so both must change together.
 */
#include "browser/session.h"

#include "foundation/filelines.h"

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
    // As the list files: a file saved with carriage returns gives the same tabs.
    const std::vector<std::string> lines = SplitFileLines(bytes);
    if (lines.empty())
        return session;
    session.Maximized = lines[0] != "0";
    for (size_t kind = 1; kind + 1 < lines.size(); kind += 2) {
        if (lines[kind + 1].empty())
            continue;
        session.Tabs.push_back({lines[kind] != "0", lines[kind + 1]});
    }
    return session;
}
