#pragma once
// What's new in one list: the videos of every subscribed channel, newest first. A feed gives
// exact dates; a videos page only ages ("3 hours ago"), and its order, which is the channel's
// own newest-first order and is kept whatever the ages say. Pure functions, any thread.

#include "foundation/records.h"
#include "loading/feedreader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How long ago an age text says a video came out: "3 hours ago", "1 year ago", "Streamed 3
// days ago", "Premiered 2 weeks ago". Nothing for a text that names no time ago ("Scheduled
// for 7/10/26", "LIVE", an empty text, another language).
std::optional<int64_t> SecondsAgo(std::string_view age);
// The page's way of writing an exact date `seconds` ago: "3 days ago", "1 year ago".
std::string AgeText(int64_t seconds);

// One channel's part: its videos in page order, each with its exact date where a feed gave it.
struct TChannelVideos {
    std::vector<TResultItem> Videos;
    std::vector<std::optional<int64_t>> Published;   // seconds since the epoch; one per video
};

// A channel's videos from what answered: the page's videos with the feed's dates on those
// the feed names too; where the page gave nothing (`page` null), the feed's videos (Shorts
// left out, as the videos page leaves them out). `name` and `link` fill the videos' Channel
// and ChannelLink where they are empty; ages are written from `now` for the feed's videos.
TChannelVideos CombineChannelSources(const std::vector<TResultItem>* page, const TChannelFeed* feed,
                                     const std::string& name, const std::string& link, int64_t now);

struct TVideoPlace {
    size_t Channel;   // index in the channels given
    size_t Video;     // index in that channel's Videos

    bool operator==(const TVideoPlace&) const = default;
};

// Every video of `channels`, newest first. A video's time is its exact date, else `now`
// less its age, and never later than the time of the video before it on its channel's page
// (a video with neither takes that earlier time; a first one `now`). Equal times go by place
// on the page, then by channel order, so channels with equal ages take turns.
std::vector<TVideoPlace> NewestFirst(const std::vector<TChannelVideos>& channels, int64_t now);
