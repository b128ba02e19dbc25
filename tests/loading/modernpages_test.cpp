// Responses of today's layout that the site really served, read through the scrapers the
// program runs: search pages and endpoint answers, the grid variant, a next batch, watch
// pages of three years and a video opened inside a Mix; and small variants made from them
// where no recorded answer shows a case: the last batch, badges held elsewhere, a cut link
// to a video.

#include "foundation/siteaddresses.h"
#include "loading/continuation.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"
#include "responsevariants.h"
#include "scrapetestsource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string SearchURL = "https://www.youtube.com/results?q=test";

struct TModernRun {
    TTabPage Page;
    TScrapeTestSource Source;
    TScrapeOutcome Outcome = TScrapeOutcome::Stopped;

    explicit TModernRun(std::string body) : Source(std::move(body)) { MakeFreshTab(Page); }
    TModernRun& Search(const std::string& target = SearchURL)
    {
        Outcome = ScrapeSearchPage(Page, {target, false, false}, Source, [] { return false; });
        return *this;
    }
    TModernRun& Watch(const std::string& code)
    {
        Outcome = ScrapeWatchPage(Page, {code, false, false}, Source, [] { return false; });
        return *this;
    }
};

int ListCount(const TTabPage& page)
{
    return int(std::count_if(page.Items.begin(), page.Items.end(), [](const TResultItem& i) { return i.IsList; }));
}

std::vector<std::string> ModernFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(QUBO_MODERNPAGES_DIR))
        if (entry.path().extension() != ".md")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ModernPages, SearchAnswersGiveTheirResultsInPageOrderAndTheNextBatchLink)
{
    const struct {
        std::string file;
        int items, lists;
        std::string firstCode, lastCode;
        std::string token;   // the start of the next batch's token; empty: no ">" link
        std::string clientVersion;
    } cases[] = {
        {"search-_mTRvJ9fugM-2022.html", 1, 0, "_mTRvJ9fugM", "_mTRvJ9fugM", "EjsSDSJfbVRSdko5", "2.20220613.00.00"},
        {"search-PLJD13y84Bd032qVrq7CHBLEfKZZtp-u1j-2022.html", 1, 1,
         "MzFLCi9nOHQ&list=PLJD13y84Bd032qVrq7CHBLEfKZZtp-u1j", "MzFLCi9nOHQ&list=PLJD13y84Bd032qVrq7CHBLEfKZZtp-u1j",
         "EnQSJCJQTEpEMTN5", "2.20220613.00.00"},
        // The grid variant: 6 playlists, a Mix and 13 videos.
        {"search-superman-theme-list-2021.html", 20, 7, "yCCq_6ankAI&list=PLYhKAl2FoGzC0IQkgfVtM991w3E8ro1yG",
         "77DOTx6y1os", "EtoEEhNzdXBlcm1h", "2.20210202.08.03"},
        // No results: only a "No results found" notice, and no next batch.
        {"search-empty-query-2026.html", 0, 0, "", "", "", ""},
        // A channel and two Shorts shelves are left out; the shelf's seven videos count in
        // place, so the twentieth result is the first video after the shelf.
        {"search-api-test-2026.json", 20, 0, "4FEzLc7iBY0", "b7POCFbJPgs", "EtUCEgR0ZXN0GswC", "2.20260630.03.00"},
        {"search-api-test-playlists-2026.json", 20, 20, "SBGhRRuu4SM&list=PLoSH8W6DT6V3qwTB9hJj37DwUf3djvBpK",
         "VbJ26_T4Pk4&list=PLz27ejTeo4TBdpWHr5QNIwTmPZJMqVGdP", "Ev8HEgR0ZXN0GvYH", "2.20260630.03.00"},
        // "Did you mean" is no result.
        {"search-api-on-board-ing-2026.json", 20, 0, "RCh7ZS-hkZY", "vSwSn5XI2tg", "EqUDEgxvbiBib2Fy", "2.20260123.01.00"},
        // A batch: six videos between two Shorts shelves, and a token of its own.
        {"search-continuation-2026.json", 6, 0, "SQKCrL1tgrQ", "SkrsapV3MuA", "EpUBEgR0ZXN0GowB", "2.20260630.03.00"},
        // "Including results for" is no result.
        {"search-api-shorts-2026.json", 20, 0, "cf9TKMjSK3Q", "srDpvEnGQg4", "EqADEgcjc2hvcnRz", "2.20260630.03.00"},
        // Five ads and two Shorts shelves are left out; the twentieth result is the shelf's eighth video.
        {"search-api-test-2024.json", 20, 0, "dbjPnXaacAU", "VcdiCuhR09s", "ErkDEgR0ZXN0GrAD", "2.20240718.01.00"},
    };
    for (const auto& c : cases) {
        TModernRun run(ModernPage(c.file));
        ASSERT_EQ(run.Search().Outcome, TScrapeOutcome::Completed) << c.file;
        const TTabPage& page = run.Page;
        EXPECT_EQ(page.Title, "YT SEARCH") << c.file;
        EXPECT_TRUE(page.PlainTexts) << c.file;
        ASSERT_EQ(page.ItemCount, c.items) << c.file;
        ASSERT_EQ(page.Items.size(), size_t(c.items)) << c.file;
        EXPECT_EQ(ListCount(page), c.lists) << c.file;
        if (c.items > 0) {
            EXPECT_EQ(page.Items.front().Code, c.firstCode) << c.file;
            EXPECT_EQ(page.Items.back().Code, c.lastCode) << c.file;
        }
        EXPECT_EQ(run.Source.Thumbnails.size(), page.Items.size()) << c.file;
        EXPECT_TRUE(run.Source.Forgotten.empty()) << c.file;
        if (c.token.empty()) {
            EXPECT_EQ(page.PagerCount, 0) << c.file;
            continue;
        }
        ASSERT_EQ(page.PagerCount, 1) << c.file;
        ASSERT_EQ(page.PagerLinks.size(), 1u) << c.file;
        EXPECT_EQ(page.PagerLinks[0].Label, ">") << c.file;
        const std::optional<TContinuation> next = ContinuationOfTarget(PagerLinkURL(page.PagerLinks[0].Query));
        ASSERT_TRUE(next) << c.file;
        EXPECT_TRUE(next->Token.starts_with(c.token)) << c.file << ": " << next->Token;
        EXPECT_EQ(next->ClientName, "WEB") << c.file;
        EXPECT_EQ(next->ClientVersion, c.clientVersion) << c.file;
    }
}

TEST(ModernPages, SearchResultsCarryEveryFieldThePageHasAsTheSiteWroteIt)
{
    TModernRun grid(ModernPage("search-superman-theme-list-2021.html"));
    ASSERT_EQ(grid.Search().Outcome, TScrapeOutcome::Completed);
    const std::vector<TResultItem>& items = grid.Page.Items;
    EXPECT_EQ(Describe(items.at(0)),
              "Code=yCCq_6ankAI&list=PLYhKAl2FoGzC0IQkgfVtM991w3E8ro1yG | Title=Superman Theme Songs"
              " | Channel=AJ Lelievre | Age= | Views= | Snippet= | ThumbURL=https://i.ytimg.com/vi/yCCq_6ankAI/"
              "hqdefault.jpg?sqp=-oaymwEWCKgBEF5IWvKriqkDCQgBFQAAiEIYAQ==&rs=AOn4CLBXdtGeCMagTLhV_edjRFQ96Et35w"
              " | Duration= | VideoCount=21 videos | IsList=1");
    EXPECT_EQ(items.at(2).Snippet, "The theme song from Superman: The Movie.");
    EXPECT_EQ(items.at(2).Views, "39,552,829 views");
    // A Mix: its link goes on with "&start_radio=1", its code does not.
    EXPECT_EQ(items.at(9).Code, "-h5qX8kL7q8&list=RD-h5qX8kL7q8");
    EXPECT_EQ(items.at(9).Channel, "YouTube");
    EXPECT_EQ(items.at(9).VideoCount, "50+ videos");
    // A "- Topic" upload shows no age.
    EXPECT_EQ(items.at(10).Code, "JAWI0H5T6nI");
    EXPECT_EQ(items.at(10).Age, "");
    EXPECT_EQ(items.at(10).Duration, "5:06");

    TModernRun api(ModernPage("search-api-test-2026.json"));
    ASSERT_EQ(api.Search().Outcome, TScrapeOutcome::Completed);
    EXPECT_EQ(Describe(api.Page.Items.at(0)),
              "Code=4FEzLc7iBY0 | Title=5.1 Surround Sound Test PCM | Dolby Digital 5.1 Test | 4K"
              " | Channel=5.1 Test & Clips | Age=2 years ago | Views=937,343 views | Snippet=Experience the full"
              " power and clarity of 5.1 surround sound with this PCM demo! Immerse yourself in the ultimate"
              " audio\xC2\xA0... | ThumbURL=https://i.ytimg.com/vi/4FEzLc7iBY0/hq720.jpg?sqp=-oaymwEcCOgCEMoBSFXyq4"
              "qpAw4IARUAAIhCGAFwAcABBg==&rs=AOn4CLDxAIxfuiB38e4B3VSJcfL8dfl5JQ | Duration=2:16 | VideoCount="
              " | IsList=0");

    // Today's playlist form: a lockup whose code is its first video and the list, nothing more.
    TModernRun lists(ModernPage("search-api-test-playlists-2026.json"));
    ASSERT_EQ(lists.Search().Outcome, TScrapeOutcome::Completed);
    const TResultItem& lockup = lists.Page.Items.at(0);
    EXPECT_EQ(lockup.Title, "Saville test OMG!");
    EXPECT_EQ(lockup.Channel, "Toe Knee");
    EXPECT_EQ(lockup.VideoCount, "6 videos");
    EXPECT_TRUE(lockup.ThumbURL.starts_with("https://i.ytimg.com/vi/SBGhRRuu4SM/hq720.jpg?sqp=")) << lockup.ThumbURL;
    EXPECT_EQ(lists.Page.Items.at(1).Title, "\xF0\x9F\x94\xAE Minecraft TEST");

    TModernRun batch(ModernPage("search-continuation-2026.json"));
    ASSERT_EQ(batch.Search().Outcome, TScrapeOutcome::Completed);
    EXPECT_EQ(batch.Page.Items.at(4).Code, "t1-CTYDWDac");
    EXPECT_EQ(batch.Page.Items.at(4).Age, "Streamed 2 hours ago");
}

TEST(ModernPages, WatchPagesGiveTitlesTheWholeDescriptionAndRelatedVideos)
{
    const struct {
        std::string file, code, videoTitle;
        int related, lists;
        std::string firstCode;
        std::string descriptionPiece;   // a link written out whole
        size_t descriptionBytes;
    } cases[] = {
        {"watch-GJLlxj_dtq8-2025.html", "GJLlxj_dtq8", "Surface Go Review - It\xE2\x80\x99s Awesome", 20, 0,
         "cah9itYL7OI", "\nhttp://twitter.com/Dave2D\nhttp://www.instagram.com/Dave2D\n", 0},
        // German texts and a right-to-left title; an emoji comes before the first link.
        {"watch-P3pFkriw10Q-2023.html", "P3pFkriw10Q", "", 20, 0, "z6vmX9PqLWM",
         "https://www.tiktok.com/@mohamed__elkahlawy?_t=8YiG5H81gBR&_r=1\n", 0},
        // An ad is skipped; a playlist and two Mixes are among the related videos.
        {"watch-h_uyq8oGDvU-2022.html", "h_uyq8oGDvU", "Don't Cry No Tears (2016 Remaster)", 20, 3, "uX9k9aoX6gk",
         "Provided to YouTube by Reprise\n\nDon't Cry No Tears", 0},
        // A video of two uploaders; its running times sit where the site put them in 2026.
        {"watch-3sbYbckT1VY-2026.json", "3sbYbckT1VY", "Engineers vs Pumpkin Carving 2.0", 20, 0, "ZViWWpA2AFk",
         "\nDanijel Zambo - https://open.spotify.com/intl-de/artist/1ZD9ri2wmZZPL4qs92sXZX?si=iI7jkn-qSY-6NKo931314Q\n", 0},
        // The site's watch answer: no player data, so the description's shortened links are
        // written out from its link runs.
        {"watch-FAqYW76GLPA-list-2026.json", "FAqYW76GLPA&list=RDFAqYW76GLPA",
         "\xE2\x8F\xAE Fresh Uplifting Beat No Copyright Free Summer Background Music for Vlog | Rewind by Markvard", 20,
         2, "MJpQINiU6PA", "Free Download \xE2\x9C\x93\nhttps://freetouse.com/music/markvard/rewind\n", 0},
    };
    for (const auto& c : cases) {
        TModernRun run(ModernPage(c.file));
        ASSERT_EQ(run.Watch(c.code).Outcome, TScrapeOutcome::Completed) << c.file;
        const TTabPage& page = run.Page;
        if (!c.videoTitle.empty()) {
            EXPECT_EQ(page.VideoTitle, c.videoTitle) << c.file;
        }
        EXPECT_EQ(page.Title, c.file.ends_with(".json") ? "YT VIDEO" : page.VideoTitle + " - YouTube") << c.file;
        EXPECT_TRUE(page.PlainTexts) << c.file;
        EXPECT_NE(page.Description.find(c.descriptionPiece), std::string::npos) << c.file << ":\n" << page.Description;
        EXPECT_EQ(page.Description.find("..."), std::string::npos) << c.file << ":\n" << page.Description;
        ASSERT_EQ(page.ItemCount, c.related) << c.file;
        EXPECT_EQ(ListCount(page), c.lists) << c.file;
        EXPECT_EQ(page.Items.front().Code, c.firstCode) << c.file;
        EXPECT_EQ(run.Source.Thumbnails.size(), page.Items.size()) << c.file;
        for (const TResultItem& item : page.Items) {
            EXPECT_EQ(item.Age, "") << c.file << " " << item.Code;   // related videos show none
            EXPECT_FALSE(item.Title.empty()) << c.file << " " << item.Code;
        }
    }

    // The player data's description, byte for byte, with its line breaks and links.
    TModernRun surface(ModernPage("watch-GJLlxj_dtq8-2025.html"));
    surface.Watch("GJLlxj_dtq8");
    EXPECT_TRUE(surface.Page.Description.starts_with(
        "Dave2D review of the Microsoft Surface Go. This is the best 2 in 1 laptop from Microsoft for students on a"
        " tighter budget.\nOn Sale Here - https://amzn.to/2n3Y4sj\n\n"));
    EXPECT_TRUE(surface.Page.Description.ends_with("(It doesn\xE2\x80\x99t cost you extra, so please buy everything)"));
    EXPECT_EQ(Describe(surface.Page.Items.at(0)),
              "Code=cah9itYL7OI | Title=Entry-Level Surface Go Review: Is it really worth your money?? | Channel=E.J. Yu"
              " | Age= | Views=158,593 views | Snippet= | ThumbURL=https://i.ytimg.com/vi/cah9itYL7OI/hqdefault.jpg?sqp="
              "-oaymwEiCKgBEF5IWvKriqkDFQgBFQAAAAAYASUAAMhCPQCAokN4AQ==&rs=AOn4CLBQpZPCnR4ytbnMt24TXAcIiO318Q"
              " | Duration=17:45 | VideoCount= | IsList=0");

    TModernRun neil(ModernPage("watch-h_uyq8oGDvU-2022.html"));
    neil.Watch("h_uyq8oGDvU");
    EXPECT_EQ(neil.Page.Items.at(1).Code, "h_uyq8oGDvU&list=PL_5DzaS57TVgpCOSrlfek2ERIZCIzy7wz");
    EXPECT_EQ(neil.Page.Items.at(1).VideoCount, "9 videos");
    EXPECT_EQ(neil.Page.Items.at(2).Code, "An2a1_Do_fc&list=RDEMgIOBXzbTtzoAIqfUzIEziQ");
    EXPECT_EQ(neil.Page.Items.at(2).Title, "Mix - Neil Young");
    // A bare code reads no list, whatever the page holds.
    EXPECT_FALSE(neil.Page.HasList);
    EXPECT_TRUE(neil.Page.ListMembers.empty());
}

TEST(ModernPages, AVideoOpenedInAMixGetsTheListPanelInOrder)
{
    TModernRun run(ModernPage("watch-FAqYW76GLPA-list-2026.json"));
    ASSERT_EQ(run.Watch("FAqYW76GLPA&list=RDFAqYW76GLPA").Outcome, TScrapeOutcome::Completed);
    const TTabPage& page = run.Page;
    EXPECT_TRUE(page.HasList);
    EXPECT_EQ(page.ListTitle, "Mix \xE2\x80\x93 \xE2\x8F\xAE Fresh Uplifting Beat No Copyright Free Summer Background"
                              " Music for Vlog | Rewind by Markvard");
    ASSERT_EQ(page.ListMembers.size(), 25u);
    EXPECT_EQ(page.ListMembers[0].Code, "FAqYW76GLPA&list=RDFAqYW76GLPA");
    EXPECT_EQ(page.ListMembers[1].Code, "c8FUKVMFNB4&list=RDFAqYW76GLPA");
    EXPECT_EQ(page.ListMembers[1].Title, "Everie - Hold You Near");
    EXPECT_EQ(page.ListMembers[1].Uploader, "dreamer");
    EXPECT_EQ(page.ListMembers[24].Code, "ucWwTj1sKEs&list=RDFAqYW76GLPA");
    EXPECT_EQ(ListPosition(page.ListMembers, page.VideoCode), 0);
    EXPECT_EQ(ListPosition(page.ListMembers, "c8FUKVMFNB4&list=RDFAqYW76GLPA&index=2"), 1);

    // The related Mix is a lockup of the playlist kind; its link's "&start_radio=1&rv=" is dropped.
    EXPECT_EQ(page.Items.at(3).Code, "CTMLXL2rxg0&list=RDEMVXqrCNWdzuJTnl5_HiNgow");
    EXPECT_EQ(page.Items.at(3).Title, "Mix \xE2\x80\x93 Markvard");
    EXPECT_EQ(page.Items.at(3).VideoCount, "Mix");
    // A video lockup linking into a Mix keeps its own code.
    EXPECT_EQ(page.Items.at(1).Code, "1J4a9cT2lkw");
    EXPECT_EQ(page.Items.at(0).Duration, "3:33:13");
    EXPECT_EQ(page.Items.at(0).Views, "667k views");
    EXPECT_EQ(page.Items.at(0).Channel, "Rhythm Depths");
}

TEST(ModernPages, AListPanelKeepsItsFirstMembersUpToTheLimit)
{
    std::string members;
    for (size_t i = 0; i < MaxListMembers + 1000; ++i)
        members += std::string(i ? "," : "") + "{\"playlistPanelVideoRenderer\":{\"videoId\":\"m" + std::to_string(i)
            + "\",\"title\":{\"simpleText\":\"T\"}}}";
    TModernRun run("{\"contents\":{\"twoColumnWatchNextResults\":{\"results\":{\"results\":{\"contents\":[]}},"
                   "\"playlist\":{\"playlist\":{\"title\":\"Mix\",\"playlistId\":\"RD1\",\"contents\":["
                   + members + "]}}}}}");
    ASSERT_EQ(run.Watch("m0&list=RD1").Outcome, TScrapeOutcome::Completed);
    ASSERT_EQ(run.Page.ListMembers.size(), MaxListMembers);
    EXPECT_EQ(run.Page.ListMembers.back().Code, "m" + std::to_string(MaxListMembers - 1) + "&list=RD1");
    EXPECT_EQ(run.Page.ListTitle, "Mix");
}

TEST(ModernPages, EachFileIsReadOnlyAsWhatItIsAndACutOffCopyFailsWithoutBeingKept)
{
    const std::vector<std::string> files = ModernFiles();
    ASSERT_EQ(files.size(), 17u);
    for (const std::string& file : files) {
        const std::string body = ModernPage(file);
        const bool search = file.starts_with("search-"), watch = file.starts_with("watch-");
        const bool consent = file.starts_with("consent-");
        TModernRun asSearch(body), asWatch(body);
        asSearch.Search();
        asWatch.Watch("x&list=L");
        EXPECT_EQ(asSearch.Outcome, search ? TScrapeOutcome::Completed : TScrapeOutcome::Failed) << file;
        EXPECT_EQ(asWatch.Outcome, watch ? TScrapeOutcome::Completed : TScrapeOutcome::Failed) << file;
        for (TModernRun* run : {&asSearch, &asWatch}) {
            EXPECT_EQ(size_t(run->Page.ItemCount), run->Page.Items.size()) << file;
            EXPECT_LE(run->Page.ItemCount, MaxResultItems) << file;
            EXPECT_EQ(run->Page.Refusal, consent ? TRefusal::ConsentPage : TRefusal::None) << file;
            // What could not be read is dropped from the cache; what was read is kept.
            EXPECT_EQ(run->Source.Forgotten.size(), run->Outcome == TScrapeOutcome::Failed ? 1u : 0u) << file;
        }
        if (consent)
            continue;   // no page data to cut

        // Cut inside the page data, near its end and in its middle: no object, no page.
        const size_t dataStart = body.starts_with("{") ? 0 : body.find("var ytInitialData = ");
        const size_t nearEnd = body.rfind("\"trackingParams\"");
        ASSERT_NE(dataStart, std::string::npos) << file;
        ASSERT_GT(nearEnd, dataStart) << file;
        for (const size_t at : {nearEnd, (dataStart + nearEnd) / 2, dataStart + 30}) {
            const std::string cut = body.substr(0, at);
            TModernRun truncatedSearch(cut), truncatedWatch(cut);
            EXPECT_EQ(truncatedSearch.Search().Outcome, TScrapeOutcome::Failed) << file << " " << at;
            EXPECT_EQ(truncatedWatch.Watch("x").Outcome, TScrapeOutcome::Failed) << file << " " << at;
            EXPECT_EQ(truncatedSearch.Source.Forgotten, std::vector<std::string>{SearchURL}) << file;
        }
    }
}

TEST(ModernPages, NoticesAdsShortsAndChannelsOfNewerAnswersAreNoResults)
{
    // 2024: ads and Shorts shelves among the first twelve videos, then a shelf counting in place.
    TModernRun ads(ModernPage("search-api-test-2024.json"));
    ASSERT_EQ(ads.Search().Outcome, TScrapeOutcome::Completed);
    EXPECT_EQ(Codes(ads.Page.Items),
              (std::vector<std::string>{"dbjPnXaacAU", "3J0VZ6JX60w", "1_yZE_pv3wE", "07CQ6hiLnbk", "-0qw_CM1VAQ",
                                        "9ll2_BDZpI4", "sq0PPeciXU4", "7V6XVe5xoj8", "u96aQdyRS9E", "uoOlHqjZT70",
                                        "iVbopWyBR5Y", "moh4EN8wJYk", "K0NpP2M5Nsw", "FWpkmFvRSO0", "R7Yqx3sE9vE",
                                        "hhP-dcPBoro", "Z-7oADTqthQ", "EY1YEYvfQSE", "8I5swmUFbkw", "VcdiCuhR09s"}));

    // The notice at the top of the Shorts search, and the kinds seen in its place since.
    const std::string shorts = ModernPage("search-api-shorts-2026.json");
    for (const std::string notice : {"includingResultsForRenderer", "searchFrictionViewModel", "emergencyOneboxRenderer",
                                     "clarificationRenderer", "infoPanelContainerRenderer", "adSlotRenderer",
                                     "channelRenderer", "reelShelfRenderer"}) {
        TModernRun run(ReplacedAll(shorts, "{\"includingResultsForRenderer\":", "{\"" + notice + "\":"));
        ASSERT_EQ(run.Search().Outcome, TScrapeOutcome::Completed) << notice;
        ASSERT_EQ(run.Page.ItemCount, 20) << notice;
        EXPECT_EQ(run.Page.Items.front().Code, "cf9TKMjSK3Q") << notice;
        EXPECT_EQ(run.Page.PagerCount, 1) << notice;
    }
    // A live video: no running time, its viewers in place of views.
    TModernRun live(shorts);
    live.Search();
    EXPECT_EQ(live.Page.Items.at(1).Code, "1kHYUXt5glM");
    EXPECT_EQ(live.Page.Items.at(1).Duration, "");
    EXPECT_EQ(live.Page.Items.at(1).Views, "2,283 watching");

    // Shorts shelves and ads among related videos are none either.
    const std::string related = "\"secondaryResults\":{\"secondaryResults\":{\"results\":[";
    TModernRun watch(ReplacedAll(ModernPage("watch-3sbYbckT1VY-2026.json"), related,
                                 related + "{\"reelShelfRenderer\":{\"items\":[{\"reelItemRenderer\":{\"videoId\":\"short1\"}}]}},"
                                           "{\"adSlotRenderer\":{\"videoId\":\"ad1\"}},"));
    ASSERT_EQ(watch.Watch("3sbYbckT1VY").Outcome, TScrapeOutcome::Completed);
    EXPECT_EQ(watch.Page.ItemCount, 20);
    EXPECT_EQ(watch.Page.Items.front().Code, "ZViWWpA2AFk");
}

TEST(ModernPages, TheLastBatchIsAPageWithoutResultsThatIsKept)
{
    // The site's answer once a search has no more results: the frame of a results page only.
    const std::string batch = ModernPage("search-continuation-2026.json");
    const std::string last = WithoutMembers(batch, {"onResponseReceivedCommands", "frameworkUpdates"});
    ASSERT_NE(last.find("\"estimatedResults\""), std::string::npos);
    ASSERT_NE(last.find("\"topbar\""), std::string::npos);
    const std::string target = PagerLinkURL(ContinuationQuery({"EpUBEgR0ZXN0GowB", "WEB", "2.20260630.03.00"}));

    TModernRun run(last);
    ASSERT_EQ(run.Search(target).Outcome, TScrapeOutcome::Completed);
    EXPECT_EQ(run.Source.Posted.size(), 1u);
    EXPECT_EQ(run.Page.Title, "YT SEARCH");
    EXPECT_TRUE(run.Page.PlainTexts);
    EXPECT_EQ(run.Page.ItemCount, 0);
    EXPECT_TRUE(run.Page.Items.empty());
    EXPECT_EQ(run.Page.PagerCount, 0);
    EXPECT_TRUE(run.Page.PagerLinks.empty());
    EXPECT_TRUE(run.Source.Forgotten.empty());
    EXPECT_EQ(run.Page.SearchURL, target);

    // Neither page data nor a count of results: no page, and not kept.
    for (const std::string& body : {WithoutMembers(last, {"estimatedResults"}), std::string("{}")}) {
        TModernRun none(body);
        EXPECT_EQ(none.Search(target).Outcome, TScrapeOutcome::Failed);
        EXPECT_EQ(none.Source.Forgotten, std::vector<std::string>{target});
    }
}

TEST(ModernPages, RelatedVideosGetTheirRunningTimesWhereverTheSiteHoldsThemAndOnlyThose)
{
    const std::string served = ModernPage("watch-3sbYbckT1VY-2026.json");
    const std::string holder = "\"thumbnailBottomOverlayViewModel\":{\"badges\":[";
    const struct {
        std::string name, body;
        std::string first, sixth;   // Items[0] and Items[5]
    } cases[] = {
        {"as served in 2026", served, "17:31", "2:20:46"},
        {"the holder before 2026-04", ReplacedAll(served, holder, "\"thumbnailOverlayBadgeViewModel\":{\"thumbnailBadges\":["),
         "17:31", "2:20:46"},
        {"a holder not seen yet", ReplacedAll(served, holder, "\"thumbnailBadgeRowViewModel\":{\"badges\":["), "17:31",
         "2:20:46"},
        {"a badge that is no running time first",
         ReplacedAll(served, holder, holder + "{\"thumbnailBadgeViewModel\":{\"text\":\"4K\"}},"), "17:31", "2:20:46"},
        {"live", ReplacedAll(ReplacedAll(served, "{\"text\":\"17:31\"", "{\"text\":\"LIVE\""), "{\"text\":\"2:20:46\"",
                             "{\"text\":\"1,234 watching\""),
         "", ""},
    };
    for (const auto& c : cases) {
        TModernRun run(c.body);
        ASSERT_EQ(run.Watch("3sbYbckT1VY").Outcome, TScrapeOutcome::Completed) << c.name;
        ASSERT_EQ(run.Page.ItemCount, 20) << c.name;
        EXPECT_EQ(run.Page.Items[0].Duration, c.first) << c.name;
        EXPECT_EQ(run.Page.Items[5].Duration, c.sixth) << c.name;
        EXPECT_EQ(run.Page.Items[19].Duration, "14:58") << c.name;
        for (size_t i = 1; i < run.Page.Items.size(); ++i) {
            if (i != 5) {
                EXPECT_FALSE(run.Page.Items[i].Duration.empty()) << c.name << " " << run.Page.Items[i].Code;
            }
        }
    }

    // Before 2026-04: a live video's badge "LIVE" is no running time; a Mix keeps its count badge.
    TModernRun earlier(ModernPage("watch-FAqYW76GLPA-list-2026.json"));
    ASSERT_EQ(earlier.Watch("FAqYW76GLPA").Outcome, TScrapeOutcome::Completed);
    EXPECT_EQ(earlier.Page.Items.at(0).Duration, "3:33:13");
    EXPECT_EQ(earlier.Page.Items.at(14).Duration, "");
    EXPECT_EQ(earlier.Page.Items.at(14).Views, "1.4k watching");
    EXPECT_EQ(earlier.Page.Items.at(3).VideoCount, "Mix");
}

TEST(ModernPages, AVideoOfSeveralUploadersIsBylinedAsTheSiteShowsIt)
{
    // The owner's byline opens a dialog of collaborators and has no title of its own.
    TModernRun run(ModernPage("watch-3sbYbckT1VY-2026.json"));
    ASSERT_EQ(run.Watch("3sbYbckT1VY").Outcome, TScrapeOutcome::Completed);
    EXPECT_EQ(run.Page.VideoTitle, "Engineers vs Pumpkin Carving 2.0");
    EXPECT_EQ(Describe(run.Page.Items.at(10)),
              "Code=Xg1ro-zG7AM | Title=Engineers vs Junkyard RC Car Death Match | Channel=Mark Rober and CrunchLabs"
              " | Age= | Views=29m views | Snippet= | ThumbURL=https://i.ytimg.com/vi/Xg1ro-zG7AM/hqdefault.jpg?sqp="
              "-oaymwEbCKgBEF5IVfKriqkDDggBFQAAiEIYAXABwAEG&rs=AOn4CLAjjwNNqVMCBosXVf1oK0bJ0Ou0Tg"
              " | Duration=18:52 | VideoCount= | IsList=0");
}

TEST(ModernPages, ACutLinkToAVideoInTheDescriptionIsWrittenOutWhole)
{
    const std::string served = ModernPage("watch-3sbYbckT1VY-2026.json");
    // The cut link "https://open.spotify.com/intl-de/arti..." (40 units at 599) becomes a cut
    // link to a video, the chip "  / andrewapplepie  " (20 at 525) a cut chip of one, and the
    // first link (34 at 156) a whole one, written out as it is.
    const std::string watchCommand =
        "{\"commandMetadata\":{\"webCommandMetadata\":{\"url\":\"/watch?v=ZViWWpA2AFk&t=42s\",\"webPageType\":"
        "\"WEB_PAGE_TYPE_WATCH\",\"rootVe\":3832}},\"watchEndpoint\":{\"videoId\":\"ZViWWpA2AFk\",\"startTimeSeconds\":42}}";
    std::string body = ReplacedAll(served, "https://open.spotify.com/intl-de/arti...", "https://www.youtube.com/watch?v=ZViWW...");
    body = WithDescriptionCommand(body, 599, 40, watchCommand);
    const std::string nbsp = "\xC2\xA0";
    body = ReplacedAll(body, nbsp + nbsp + "/" + nbsp + "andrewapplepie" + nbsp + nbsp,
                       nbsp + nbsp + nbsp + "Engineers vs..." + nbsp + nbsp);
    body = WithDescriptionCommand(body, 525, 20,
                                  "{\"commandMetadata\":{\"webCommandMetadata\":{\"url\":\"/watch?v=JinpVA6p8Mo\"}},"
                                  "\"watchEndpoint\":{\"videoId\":\"JinpVA6p8Mo\",\"playlistId\":\"PLrj\"}}");
    body = WithDescriptionCommand(body, 156, 34, watchCommand);
    // A link of the site's own given as a path.
    body = WithDescriptionCommand(body, 283, 31, "{\"urlEndpoint\":{\"url\":\"/watch?v=0XgcOz95hTs\"}}");

    TModernRun run(body);
    ASSERT_EQ(run.Watch("3sbYbckT1VY").Outcome, TScrapeOutcome::Completed);
    const std::string& description = run.Page.Description;
    const std::string origin = SiteOrigin();
    for (const std::string& piece :
         {"\nDanijel Zambo - " + origin + "/watch?v=ZViWWpA2AFk&t=42s\n", "\nAndrew Applepie - " + origin + "/watch?v=JinpVA6p8Mo&list=PLrj\n",
          std::string("Get 2 FREE boxes at https://crunchlabs.com/Pumpkin2025\n"), "\nBuild Box: " + origin + "/watch?v=0XgcOz95hTs\n",
          std::string("\nBlue Wednesday - https://soundcloud.com/bluewednesday\n")})
        EXPECT_NE(description.find(piece), std::string::npos) << piece << "\n" << description;
    EXPECT_EQ(description.find("..."), std::string::npos) << description;
}

} // namespace
