#pragma once
// Fills a page record from a search results page: up to twenty results, the pager links,
// and every result's thumbnail in the cache.

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "loading/loadinput.h"

// Writes the loaded fields of `page` (never Done or Failed). Thumbnails are queued on
// `source` as the results are read and all are in the cache before Completed is returned.
TScrapeOutcome ScrapeSearchPage(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                const TStopCheck& stopRequested);
