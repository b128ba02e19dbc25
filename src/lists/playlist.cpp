/*
 * Turns playlist items into file text and back, and into watch addresses. Writer and parser must
 * agree on the header and on the order title, then code.
 */
#include "lists/playlist.h"

#include "foundation/siteaddresses.h"
#include "foundation/filelines.h"

#include <algorithm>

std::string PlaylistFileText(const std::vector<TPlaylistItem>& items)
{
    std::string text;
    AppendLine(text, PlaylistHeader);
    for (const TPlaylistItem& item : items) {
        AppendLine(text, item.Title);
        AppendLine(text, item.Code);
    }
    return text;
}

std::optional<std::vector<TPlaylistItem>> ParsePlaylistFile(std::string_view bytes)
{
    const std::vector<std::string> lines = SplitFileLines(bytes);
    if (lines.empty() || lines.front() != PlaylistHeader)
        return std::nullopt;
    std::vector<TPlaylistItem> items;
    items.reserve(lines.size() / 2);
    // Six lines, the header and five more, give pairs at 1 and 3; at 5 the code is missing and the
    // loop ends. The file has the title first, the item its code.
    for (size_t i = 1; i + 2 <= lines.size(); i += 2)
        items.push_back({lines[i + 1], lines[i]});
    return items;
}

std::vector<std::string> PlaylistWatchURLs(const std::vector<TPlaylistItem>& items, int from)
{
    std::vector<std::string> urls;
    // A negative `from` is raised to 0 before the cast would turn it into a huge index.
    for (size_t i = size_t(std::max(from, 0)); i < items.size(); ++i)
        urls.push_back(WatchPageURL(items[i].Code));
    return urls;
}
