// Every result and watch page names its channel's videos address, in the older layout's
// markup and in today's page data: bylines, lockups, the owner of a watch page.

#include "loading/channeladdress.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"
#include "scrapetestsource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads a stored page byte for byte: binary mode keeps line ends and UTF-8 as they are on disk. A
// file that can't be opened gives an empty string and no error here, so a wrong name or directory
// only shows later, when the scrape of that empty body is checked.
std::string RealPage(const std::string& name)
{
    std::ifstream file(std::string(QUBO_REALPAGES_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Videos(const std::string& path)
{
    return "https://www.youtube.com" + path + "/videos";
}

} // namespace

TEST(ChannelLinks, SearchResultsNameTheirChannelInEveryLayout)
{
    // Here `code` and `link` are both expected results, read from the entry at index `item` of the
    // scraped page; the request is the same for each row.
    const struct {
        std::string why, body;
        size_t item;
        std::string code, link;
    } cases[] = {
        {"older layout, a /user/ byline", RealPage("search-github-1.html"), 0, "0fKg7e37bQE",
         Videos("/user/learncodeacademy")},
        {"a videoRenderer's ownerText", ModernPage("search-api-test-2026.json"), 0, "4FEzLc7iBY0",
         Videos("/channel/UCrz03N3HMlCarlnORxxi9nA")},
        {"a playlist lockup's byline part", ModernPage("search-api-test-playlists-2026.json"), 0,
         "SBGhRRuu4SM&list=PLoSH8W6DT6V3qwTB9hJj37DwUf3djvBpK", Videos("/channel/UCPJBmitWFl-LQZdK0nrF2cg")},
        {"a playlistRenderer of the grid", ModernPage("search-superman-theme-list-2021.html"), 0,
         "yCCq_6ankAI&list=PLYhKAl2FoGzC0IQkgfVtM991w3E8ro1yG", Videos("/channel/UCNtE3kchpzZNnC2ZIGSBR9A")},
    };
    for (const auto& c : cases) {
        TScrapeRun<ScrapeSearchPage> run(c.body);
        ASSERT_EQ(run.Run({"https://www.youtube.com/results?q=x", false, false}), TScrapeOutcome::Completed) << c.why;
        // Guards the indexing below: item 0 needs at least one scraped result. Being an ASSERT, it
        // ends the whole test, so the rows after a failing one are not tried.
        ASSERT_GT(run.Page.Items.size(), c.item) << c.why;
        const TResultItem& item = run.Page.Items[c.item];
        EXPECT_EQ(item.Code, c.code) << c.why;
        EXPECT_EQ(item.ChannelLink, c.link) << c.why;
        // The link must also be recognised as a channel's videos listing, which comparing its text
        // alone would not show.
        EXPECT_EQ(ListingKindOfTarget(item.ChannelLink), TListingKind::ChannelVideos) << c.why;
        // A search page is no channel's.
        EXPECT_EQ(run.Page.Listing, TListingKind::SearchResults) << c.why;
        EXPECT_EQ(run.Page.ChannelLink, "") << c.why;
    }

    // Results of the older layout with a /channel/ byline.
    TScrapeRun<ScrapeSearchPage> older(RealPage("search-github-2.html"));
    ASSERT_EQ(older.Run({"https://www.youtube.com/results?q=x", false, false}), TScrapeOutcome::Completed);
    // Each comparison adds 0 or 1. The prefix includes "UC", so a "/user/" byline or an empty link
    // adds nothing.
    int channelLinks = 0;
    for (const TResultItem& item : older.Page.Items)
        channelLinks += item.ChannelLink.starts_with("https://www.youtube.com/channel/UC");
    // A lower bound, not an exact count: results with another kind of byline may stand among
    // these.
    EXPECT_GE(channelLinks, 4);
}

TEST(ChannelLinks, WatchPagesNameTheUploaderAndRelatedVideosTheirChannels)
{
    // Unlike in the search table, `code` is input here: it is handed to the scraper as the video
    // to load, and may carry a list, as in "FAqYW76GLPA&list=RDFAqYW76GLPA". Only `name` and
    // `link` are expected results.
    const struct {
        std::string why, body, code, name, link;
    } cases[] = {
        {"older layout, the owner link", RealPage("watch-_HSylqgVYQI.html"), "_HSylqgVYQI", "FlippyCat",
         Videos("/channel/UCuO06egvl5yE__rR_02WUZw")},
        // The owner box links to a list: the page's channel id is the uploader's.
        {"older layout, a list for an owner", RealPage("watch-SyKPsFRP_Oc.html"), "SyKPsFRP_Oc", "Curiosity",
         Videos("/channel/UCuDN9Ko6TmIj_imV3BQo0lQ")},
        {"today's owner box", ModernPage("watch-GJLlxj_dtq8-2025.html"), "GJLlxj_dtq8", "Dave2D",
         Videos("/channel/UCVYamHliCI9rw1tHR1xbkfw")},
        {"the owner box of 2022", ModernPage("watch-h_uyq8oGDvU-2022.html"), "h_uyq8oGDvU", "neilyoungchannel",
         Videos("/channel/UC8gbK8uoqKhlACSeenUPkFQ")},
        {"the site's watch answer", ModernPage("watch-FAqYW76GLPA-list-2026.json"), "FAqYW76GLPA&list=RDFAqYW76GLPA",
         "Free To Use \xE2\x80\x94 royalty free music, no copyright", Videos("/channel/UCnNWG_mv0-_u-65_uDV9tGw")},
    };
    for (const auto& c : cases) {
        TScrapeRun<ScrapeWatchPage> run(c.body);
        ASSERT_EQ(run.Run({c.code, false, false}), TScrapeOutcome::Completed) << c.why;
        EXPECT_EQ(run.Page.ChannelName, c.name) << c.why;
        EXPECT_EQ(run.Page.ChannelLink, c.link) << c.why;
    }

    // Today's related lockups name their channel through the avatar.
    TScrapeRun<ScrapeWatchPage> lockups(ModernPage("watch-FAqYW76GLPA-list-2026.json"));
    ASSERT_EQ(lockups.Run({"FAqYW76GLPA&list=RDFAqYW76GLPA", false, false}), TScrapeOutcome::Completed);
    // `at` throws on an empty list, so a page scraped without related items fails the test instead
    // of reading past the end.
    EXPECT_EQ(lockups.Page.Items.at(0).Code, "MJpQINiU6PA");
    EXPECT_EQ(lockups.Page.Items.at(0).ChannelLink, Videos("/channel/UCKRR8hVGxnrRHh46EXv1VFQ"));
    // A Mix is nobody's.
    for (const TResultItem& item : lockups.Page.Items) {
        // The list's code begins with "RD" for a Mix. An item such as "MJpQINiU6PA", checked
        // above, has no list part and may keep its channel.
        if (item.Code.find("&list=RD") != std::string::npos) {
            EXPECT_EQ(item.ChannelLink, "") << item.Code;
        }
    }
}

TEST(ChannelLinks, AWatchPageAfterAChannelPageKeepsNothingOfIt)
{
    TScrapeRun<ScrapeWatchPage> run(ModernPage("watch-GJLlxj_dtq8-2025.html"));
    // Planted before the run, as if the same page object had held a channel's listing. The scraper
    // has to overwrite both fields itself, since nothing else resets them between here and the
    // checks.
    run.Page.Listing = TListingKind::ChannelVideos;
    run.Page.FailedChannels = {"x"};
    ASSERT_EQ(run.Run({"GJLlxj_dtq8", false, false}), TScrapeOutcome::Completed);
    // A watch page ends with this listing kind even though no search was made, so ChannelVideos
    // here would mean the planted value survived.
    EXPECT_EQ(run.Page.Listing, TListingKind::SearchResults);
    EXPECT_TRUE(run.Page.FailedChannels.empty());
}
