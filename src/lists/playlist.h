#pragma once
// The custom playlist's items and its file: the header line, then title and code per item.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TPlaylistItem {
    std::string Code;    // added from a page: cut before its first "&"; typed: as typed
    std::string Title;
};

inline constexpr std::string_view PlaylistHeader = "; QUBO playlist";

// The header, then each item's title and code; line breaks inside a text become blanks.
std::string PlaylistFileText(const std::vector<TPlaylistItem>& items);
// nullopt when the first line is not exactly the header (an empty file included); then the
// pairs, blank lines included, a single line left over ignored.
std::optional<std::vector<TPlaylistItem>> ParsePlaylistFile(std::string_view bytes);

// The watch URLs of the items from `from` to the last, codes as stored.
std::vector<std::string> PlaylistWatchURLs(const std::vector<TPlaylistItem>& items, int from = 0);
