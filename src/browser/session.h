#pragma once
// The session file: whether the main window was maximized, and each tab's kind and address,
// so that the open tabs are loaded again at the next start.

#include <string>
#include <vector>

struct TSessionTab {
    bool IsWatchPage = false;
    std::string Value;        // the video code of a watch page, the search URL of a search page
};

struct TSession {
    bool Maximized = false;
    std::vector<TSessionTab> Tabs;
};

// "1" or "0", then a kind line and a value line per tab. A line break inside a value would
// shift every later line, so it is written as a blank.
std::string SessionFileText(const TSession& session);

// Reading, line by line as SplitFileLines splits (a carriage return before a line feed belongs
// to the line end): a first line other than "0" maximizes (an empty file does not); pairs
// whose value line is empty (saved blank tabs) are skipped, and a kind line without its value
// line at the end is ignored.
TSession ParseSessionFile(const std::string& bytes);
