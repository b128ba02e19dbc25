#pragma once
// A watch page from today's page data, for pages the older layout's scrape cannot read: the
// video's title, its full description, up to twenty related videos, and for a video opened
// in a list the list's title and members.

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "loading/loadinput.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fills VideoTitle, Description, Items, ItemCount, ListTitle, ListMembers (only when HasList)
// and PlainTexts of `page` from `body`; thumbnails are queued on `source`. NotPageData when
// the body holds no watch page of today's layout.
TPageDataOutcome ScrapeWatchPageData(TTabPage& page, std::string_view body, TFetchSource& source, bool refresh,
                                     const TStopCheck& stopRequested, size_t& examined);

// A description in today's form with every link written out whole: `content` as the page
// shows it, where each link run (`startIndex` and `length` in UTF-16 units) may be cut short
// ("https://www.tiktok.com/@mohamed__elka...") or be a chip ("  / dave2d  "), replaced by the
// link's target (the "q" of a site redirect, the site's own address in front of a path, else
// the URL itself). A link that only names its target (a video's, whose run may as well be a
// time in the video, "1:23") is replaced only where it is shown cut short, ending in "...".
// Exposed for tests.
struct TDescriptionLink {
    uint64_t Start = 0;
    uint64_t Length = 0;
    std::string URL;
    bool OnlyWhenCut = false;
};
std::string DescriptionWithLinks(std::string_view content, const std::vector<TDescriptionLink>& links);
