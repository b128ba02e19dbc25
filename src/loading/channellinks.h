#pragma once
// Which channel a result or a watch page names, read as its videos address (ChannelVideosURL):
// today's layout links a byline or owner to the channel's browse endpoint, the older layout
// writes a "/channel/UC...", "/user/NAME" or "/@handle" link.

#include "foundation/records.h"
#include "loading/pagedata.h"
#include "loading/scrapefields.h"

#include <initializer_list>
#include <string>

// A browse endpoint that opens a channel:  {"browseId":"UCrz03N3HMlCarlnORxxi9nA",
// "canonicalBaseUrl":"/@51TestClips"}. The id wins, since it never changes; lists ("VL...")
// and other pages give nothing.
std::string ChannelLinkOfEndpoint(const TJson& browseEndpoint);
// The first of `bylines` with a run that links to a channel:
//   {"runs":[{"text":"5.1 Test & Clips","navigationEndpoint":{"browseEndpoint":{...}}}]}
std::string ChannelLinkOfBylines(std::initializer_list<TJson> bylines);
// A lockup's channel: the command of a part of its byline row
//   "metadataParts":[{"text":{"content":"Toe Knee","commandRuns":[{"onTap":{"innertubeCommand":
//     {"browseEndpoint":{...}}}}]}}]
// else its avatar's:  "image":{"decoratedAvatarViewModel":{"rendererContext":{"commandContext":
//     {"onTap":{"innertubeCommand":{"browseEndpoint":{...}}}}}}}
std::string ChannelLinkOfLockup(const TJson& lockup);

// A watch page of today's layout: the uploader's name and channel from the owner box
//   videoSecondaryInfoRenderer.owner.videoOwnerRenderer = {"title":{"runs":[{"text":"Dave2D",
//     "navigationEndpoint":{"browseEndpoint":{...}}}]},"navigationEndpoint":{"browseEndpoint":{...}}}
// else from the player data's videoDetails {"author":"Dave2D","channelId":"UC..."}.
void ReadVideoOwner(const TJson& secondaryInfo, const TJson& playerData, TLoadedPage& page);

// The older layout's result byline, a row of the search scraper:
//   <div class="yt-lockup-byline "><a href="/channel/UCW5YeuERMmlnqo4oq8vwUpg" ...>NAME</a></div>
void ReadBylineChannelLink(const TMarkupText& item, TResultItem& result);
// The older layout's watch page: the owner link and its text
//   <div class="yt-user-info"> <a href="/channel/UCuO06egvl5yE__rR_02WUZw" ...>FlippyCat</a>
// and, where that link is no channel's, <meta itemprop="channelId" content="UC...">.
void ReadOwnerOfMarkup(const TMarkupText& page, TLoadedPage& record);
