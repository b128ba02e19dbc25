#pragma once
// What the Open link window opens for a pasted text: the video of a watch code or of one of
// the site's video links, or else the search page the text names.

#include <string>
#include <string_view>

struct TLinkTarget {
    bool IsVideo = false;
    std::string Code;        // the watch code, for a video
    std::string SearchURL;   // the text itself, for a search page
};

TLinkTarget LinkTargetOf(std::string_view text, std::string_view shortLinkHost);
