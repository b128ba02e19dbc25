/*
 * Makes an entry's row text and turns lists into their file form and back. ListFileText and
 * ParseListFile must agree on the line order, or saved lists read back wrong.
 */
#include "lists/listentry.h"

#include "foundation/filelines.h"

std::string_view KindPrefix(const TListEntry& entry)
{
    if (!entry.IsVideo)
        return "[S] ";
    return entry.Link.find("&list=") != std::string::npos ? "[P] " : "[V] ";
}

std::string EntryRowText(const TListEntry& entry)
{
    return std::string(KindPrefix(entry)) + entry.Title;
}

std::string ListFileText(const std::vector<TListEntry>& entries)
{
    std::string text;
    for (const TListEntry& entry : entries) {
        AppendLine(text, entry.IsVideo ? "1" : "0");
        AppendLine(text, entry.Title);
        AppendLine(text, entry.Link);
    }
    return text;
}

std::vector<TListEntry> ParseListFile(std::string_view bytes)
{
    const std::vector<std::string_view> lines = FileLineViews(bytes);
    std::vector<TListEntry> entries;
    entries.reserve(lines.size() / 3);
    // With 7 lines, i takes 0 and 3; at 6 the test 9 <= 7 fails and the seventh line is dropped.
    for (size_t i = 0; i + 3 <= lines.size(); i += 3)
        entries.push_back({std::string(lines[i + 1]), std::string(lines[i + 2]), lines[i] != "0"});
    return entries;
}
