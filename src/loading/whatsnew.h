#pragma once
// The load of What's new: the newest videos of the subscribed channels in one list, twenty a
// page. Each channel's videos page is fetched, several channels at once over the shared
// connection pool, and beside it the channel's feed where the address names its id; a channel
// whose page and feed both fail is named on the page and leaves the others alone.

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "loading/loadinput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Channels on their way at once (each a page and perhaps a feed): enough to keep a hundred
// subscriptions within a few round trips, few enough not to flood the site.
constexpr size_t MaxChannelsAtOnce = 8;
// Subscriptions beyond this many are not asked for.
constexpr size_t MaxWhatsNewChannels = 500;

// Loads What's new page `WhatsNewPageOf(target)` for `channels` (subscription entries: the
// channel's name as Title, its address as Link) into `page`, writing its loaded fields (never
// Done or Failed): IsWatchPage false and Listing WhatsNew, SearchURL the target, Title
// "What's new", up to twenty videos with their thumbnails in the cache, a ">" pager link when
// more follow, and FailedChannels. The first page asks the site afresh unless it is replayed;
// later pages and replays read what the first one cached, so the pages fit together, and a
// refresh asks afresh. Ages are reckoned from `now` (seconds since the epoch). Failed only
// for a target that is no What's new target; a stop gives Stopped at once.
TScrapeOutcome ScrapeWhatsNew(TTabPage& page, const TLoadInput& input, const std::vector<TListEntry>& channels,
                              TFetchSource& source, const TStopCheck& stopRequested, int64_t now);
// As above, reckoned from the system clock.
TScrapeOutcome ScrapeWhatsNew(TTabPage& page, const TLoadInput& input, const std::vector<TListEntry>& channels,
                              TFetchSource& source, const TStopCheck& stopRequested);

// The line that names the channels What's new could not read: "Could not load: A, B"; empty
// when there are none.
std::string FailedChannelsText(const std::vector<std::string>& names);
