#pragma once
// The watch URLs handed to a player or downloader, and the file name a download proposes.

#include "foundation/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The members' watch URLs from index `from` to the last, each code cut at its first "&".
// A `from` outside the members (the video is not among them) plays the whole list.
std::vector<std::string> ListMemberWatchURLs(const std::vector<TListMember>& members, int32_t from = 0);

// The video title with every blank, ":" and "/" turned into "_"; no extension.
std::string ProposedDownloadName(std::string_view videoTitle);
