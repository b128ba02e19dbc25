#pragma once
// The list entry that bookmarks, history and closed tabs keep: a search results page or a
// watch page, its one-line form in the list windows and its three-line form in the files.

#include "foundation/records.h"

#include <string>
#include <string_view>
#include <vector>

// "[P] " for a video in a site playlist (its link holds "&list=", case-sensitive), "[V] " for
// another video, "[S] " for a search page.
std::string_view KindPrefix(const TListEntry& entry);
std::string EntryRowText(const TListEntry& entry);

// Three lines per entry: "1" or "0", the title, the link; nothing else. Line breaks inside a
// text are written as blanks.
std::string ListFileText(const std::vector<TListEntry>& entries);
// Groups of three lines in file order; a kind line that is exactly "0" is a search page,
// any other a video. One or two lines left over at the end are ignored.
std::vector<TListEntry> ParseListFile(std::string_view bytes);
