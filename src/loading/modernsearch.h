#pragma once
// Search results from today's page data, for pages the older layout's scrape cannot read:
// up to twenty results in page order and, when the site offers a next batch, one pager link
// ">" that asks for it (loading/continuation.h).

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "loading/loadinput.h"

#include <string>
#include <string_view>

// Fills Items, ItemCount, PagerLinks, PagerCount and PlainTexts of `page` from `body`, the
// answer fetched for `target`; thumbnails are queued on `source`. NotPageData when the body
// holds no search results of today's layout (a first page, the grid variant or a batch) and
// is not the results frame the site sends after the last batch.
TPageDataOutcome ScrapeSearchPageData(TTabPage& page, std::string_view body, const std::string& target,
                                      TFetchSource& source, bool refresh, const TStopCheck& stopRequested,
                                      size_t& examined);
