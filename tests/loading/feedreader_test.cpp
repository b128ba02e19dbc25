// A channel's Atom feed as the site served it from 2024 to 2026, its 404 page, and feeds that
// are cut short, oversized or built to blow up.

#include "loading/feedreader.h"
#include "channelpagefiles.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <string>

namespace {

int64_t Utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch();
}

std::string Entry(const std::string& code, const std::string& published)
{
    return "<entry><yt:videoId>" + code + "</yt:videoId><title>" + code + "</title><published>" + published
           + "</published></entry>";
}

std::string Feed(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><feed xmlns:yt=\"http://www.youtube.com/xml/schemas/2015\" "
           "xmlns:media=\"http://search.yahoo.com/mrss/\" xmlns=\"http://www.w3.org/2005/Atom\"><title>T</title>"
           + entries + "</feed>";
}

} // namespace

TEST(FeedReader, TheFeedsOfThreeYearsGiveFifteenEntriesWithExactDates)
{
    const struct {
        std::string file, firstCode, firstTitle, firstPublished, firstViews, lastCode;
        int shorts;
    } cases[] = {
        {"feed-UCsXVk37bltHxD1rDPwtNM8Q-2024.xml", "E55uSCO5D2w", "", "2024-11-05T15:00:02+00:00", "4307398", "", 0},
        {"feed-UCsXVk37bltHxD1rDPwtNM8Q-2025.xml", "rHQeg5EtqDQ", "", "2025-07-10T14:01:31+00:00", "342503", "", 10},
        {"feed-UCsXVk37bltHxD1rDPwtNM8Q-2026-01.xml", "zg40FHOAqC0", "", "2026-01-22T15:01:42+00:00", "1086938", "", 8},
        {"feed-UCsXVk37bltHxD1rDPwtNM8Q-2026-07.xml", "N2FOxjtv5ns", "What is El Ni\xC3\xB1o?",
         "2026-07-01T14:00:35+00:00", "482355", "n-gYFcVx-8Y", 11},
    };
    for (const auto& c : cases) {
        TChannelFeed feed;
        ASSERT_TRUE(ReadChannelFeed(ChannelPageFile(c.file), feed)) << c.file;
        EXPECT_EQ(feed.Title, "Kurzgesagt \xE2\x80\x93 In a Nutshell") << c.file;
        ASSERT_EQ(feed.Entries.size(), 15u) << c.file;
        const TFeedEntry& first = feed.Entries.front();
        EXPECT_EQ(first.Code, c.firstCode) << c.file;
        if (!c.firstTitle.empty()) {
            EXPECT_EQ(first.Title, c.firstTitle) << c.file;
        }
        EXPECT_EQ(first.Published, Utc(c.firstPublished.c_str())) << c.file;
        EXPECT_EQ(first.Views, c.firstViews) << c.file;
        EXPECT_TRUE(first.ThumbURL.ends_with(".ytimg.com/vi/" + c.firstCode + "/hqdefault.jpg")) << first.ThumbURL;
        if (!c.lastCode.empty()) {
            EXPECT_EQ(feed.Entries.back().Code, c.lastCode) << c.file;
        }
        int shorts = 0;
        int64_t previous = INT64_MAX;
        for (const TFeedEntry& entry : feed.Entries) {
            shorts += entry.IsShort;
            EXPECT_EQ(entry.ChannelId, FeedChannel) << c.file;   // the feed's own id lacks "UC"
            EXPECT_FALSE(entry.Title.empty()) << c.file;
            EXPECT_GT(entry.Published, 0) << c.file << " " << entry.Code;
            EXPECT_LE(entry.Published, previous) << c.file << " " << entry.Code;   // newest first
            previous = entry.Published;
        }
        EXPECT_EQ(shorts, c.shorts) << c.file;
    }
}

TEST(FeedReader, WhatIsNoWholeFeedGivesNothing)
{
    const std::string whole = ChannelPageFile("feed-UCsXVk37bltHxD1rDPwtNM8Q-2026-07.xml");
    const struct {
        std::string why, text;
    } cases[] = {
        {"the site's 404 page", ChannelPageFile(Feed404)},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"cut after its last entry", whole.substr(0, whole.rfind("</feed>"))},
        {"a channel page", ChannelPageFile(Page2026)},
        {"an RSS document", "<?xml version=\"1.0\"?><rss><channel><title>T</title></channel></rss>"},
        {"a feed of another namespace", "<feed><entry><yt:videoId>x</yt:videoId></entry></feed>"},
        {"empty", ""},
        {"too large", Feed(std::string(MaxFeedBytes, ' '))},
        // Entities that expand a thousand-fold at each level.
        {"an entity bomb",
         "<?xml version=\"1.0\"?><!DOCTYPE feed [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
         "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>&e;&e;&e;&e;&e;&e;&e;&e;</title></feed>"},
    };
    for (const auto& c : cases) {
        TChannelFeed feed;
        feed.Title = "earlier";
        EXPECT_FALSE(ReadChannelFeed(c.text, feed)) << c.why;
        EXPECT_TRUE(feed.Entries.empty()) << c.why;
        EXPECT_TRUE(feed.Title.empty()) << c.why;
    }
}

TEST(FeedReader, EntriesAreCappedAndThoseWithoutAVideoLeftOut)
{
    std::string entries = "<entry><title>no video</title></entry>";
    for (int i = 0; i < 80; ++i)
        entries += Entry("v" + std::to_string(i), "2026-07-01T14:00:35+00:00");
    entries += Entry("bad-date", "yesterday");
    TChannelFeed feed;
    ASSERT_TRUE(ReadChannelFeed(Feed(entries), feed));
    ASSERT_EQ(feed.Entries.size(), MaxFeedEntries);
    EXPECT_EQ(feed.Entries.front().Code, "v0");
    EXPECT_EQ(feed.Entries.back().Code, "v" + std::to_string(MaxFeedEntries - 1));

    ASSERT_TRUE(ReadChannelFeed(Feed(Entry("bad-date", "yesterday")), feed));
    ASSERT_EQ(feed.Entries.size(), 1u);
    EXPECT_EQ(feed.Entries[0].Published, 0);
}
