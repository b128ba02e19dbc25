// What's new against the local site serving the real channel pages and feeds: channels of
// both layouts merged newest first, a feed standing in for a page that failed, failing
// channels named, later pages read from the cache, a hundred channels asked side by side
// within the bound, and a stop that ends it at once. Also the channel worker and the load
// set's new lists.

#include "foundation/fetcher.h"
#include "foundation/siteaddresses.h"
#include "loading/channeladdress.h"
#include "loading/loadset.h"
#include "loading/whatsnew.h"
#include "channelpagefiles.h"
#include "support/localsitetest.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

namespace {

constexpr int64_t Now = 1782977735;   // 2026-07-02T07:35:35Z

class WhatsNewOnLocalSite : public LocalSiteTest {
protected:
    std::string File(const std::string& name) const { return LocalChannelPageFile(name, Site.HttpOrigin()); }
    static std::string VideosPath(const std::string& id) { return "/channel/" + id + "/videos"; }
    static std::string FeedPath(const std::string& id) { return "/feeds/videos.xml?channel_id=" + id; }
    static TListEntry Subscription(const std::string& name, const std::string& id)
    {
        return {name, ChannelVideosURL(id), false};
    }

    // Five subscriptions: two pages that answer (one feed with the site's 404 page), a page
    // that fails where the feed answers, a channel where both fail, and a handle whose page is
    // no channel page (and which has no feed to ask).
    std::vector<TListEntry> ServeFiveChannels()
    {
        Site.Serve(VideosPath(Channel2023), 200, File(Page2023));
        Site.Serve(VideosPath(Channel2026), 200, File(Page2026));
        Site.Serve(FeedPath(Channel2026), 404, ChannelPageFile(Feed404));
        Site.Serve(VideosPath(FeedChannel), 500, "");
        Site.Serve(FeedPath(FeedChannel), 200, File("feed-UCsXVk37bltHxD1rDPwtNM8Q-2026-07.xml"));
        Site.Serve("/@broken/videos", 200, ChannelPageFile(Page2026).substr(0, 5000));
        return {Subscription("ProgrammingKnowledge", Channel2023), Subscription("CC", Channel2026),
                Subscription("Kurzgesagt", FeedChannel), Subscription("Gone", "UCaaaaaaaaaaaaaaaaaaaaaa"),
                {"Broken", ChannelVideosURL("/@broken"), false}};
    }

    TScrapeOutcome Load(TTabPage& page, const std::string& target, const std::vector<TListEntry>& channels,
                        bool replaying = false, bool refresh = false)
    {
        TFetcher fetcher;
        return ScrapeWhatsNew(page, {target, replaying, refresh}, channels, fetcher, [] { return false; }, Now);
    }
};

std::vector<std::string> Codes(const TTabPage& page)
{
    std::vector<std::string> codes;
    for (const TResultItem& item : page.Items)
        codes.push_back(item.Code);
    return codes;
}

} // namespace

TEST_F(WhatsNewOnLocalSite, ChannelsMergeNewestFirstAFeedStandsInAndFailingChannelsAreNamed)
{
    const std::vector<TListEntry> channels = ServeFiveChannels();
    TTabPage page;
    page.NavPos = -1;
    ASSERT_EQ(Load(page, WhatsNewTarget(1), channels), TScrapeOutcome::Completed);

    EXPECT_FALSE(page.IsWatchPage);
    EXPECT_EQ(page.Listing, TListingKind::WhatsNew);
    EXPECT_EQ(page.Title, "What's new");
    EXPECT_EQ(page.SearchURL, "qubo:whats-new");
    EXPECT_EQ(page.FailedChannels, (std::vector<std::string>{"Gone", "Broken"}));
    EXPECT_EQ(FailedChannelsText(page.FailedChannels), "Could not load: Gone, Broken");
    // The 2023 page's "22 hours" to "2 weeks", the 2026 page's "8 days" and "2 weeks" in turn.
    EXPECT_EQ(Codes(page), (std::vector<std::string>{
                               "jZGxjmKOH0c", "sZFH6sEbt9E", "WUDivf0NEso", "YbVHEKwlAOY", "ChwsFldra-o",
                               "OOHUhSEdkB0", "iECqUHiR5ao", "-9P4CxRWL8c", "vVrIDJ--GOA", "uXP9KatdbBs",
                               "KxdVUh6bOak", "qWJqJcp5enU", "FvNTXZKqkAg", "f66S7KNpU6M", "n6fcDbOr7Rg",
                               "zRfI79BHf3k", "tnIcR1h34lI", "KtTe_ckT3iM", "Sd_kDFq_JMw", "Yju3CmFYFt8"}));
    EXPECT_EQ(page.Items[0].Channel, "ProgrammingKnowledge");
    EXPECT_EQ(page.Items[5].Channel, "Creative Commons");   // the page's own name
    EXPECT_EQ(page.Items[5].ChannelLink, ChannelVideosURL(Channel2026));
    EXPECT_EQ(page.Items[5].Duration, "1:25:06");
    for (const TResultItem& item : page.Items)
        EXPECT_TRUE(item.ThumbURL.starts_with(Site.HttpOrigin())) << item.ThumbURL;
    ASSERT_EQ(page.PagerCount, 1);
    EXPECT_EQ(PagerLinkTarget(page.PagerLinks.at(0)), "qubo:whats-new?page=2");

    // Each page and each feed of a channel id asked once, the handle's feed never.
    for (const std::string& id : {Channel2023, Channel2026, FeedChannel, std::string("UCaaaaaaaaaaaaaaaaaaaaaa")}) {
        EXPECT_EQ(Site.RequestCount(VideosPath(id)), 1) << id;
        EXPECT_EQ(Site.RequestCount(FeedPath(id)), 1) << id;
    }
    EXPECT_EQ(Site.RequestCount("/@broken/videos"), 1);
    int feeds = 0;
    for (const TSiteRequest& request : Site.Requests())
        feeds += request.Target.starts_with("/feeds/");
    EXPECT_EQ(feeds, 4);

    // Page 2 reads what page 1 cached; only what failed is asked again. The feed's video
    // (15 days old) comes after the two weeks, before the three.
    TTabPage second;
    second.Loaded() = page.Loaded();
    ASSERT_EQ(Load(second, "qubo:whats-new?page=2", channels), TScrapeOutcome::Completed);
    EXPECT_EQ(Site.RequestCount(VideosPath(Channel2023)), 1);
    EXPECT_EQ(Site.RequestCount(FeedPath(FeedChannel)), 1);
    EXPECT_EQ(Site.RequestCount(VideosPath("UCaaaaaaaaaaaaaaaaaaaaaa")), 2);
    ASSERT_EQ(second.ItemCount, 20);
    const std::vector<std::string> codes = Codes(second);
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 11),
              (std::vector<std::string>{"tducLYZzElo", "L9iwygzr7IM", "ePCBuIQJAUc", "yCxBUy7S4Ks", "KvRa_Xf-cqo",
                                        "AHxgSAyYr4A", "bc3_FL9zWWs", "6BFQghIWNCo", "iTE6So2sARU", "PqtggjVAi8M",
                                        "mm3r6dDTV0k"}));
    const TResultItem& fromFeed = second.Items[9];
    EXPECT_EQ(fromFeed.Channel, "Kurzgesagt");
    EXPECT_EQ(fromFeed.Title, "How Are Memories Stored Inside Your Brain?");
    EXPECT_EQ(fromFeed.Age, "2 weeks ago");
    EXPECT_EQ(second.NavSteps.size(), 2u);
    EXPECT_EQ(second.NavSteps[1].Target, "qubo:whats-new?page=2");

    // A refresh of page 1 asks every channel afresh.
    TTabPage refreshed;
    refreshed.Loaded() = page.Loaded();
    ASSERT_EQ(Load(refreshed, "", channels, true, true), TScrapeOutcome::Completed);
    EXPECT_EQ(Site.RequestCount(VideosPath(Channel2023)), 2);
    EXPECT_EQ(Codes(refreshed), Codes(page));
    EXPECT_EQ(refreshed.NavSteps.size(), 1u);
}

TEST_F(WhatsNewOnLocalSite, NoSubscriptionsAndNoTargetOfItsOwn)
{
    TTabPage page;
    page.NavPos = -1;
    ASSERT_EQ(Load(page, WhatsNewTarget(1), {}), TScrapeOutcome::Completed);
    EXPECT_EQ(page.ItemCount, 0);
    EXPECT_EQ(page.PagerCount, 0);
    EXPECT_TRUE(page.FailedChannels.empty());

    // A subscription whose link names no channel is named, and nothing is asked for it.
    ASSERT_EQ(Load(page, WhatsNewTarget(1), {{"Not a channel", "https://example.com/x", false}}), TScrapeOutcome::Completed);
    EXPECT_EQ(page.FailedChannels, (std::vector<std::string>{"Not a channel"}));
    EXPECT_TRUE(Site.Requests().empty());

    EXPECT_EQ(Load(page, "qubo:whats-new?page=x", {}), TScrapeOutcome::Failed);
}

TEST_F(WhatsNewOnLocalSite, AHundredChannelsAreAskedSideBySideWithinTheBound)
{
    // Every page answers late, so that those asked together overlap at the site.
    std::vector<TListEntry> channels;
    for (int i = 0; i < 100; ++i) {
        std::string id = "UC" + std::to_string(1000000 + i);
        id += std::string(24 - id.size(), 'x');
        Site.Serve(VideosPath(id), DelayedAnswer(File(Page2026), std::chrono::milliseconds(150)));
        channels.push_back(Subscription("Channel " + std::to_string(i), id));
    }
    TTabPage page;
    page.NavPos = -1;
    ASSERT_EQ(Load(page, WhatsNewTarget(1), channels), TScrapeOutcome::Completed);
    EXPECT_TRUE(page.FailedChannels.empty());
    EXPECT_EQ(page.ItemCount, 20);
    int pages = 0;
    for (const TSiteRequest& request : Site.Requests())
        pages += request.Target.ends_with("/videos");
    EXPECT_EQ(pages, 100);
    EXPECT_GE(Site.MaxConcurrentRequests(), int(MaxChannelsAtOnce));
    EXPECT_LE(Site.MaxConcurrentRequests(), int(2 * MaxChannelsAtOnce));
}

TEST_F(WhatsNewOnLocalSite, AStopEndsItAtOnceWhileAChannelHangs)
{
    std::vector<TListEntry> channels = ServeFiveChannels();
    Site.Serve(VideosPath("UCbbbbbbbbbbbbbbbbbbbbbb"), HangingAnswer());
    channels.push_back(Subscription("Hanging", "UCbbbbbbbbbbbbbbbbbbbbbb"));
    TVisitQueue visits;
    TTabPage tab;
    tab.NavPos = -1;
    TWhatsNewThread worker(0, WhatsNewTarget(1), tab, visits, channels);
    worker.Start(false, false);
    ASSERT_TRUE(WaitFor([&] { return Site.RequestCount(VideosPath("UCbbbbbbbbbbbbbbbbbbbbbb")) == 1; }));
    worker.StopRequested.Request();
    EXPECT_TRUE(worker.WaitFinished(std::chrono::seconds(2)));
    EXPECT_FALSE(worker.Result->Done);
    EXPECT_TRUE(visits.TakeAll().empty());
}

TEST_F(WhatsNewOnLocalSite, TheLoadSetRunsChannelAndWhatsNewLoadsIntoTheirTabs)
{
    const std::vector<TListEntry> channels = ServeFiveChannels();
    std::vector<std::shared_ptr<TTabPage>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(std::make_shared<TTabPage>());
        pages.back()->NavPos = -1;
    }
    TLoadSet loads;
    const std::string channel = ChannelVideosURL(Channel2026);
    loads.StartChannel(0, channel, *pages[0], false, false, {});
    loads.StartWhatsNew(2, WhatsNewTarget(1), channels, *pages[2], false, false, {});
    loads.SwapTabs(1, 2);   // the What's new load follows its tab
    ASSERT_TRUE(WaitFor([&] {
        return !loads.ChannelThreads.at(0)->IsRunning() && !loads.WhatsNewThreads.at(0)->IsRunning();
    }));
    const std::deque<TListEntry> visits = loads.Collect(pages);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_TRUE(pages[0]->Done);
    EXPECT_EQ(pages[0]->Title, "Creative Commons");
    EXPECT_EQ(pages[0]->Listing, TListingKind::ChannelVideos);
    EXPECT_EQ(pages[0]->ItemCount, 20);
    EXPECT_TRUE(pages[1]->Done);
    EXPECT_EQ(pages[1]->Listing, TListingKind::WhatsNew);
    EXPECT_EQ(pages[1]->ItemCount, 20);
    EXPECT_FALSE(pages[2]->Done);
    for (const TListEntry& visit : visits) {
        EXPECT_FALSE(visit.IsVideo);
        EXPECT_TRUE((visit == TListEntry{"Creative Commons", channel, false}
                     || visit == TListEntry{"What's new", "qubo:whats-new", false}))
            << visit.Title << " " << visit.Link;
    }
    loads.FreeFinished();
    EXPECT_TRUE(loads.ChannelThreads.empty());
    EXPECT_TRUE(loads.WhatsNewThreads.empty());
}
