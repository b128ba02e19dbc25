#pragma once
// Fills a page record from a video's watch page: titles, description, up to twenty related
// videos with their thumbnails, and for a video in a list the list's title and members.

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "loading/loadinput.h"

// Writes the loaded fields of `page` (never Done or Failed); fetches
// SiteOrigin() + "/watch?v=" + the code.
TScrapeOutcome ScrapeWatchPage(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                               const TStopCheck& stopRequested);
