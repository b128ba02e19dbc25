#pragma once
// The addresses of channel pages and of What's new, and the targets their loads are given:
//   SITE_ORIGIN "/channel/UC.../videos"        a channel's videos page ("/user/NAME", "/c/NAME"
//                                              and "/@handle" channels alike)
//   ... "/videos?skip=20"                      the same answer's videos after the first twenty
//   ... "/videos?name=N&continuation=T&cname=C&cver=V"   a later batch (with "&skip=20" too)
//   "qubo:whats-new", "qubo:whats-new?page=2"  What's new and its later pages
// Every value is EncodeQuery'd, so a target is one text that Back, Forward, the session, the
// lists and a restart replay from the cache like a search URL. Pure functions, any thread.

#include "foundation/records.h"
#include "loading/continuation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The channel a link names, as "/channel/UC...", "/user/NAME", "/c/NAME" or "/@handle": a
// path as the site writes it (a tab such as "/videos" or a query may follow), the same path
// on any http(s) origin, or a bare channel id "UC" + 22 characters. Bytes beyond ASCII come
// back percent-encoded. Empty for anything else.
std::string ChannelPathOfLink(std::string_view link);
// SITE_ORIGIN + ChannelPathOfLink + "/videos"; empty when `link` names no channel.
std::string ChannelVideosURL(std::string_view link);
// The id of a "/channel/UC..." link; empty for the other kinds, which name no id.
std::string ChannelIdOfLink(std::string_view link);
// The channel's Atom feed: SITE_ORIGIN "/feeds/videos.xml?channel_id=" ID; empty without an id.
std::string ChannelFeedURL(std::string_view channelId);
// Where a later batch of a channel's videos is posted.
std::string ChannelBatchEndpointURL();

struct TChannelTarget {
    std::string VideosURL;               // ChannelVideosURL of the channel
    std::string Name;                    // a later batch: the channel's name, for its caption
    std::optional<TContinuation> Next;   // a later batch: what is posted for it
    int32_t Skip = 0;                    // videos of the same answer shown on earlier pages
};

// Videos an answer shows before the rest go to a page of their own (the view's twenty slots).
constexpr int32_t ChannelVideosPerPage = MaxResultItems;
// The largest Skip a target may carry: batches hold thirty videos.
constexpr int32_t MaxChannelSkip = 200;

// Nothing for a text that is no channel target (a search URL, a video code, ...).
std::optional<TChannelTarget> ChannelTargetOf(std::string_view target);
std::string ChannelTargetText(const TChannelTarget& target);
// What a target's answer is kept under: the videos page's URL, or the batch's target without
// its Skip (the cache key of the posted answer). Targets that differ only in Skip share it.
std::string ChannelAnswerKey(const TChannelTarget& target);

// The last page of What's new a target may name.
constexpr int32_t MaxWhatsNewPage = 1000;
std::string WhatsNewTarget(int32_t page);
// The page (1 for the first) a What's new target names; 0 for any other text.
int32_t WhatsNewPageOf(std::string_view target);

// What a target of a page that is no watch page opens; a window starts the matching load.
TListingKind ListingKindOfTarget(std::string_view target);
// The target a pager link opens.
std::string PagerLinkTarget(const TPagerLink& link);
