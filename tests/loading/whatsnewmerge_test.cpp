// What's new in one list: ages read from the pages' texts, the feeds' exact dates on the
// pages' videos, and the order of several channels merged, newest first.

#include "loading/whatsnewmerge.h"
#include "channelpagefiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t Hour = 3600, Day = 24 * Hour;
constexpr int64_t Now = 1782977735;   // 2026-07-02T07:35:35Z, when the feed of 2026-07 was served

TResultItem Video(const std::string& code, const std::string& age)
{
    TResultItem video;
    video.Code = code;
    video.Age = age;
    return video;
}

TChannelVideos Channel(std::vector<TResultItem> videos, std::vector<std::optional<int64_t>> published = {})
{
    published.resize(videos.size());
    return {std::move(videos), std::move(published)};
}

std::vector<std::string> MergedCodes(const std::vector<TChannelVideos>& channels)
{
    std::vector<std::string> codes;
    for (const TVideoPlace& place : NewestFirst(channels, Now))
        codes.push_back(channels[place.Channel].Videos[place.Video].Code);
    return codes;
}

} // namespace

TEST(WhatsNewMerge, AgesAsThePagesWriteThem)
{
    const struct {
        std::string age;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"22 hours ago", 22 * Hour}, {"1 hour ago", Hour}, {"1 day ago", Day}, {"8 days ago", 8 * Day},
        {"2 weeks ago", 14 * Day}, {"1 month ago", 30 * Day}, {"11 months ago", 330 * Day}, {"1 year ago", 365 * Day},
        {"3 minutes ago", 180}, {"45 seconds ago", 45}, {"Streamed 2 hours ago", 2 * Hour},
        {"Premiered 3 days ago", 3 * Day}, {"Streamed live 1 week ago", 7 * Day},
        // Names no time ago.
        {"", std::nullopt}, {"LIVE", std::nullopt}, {"Scheduled for 7/10/26, 4:00 PM", std::nullopt},
        {"vor 11 Monaten", std::nullopt}, {"3 fortnights ago", std::nullopt}, {"many days ago", std::nullopt},
        {"-3 days ago", std::nullopt}, {"99999999999999999999 years ago", std::nullopt}, {"days ago", std::nullopt},
        {std::string(300, 'x') + " 3 days ago", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecondsAgo(c.age), c.seconds) << c.age;

    const struct {
        int64_t seconds;
        std::string text;
    } texts[] = {
        {0, "0 seconds ago"}, {1, "1 second ago"}, {59, "59 seconds ago"}, {60, "1 minute ago"},
        {17 * Hour + 35 * 60, "17 hours ago"}, {Day, "1 day ago"}, {13 * Day, "1 week ago"}, {29 * Day, "4 weeks ago"},
        {45 * Day, "1 month ago"}, {400 * Day, "1 year ago"}, {800 * Day, "2 years ago"}, {-5, "0 seconds ago"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(AgeText(t.seconds), t.text) << t.seconds;
}

TEST(WhatsNewMerge, ChannelsMergeNewestFirstAndTakeTurnsWhereAgesAreEqual)
{
    const std::vector<TChannelVideos> channels = {
        Channel({Video("a1", "2 hours ago"), Video("a2", "2 days ago"), Video("a3", "1 year ago")}),
        Channel({Video("b1", "5 minutes ago"), Video("b2", "2 days ago"), Video("b3", "2 days ago")}),
        Channel({}),
        Channel({Video("c1", "Streamed 3 hours ago"), Video("c2", "2 days ago")}),
    };
    EXPECT_EQ(MergedCodes(channels), (std::vector<std::string>{"b1", "a1", "c1", "a2", "b2", "c2", "b3", "a3"}));
}

TEST(WhatsNewMerge, APagesOrderHoldsWhateverItsAgesSay)
{
    // A page lists its channel newest first; an age that claims otherwise (a premiere, a
    // text in another language, a rounding) never lifts a video above the one before it.
    const std::vector<TChannelVideos> channels = {
        Channel({Video("a1", "3 days ago"), Video("a2", "1 hour ago"), Video("a3", "vor 2 Tagen"), Video("a4", "4 days ago")}),
        Channel({Video("b1", "2 days ago"), Video("b2", "3 days ago")}),
        Channel({Video("c1", "Scheduled for 7/10/26"), Video("c2", "1 week ago")}),
    };
    EXPECT_EQ(MergedCodes(channels), (std::vector<std::string>{"c1", "b1", "a1", "a2", "b2", "a3", "a4", "c2"}));
}

TEST(WhatsNewMerge, ExactDatesOrderBeforeAgesAndKeepPageOrder)
{
    const std::vector<TChannelVideos> channels = {
        // Ages say a day; the dates tell them apart by the hour.
        Channel({Video("a1", "1 day ago"), Video("a2", "1 day ago")}, {Now - 20 * Hour, Now - 30 * Hour}),
        Channel({Video("b1", "1 day ago"), Video("b2", "1 day ago")}),
        // A date later than the video before it on the page is taken as that one's.
        Channel({Video("c1", "5 days ago"), Video("c2", "")}, {std::nullopt, Now - Hour}),
    };
    EXPECT_EQ(MergedCodes(channels), (std::vector<std::string>{"a1", "b1", "b2", "a2", "c1", "c2"}));
}

TEST(WhatsNewMerge, AFeedDatesThePagesVideosOrStandsInForAPageThatFailed)
{
    TChannelFeed feed;
    ASSERT_TRUE(ReadChannelFeed(ChannelPageFile("feed-UCsXVk37bltHxD1rDPwtNM8Q-2026-07.xml"), feed));
    const std::string link = "https://www.youtube.com/channel/" + FeedChannel + "/videos";

    // The page answered: its videos, the feed's dates on those it names.
    const std::vector<TResultItem> page = {Video("PqtggjVAi8M", "2 weeks ago"), Video("unknown", "3 weeks ago")};
    const TChannelVideos dated = CombineChannelSources(&page, &feed, "Kurzgesagt", link, Now);
    ASSERT_EQ(dated.Videos.size(), 2u);
    EXPECT_EQ(dated.Published[0], int64_t(1781618403));   // 2026-06-16T14:00:03Z
    EXPECT_EQ(dated.Published[1], std::nullopt);
    EXPECT_EQ(dated.Videos[0].Age, "2 weeks ago");       // the page's own text stays
    EXPECT_EQ(dated.Videos[0].Channel, "Kurzgesagt");
    EXPECT_EQ(dated.Videos[0].ChannelLink, link);

    // Only the feed answered: its videos, Shorts left out as the videos page leaves them out.
    const TChannelVideos fromFeed = CombineChannelSources(nullptr, &feed, "Kurzgesagt", link, Now);
    std::vector<std::string> codes;
    for (const TResultItem& video : fromFeed.Videos)
        codes.push_back(video.Code);
    EXPECT_EQ(codes, (std::vector<std::string>{"PqtggjVAi8M", "8qQW4LTWgtc", "TYhNHX372ek", "n-gYFcVx-8Y"}));
    const TResultItem& first = fromFeed.Videos[0];
    EXPECT_EQ(first.Title, "How Are Memories Stored Inside Your Brain?");
    EXPECT_EQ(first.Age, "2 weeks ago");
    EXPECT_TRUE(first.Views.ends_with(" views")) << first.Views;
    EXPECT_NE(first.Views.find(','), std::string::npos) << first.Views;
    EXPECT_TRUE(first.ThumbURL.ends_with("/vi/PqtggjVAi8M/hqdefault.jpg")) << first.ThumbURL;
    EXPECT_EQ(first.Channel, "Kurzgesagt");
    EXPECT_EQ(fromFeed.Published[0], int64_t(1781618403));

    EXPECT_TRUE(CombineChannelSources(nullptr, nullptr, "x", link, Now).Videos.empty());
}
