#pragma once
// A channel's videos from today's page data, and the load of a channel page into a tab.
//
// The videos page (SITE_ORIGIN "/channel/UC.../videos"; the site's browse answer is the same
// object) lists them in its selected tab:
//   contents.twoColumnBrowseResultsRenderer.tabs[*].tabRenderer{"selected":true}
//     .content.richGridRenderer.contents[*].richItemRenderer.content
// each a videoRenderer (to 2026-01) or a lockupViewModel (2026-07), and names the channel:
//   metadata.channelMetadataRenderer = {"title":"Creative Commons","externalId":"UCTwECeGqMZee77BjdoYtI2Q",...}
// A later batch, the answer to a post of the last element's continuationItemRenderer token,
// lists them in  onResponseReceivedActions[*].appendContinuationItemsAction.continuationItems
// and ends the same way when there are more.

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "loading/continuation.h"
#include "loading/loadinput.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An answer holds thirty; more than this are not read.
constexpr size_t MaxChannelVideos = 100;

struct TChannelVideosAnswer {
    std::string Name;                    // empty in a batch
    std::string ChannelId;               // "UC...", empty in a batch
    std::vector<TResultItem> Videos;     // page order, newest first; at most MaxChannelVideos
    std::optional<TContinuation> Next;   // the next batch, when there is one
};

// NotPageData when `body` is neither a videos page nor a batch of today's layout. `asked`
// is the batch that was posted for `body`, if it is one: its client is asked for again when
// the answer names none. A video's Channel is left empty where the grid names none (a
// channel's own grid names no uploader).
TPageDataOutcome ReadChannelVideos(std::string_view body, const TContinuation* asked, TChannelVideosAnswer& answer,
                                   const TStopCheck& stopRequested, size_t& examined);

// Loads a channel target (loading/channeladdress.h) into `page`, writing its loaded fields
// (never Done or Failed): IsWatchPage false and Listing ChannelVideos, SearchURL the target,
// Title and ChannelName the channel's name, ChannelLink its videos address, up to twenty
// videos with their thumbnails in the cache, and a ">" pager link (with its Target) when
// the answer holds more videos or names a next batch. A batch is posted for, cached under
// its target like the search's.
TScrapeOutcome ScrapeChannelPage(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                 const TStopCheck& stopRequested);
TScrapeOutcome ScrapeChannelPageCounted(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                        const TStopCheck& stopRequested, size_t& examined);
