#pragma once
// A channel's Atom feed (SITE_ORIGIN "/feeds/videos.xml?channel_id=UC..."): its newest
// fifteen uploads with their exact dates. The site is reported to answer 404 for every
// channel since autumn 2026, so it is only a second source beside the videos page.
//   <feed xmlns:yt="http://www.youtube.com/xml/schemas/2015" xmlns:media="http://search.yahoo.com/mrss/"
//         xmlns="http://www.w3.org/2005/Atom">
//    <title>Kurzgesagt – In a Nutshell</title>
//    <entry>
//     <yt:videoId>N2FOxjtv5ns</yt:videoId> <yt:channelId>UCsXVk37bltHxD1rDPwtNM8Q</yt:channelId>
//     <title>What is El Niño?</title> <link rel="alternate" href="https://www.youtube.com/shorts/N2FOxjtv5ns"/>
//     <published>2026-07-01T14:00:35+00:00</published>
//     <media:group> <media:thumbnail url="https://i3.ytimg.com/vi/N2FOxjtv5ns/hqdefault.jpg" .../>
//      <media:community> <media:statistics views="482355"/> </media:community> </media:group>
//    </entry> ...

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TFeedEntry {
    std::string Code;         // yt:videoId
    std::string ChannelId;    // yt:channelId of the entry ("UC..."; the feed's own lacks the "UC")
    std::string Title;
    std::string ThumbURL;
    std::string Views;        // as the feed writes it: "482355"
    int64_t Published = 0;    // seconds since the epoch; 0 when the date could not be read
    bool IsShort = false;     // its link is a "/shorts/" one: no video of the videos page
};

struct TChannelFeed {
    std::string Title;
    std::vector<TFeedEntry> Entries;   // feed order, newest first; at most MaxFeedEntries
};

// A feed holds fifteen entries; anything beyond these bounds is not read.
constexpr size_t MaxFeedEntries = 50;
constexpr size_t MaxFeedBytes = size_t(4) << 20;

// False when `xml` is no well-formed Atom feed (the 404 page, a text cut short) or is larger
// than MaxFeedBytes. Entries without a video id are left out.
bool ReadChannelFeed(std::string_view xml, TChannelFeed& feed);
