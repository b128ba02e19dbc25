// Channel pages the site really served, read through the program's channel scrape: a videos
// page of 2023 (videoRenderer) and of 2026 (lockups), the rest of an answer on a page of its
// own, the next batch posted for, and answers that are no channel page.

#include "foundation/siteaddresses.h"
#include "loading/channeladdress.h"
#include "loading/channelpage.h"
#include "channelpagefiles.h"
#include "scrapetestsource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TChannelRun = TScrapeRun<ScrapeChannelPage>;

std::string VideosOf(const std::string& id)
{
    return ChannelVideosURL(id);
}

// The ">" link's target, read back.
TChannelTarget NextTarget(const TTabPage& page)
{
    EXPECT_EQ(page.PagerCount, 1);
    if (page.PagerLinks.size() != 1)
        return {};
    EXPECT_EQ(page.PagerLinks[0].Label, ">");
    EXPECT_EQ(PagerLinkTarget(page.PagerLinks[0]), page.PagerLinks[0].Target);
    return ChannelTargetOf(page.PagerLinks[0].Target).value_or(TChannelTarget{});
}

} // namespace

TEST(ChannelPages, VideosPagesOfBothLayoutsGiveTwentyVideosTheChannelAndTheRestOnANextPage)
{
    const struct {
        std::string file, id, name, first, twentieth, firstAge, firstViews, firstDuration, token, clientVersion;
        int rest;   // videos of the answer after the first twenty
    } cases[] = {
        {Page2023, Channel2023, "ProgrammingKnowledge", "jZGxjmKOH0c", "KvRa_Xf-cqo", "22 hours ago", "533 views",
         "11:13", "4qmFsgKCARIYVUNzNm5tUVZpRHBVdz", "2.20230622.06.00", 10},
        // Lockups on the channel's own grid: one row of views and age, the time in the bottom badge.
        {Page2026, Channel2026, "Creative Commons", "OOHUhSEdkB0", "UAAd2wEIH1A", "8 days ago", "221 views",
         "1:25:06", "4qmFsgLZCRIYVUNUd0VDZUdxTVplZT", "2.20260630.03.00", 10},
    };
    for (const auto& c : cases) {
        const std::string target = VideosOf(c.id);
        TChannelRun run(ChannelPageFile(c.file));
        ASSERT_EQ(run.Run({target, false, false}), TScrapeOutcome::Completed) << c.file;
        const TTabPage& page = run.Page;
        EXPECT_FALSE(page.IsWatchPage);
        EXPECT_EQ(page.Listing, TListingKind::ChannelVideos);
        EXPECT_EQ(page.SearchURL, target);
        EXPECT_EQ(page.Title, c.name) << c.file;
        EXPECT_EQ(page.ChannelName, c.name) << c.file;
        EXPECT_EQ(page.ChannelLink, target) << c.file;
        EXPECT_TRUE(page.PlainTexts);
        ASSERT_EQ(run.Source.PageRequests.size(), 1u);
        EXPECT_EQ(run.Source.PageRequests[0].URL, target);
        ASSERT_EQ(page.ItemCount, 20) << c.file;
        ASSERT_EQ(page.Items.size(), 20u);
        const TResultItem& first = page.Items[0];
        EXPECT_EQ(first.Code, c.first) << c.file;
        EXPECT_EQ(first.Age, c.firstAge) << c.file;
        EXPECT_EQ(first.Views, c.firstViews) << c.file;
        EXPECT_EQ(first.Duration, c.firstDuration) << c.file;
        EXPECT_TRUE(first.ThumbURL.starts_with("https://i.ytimg.com/vi/" + c.first + "/")) << first.ThumbURL;
        EXPECT_EQ(page.Items[19].Code, c.twentieth) << c.file;
        for (const TResultItem& video : page.Items) {
            EXPECT_EQ(video.Channel, c.name) << c.file << " " << video.Code;
            EXPECT_EQ(video.ChannelLink, target) << c.file << " " << video.Code;
            EXPECT_FALSE(video.Title.empty()) << c.file << " " << video.Code;
            EXPECT_FALSE(video.Duration.empty()) << c.file << " " << video.Code;
            EXPECT_TRUE(video.Views.ends_with("views")) << c.file << " " << video.Code << ": " << video.Views;
            EXPECT_TRUE(video.Age.ends_with(" ago")) << c.file << " " << video.Code << ": " << video.Age;
            EXPECT_FALSE(video.IsList);
        }
        EXPECT_EQ(Codes(page.Items).size(), run.Source.Thumbnails.size());
        EXPECT_EQ(run.Source.FinishCalls, 1);
        ASSERT_EQ(page.NavSteps.size(), 1u);
        EXPECT_EQ(page.NavSteps[0].Target, target);
        EXPECT_FALSE(page.NavSteps[0].IsVideo);

        // ">" shows the answer's last ten, read again from the same answer.
        const TChannelTarget rest = NextTarget(page);
        EXPECT_EQ(rest.Skip, 20) << c.file;
        EXPECT_FALSE(rest.Next) << c.file;
        TChannelRun second(ChannelPageFile(c.file));
        second.Page.Loaded() = page.Loaded();
        ASSERT_EQ(second.Run({page.PagerLinks[0].Target, false, false}), TScrapeOutcome::Completed) << c.file;
        ASSERT_EQ(second.Source.PageRequests.size(), 1u);
        EXPECT_EQ(second.Source.PageRequests[0].URL, target);   // the cache key of the first page
        ASSERT_EQ(second.Page.ItemCount, c.rest) << c.file;
        EXPECT_EQ(second.Page.NavSteps.size(), 2u);

        // Then the next batch, named for the caption it will need.
        const TChannelTarget batch = NextTarget(second.Page);
        ASSERT_TRUE(batch.Next) << c.file;
        EXPECT_EQ(batch.Skip, 0);
        EXPECT_EQ(batch.Name, c.name);
        EXPECT_EQ(batch.VideosURL, target);
        EXPECT_TRUE(batch.Next->Token.starts_with(c.token)) << batch.Next->Token;
        EXPECT_EQ(batch.Next->ClientName, "WEB");
        EXPECT_EQ(batch.Next->ClientVersion, c.clientVersion);
    }
}

TEST(ChannelPages, TheRestOfAnAnswerStartsWhereTheFirstPageEnded)
{
    const std::string target = VideosOf(Channel2023);
    TChannelRun run(ChannelPageFile(Page2023));
    ASSERT_EQ(run.Run({target + "?skip=20", false, false}), TScrapeOutcome::Completed);
    EXPECT_EQ(Codes(run.Page.Items),
              (std::vector<std::string>{"AHxgSAyYr4A", "bc3_FL9zWWs", "6BFQghIWNCo", "iTE6So2sARU", "aLoO1RxabQk",
                                        "dxgfVK_qyX0", "R4kvdTjL42U", "JCD05bJJLA8", "ubcSfQqMjUQ", "_vdCqo5kNzA"}));
    EXPECT_EQ(run.Page.Items[6].Duration, "4:43:51");
    EXPECT_EQ(run.Page.SearchURL, target + "?skip=20");
}

TEST(ChannelPages, ANextBatchIsPostedForCachedUnderItsTargetAndCaptionedWithTheName)
{
    TChannelTarget asked;
    asked.VideosURL = VideosOf(Channel2026);
    asked.Name = "Creative Commons";
    asked.Next = TContinuation{"4qmFsgLZCRIYVUNUd0VDZUdxTVplZTc3", "WEB", "2.20260630.03.00"};
    const std::string target = ChannelTargetText(asked);

    TChannelRun run(ChannelPageFile(Batch2026));
    ASSERT_EQ(run.Run({target, false, false}), TScrapeOutcome::Completed);
    EXPECT_TRUE(run.Source.PageRequests.empty());
    ASSERT_EQ(run.Source.Posted.size(), 1u);
    const auto& posted = run.Source.Posted[0];
    EXPECT_EQ(posted.CacheKey, target);
    EXPECT_EQ(posted.Request.URL, SiteOrigin() + "/youtubei/v1/browse?prettyPrint=false");
    EXPECT_EQ(posted.Request.Body, "{\"context\":{\"client\":{\"clientName\":\"WEB\",\"clientVersion\":"
                                   "\"2.20260630.03.00\"}},\"continuation\":\"4qmFsgLZCRIYVUNUd0VDZUdxTVplZTc3\"}");
    EXPECT_FALSE(posted.Refresh);

    const TTabPage& page = run.Page;
    EXPECT_EQ(page.Title, "Creative Commons");   // a batch names no channel; its target does
    EXPECT_EQ(page.ChannelLink, asked.VideosURL);
    ASSERT_EQ(page.ItemCount, 20);
    EXPECT_EQ(page.Items[0].Code, "LM-UAQ5AnXw");
    EXPECT_EQ(page.Items[0].Age, "1 year ago");
    EXPECT_EQ(page.Items[0].Views, "470 views");
    EXPECT_EQ(page.Items[0].Channel, "Creative Commons");
    EXPECT_EQ(page.Items[19].Code, "bCwmXNWiiHQ");
    EXPECT_EQ(page.Items[19].Age, "2 years ago");

    // The rest of the batch comes from the same posted answer.
    const TChannelTarget rest = NextTarget(page);
    ASSERT_TRUE(rest.Next);
    EXPECT_EQ(rest.Skip, 20);
    EXPECT_EQ(ChannelAnswerKey(rest), target);
    TChannelRun second(ChannelPageFile(Batch2026));
    ASSERT_EQ(second.Run({page.PagerLinks[0].Target, false, false}), TScrapeOutcome::Completed);
    ASSERT_EQ(second.Source.Posted.size(), 1u);
    EXPECT_EQ(second.Source.Posted[0].CacheKey, target);
    EXPECT_EQ(second.Page.ItemCount, 10);
    EXPECT_EQ(second.Page.Items.back().Code, "MiCFIy9tH-g");
    const TChannelTarget after = NextTarget(second.Page);
    ASSERT_TRUE(after.Next);
    EXPECT_TRUE(after.Next->Token.starts_with("4qmFsgLBGBIYVUNUd0VDZUdxTVplZT")) << after.Next->Token;
}

TEST(ChannelPages, AReplayFetchesItsStepAndARefreshAsksAfresh)
{
    const std::string target = VideosOf(Channel2026);
    TChannelRun run(ChannelPageFile(Page2026));
    run.Page.NavSteps = {{"https://www.youtube.com/results?q=x", 0, false}, {target, 7, false}};
    run.Page.NavPos = 1;
    ASSERT_EQ(run.Run({"ignored", true, true}), TScrapeOutcome::Completed);
    ASSERT_EQ(run.Source.PageRequests.size(), 1u);
    EXPECT_EQ(run.Source.PageRequests[0].URL, target);
    EXPECT_TRUE(run.Source.PageRequests[0].Refresh);
    EXPECT_EQ(run.Page.NavSteps.size(), 2u);
    EXPECT_EQ(run.Page.NavSteps[1].ScrollPos, 7);
    EXPECT_TRUE(run.Source.Thumbnails.at(0).Refresh);
}

TEST(ChannelPages, AnswersThatAreNoChannelPageFailTheLoadAndAreNotKept)
{
    const std::string target = VideosOf(Channel2026);
    const struct {
        std::string why, body;
        int status;
    } cases[] = {
        {"not found", "", 404},
        {"the feed's 404 page served as a page", ChannelPageFile(Feed404), 200},
        {"a search answer", ModernPage("search-api-test-2026.json"), 200},
        {"a watch page", ModernPage("watch-GJLlxj_dtq8-2025.html"), 200},
        {"page data cut short", ChannelPageFile(Page2026).substr(0, 100000), 200},
    };
    for (const auto& c : cases) {
        TChannelRun run(c.body, c.status);
        EXPECT_EQ(run.Run({target, false, false}), TScrapeOutcome::Failed) << c.why;
        EXPECT_EQ(run.Page.ItemCount, 0) << c.why;
        EXPECT_EQ(run.Page.PagerCount, 0) << c.why;
        if (c.status == 200) {
            EXPECT_EQ(run.Source.Forgotten, (std::vector<std::string>{target})) << c.why;
        }
        EXPECT_EQ(run.Page.NavSteps.size(), 1u) << c.why;   // the step is there whatever came
    }

    // A text that is no channel target asks for nothing.
    TChannelRun wrong(ChannelPageFile(Page2026));
    EXPECT_EQ(wrong.Run({SearchPageURL("cats"), false, false}), TScrapeOutcome::Failed);
    EXPECT_TRUE(wrong.Source.PageRequests.empty());
    EXPECT_TRUE(wrong.Source.Posted.empty());
}

TEST(ChannelPages, AStopEndsTheLoadWhereverItComes)
{
    // Stop checks come between the videos: each earlier stop gives Stopped, never Failed.
    const std::string target = VideosOf(Channel2023);
    int completedAt = 0;
    for (int stopAt = 1; stopAt <= 500 && completedAt == 0; ++stopAt) {
        TChannelRun run(ChannelPageFile(Page2023));
        run.Stop.StopAt = stopAt;
        const TScrapeOutcome outcome = run.Run({target, false, false});
        if (outcome == TScrapeOutcome::Completed)
            completedAt = stopAt;
        else
            ASSERT_EQ(outcome, TScrapeOutcome::Stopped) << stopAt;
    }
    EXPECT_GT(completedAt, 20);
    TChannelRun waiting(ChannelPageFile(Page2023));
    waiting.Source.FinishResult = false;   // a stop while the thumbnails were on their way
    EXPECT_EQ(waiting.Run({target, false, false}), TScrapeOutcome::Stopped);
}
