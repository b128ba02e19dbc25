// Pages the site really served in its older layout, plus one of today's layout.

#include "foundation/wholefiles.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"
#include "scrapetestsource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes a bare file name and passes on just the bytes read. A page that yields no bytes shows up
// as an empty string, which the first test asserts against.
std::string RealPage(const std::string& name)
{
    return ReadWholeFile(std::string(QUBO_REALPAGES_DIR) + "/" + name).Bytes;
}

std::vector<std::filesystem::path> AllRealPages()
{
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(QUBO_REALPAGES_DIR))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    // A directory iterator gives entries in no specified order, so sorting keeps the order of
    // failures the same on every machine.
    std::sort(pages.begin(), pages.end());
    return pages;
}

// What is left of one scrape once its source is gone. Outcome starts as Stopped, which no test
// here expects, so a scrape that did not run cannot pass for a completed or failed one.
struct TScraped {
    TTabPage Page;
    TScrapeOutcome Outcome = TScrapeOutcome::Stopped;
    size_t Thumbnails = 0;
};

// The address is the same for every page, because the test source answers any request with `body`.
// The two false flags ask for a new navigation step and no refresh, and the stop check lets the
// scrape run to its end.
void Search(const std::string& body, TScraped& out)
{
    TScrapeTestSource source(body);
    MakeFreshTab(out.Page);
    out.Outcome = ScrapeSearchPage(out.Page, {"https://www.youtube.com/results?q=github", false, false}, source,
                                   [] { return false; });
    // The source is local to this function, so its thumbnail count has to be copied out here.
    out.Thumbnails = source.Thumbnails.size();
}

// `code` is what a tab would be asked to load: a video code, optionally followed by "&list=" and a
// list code. It has to suit the saved page, since the source does not look at it.
void Watch(const std::string& body, const std::string& code, TScraped& out)
{
    TScrapeTestSource source(body);
    MakeFreshTab(out.Page);
    out.Outcome = ScrapeWatchPage(out.Page, {code, false, false}, source, [] { return false; });
    out.Thumbnails = source.Thumbnails.size();
}

std::vector<std::string> PagerLabels(const TTabPage& page)
{
    std::vector<std::string> labels;
    for (const TPagerLink& link : page.PagerLinks)
        labels.push_back(link.Label);
    return labels;
}

// Feeds each page to both scrapers, including the one it was not made for. Even then the counts
// must match their vectors, because the record is read through both.
TEST(RealPages, EveryPageScrapesBothWaysAndKeepsTheRecordConsistent)
{
    const auto pages = AllRealPages();
    // Without a minimum, an empty or wrong directory would let the loop pass without checking
    // anything.
    ASSERT_GE(pages.size(), 13u);
    for (const auto& path : pages) {
        const std::string body = RealPage(path.filename().string());
        ASSERT_FALSE(body.empty()) << path;
        TScraped search;
        Search(body, search);
        TScraped watch;
        // The list part makes the watch scraper look for list members, which the last check of the
        // loop relies on.
        Watch(body, "x&list=PL", watch);
        for (const TScraped* s : {&search, &watch}) {
            EXPECT_EQ(s->Page.ItemCount, int32_t(s->Page.Items.size())) << path;
            EXPECT_LE(s->Page.ItemCount, 20) << path;
            EXPECT_EQ(s->Page.PagerCount, int32_t(s->Page.PagerLinks.size())) << path;
            // The thumbnail rule is held against completed scrapes alone; one that ended early
            // promises no such match.
            if (s->Outcome == TScrapeOutcome::Completed) {
                EXPECT_EQ(s->Thumbnails, s->Page.Items.size()) << path;
            }
        }
        // The file name decides the expected result: pages named "watch-" must complete as watch
        // pages, and all others, today's search layout among them, must fail there.
        const bool watchPage = path.filename().string().starts_with("watch-");
        EXPECT_EQ(watch.Outcome, watchPage ? TScrapeOutcome::Completed : TScrapeOutcome::Failed) << path;
        // None of them is a list page, so a list code finds no members.
        EXPECT_TRUE(watch.Page.ListMembers.empty()) << path;
    }
}

TEST(RealPages, SearchPages)
{
    // An empty firstCode means that the codes of that page are not compared. The labels leave out
    // the page being shown: page 5 lists 2, 3, 4, then 6, 7, 8, between "<" and ">".
    const struct {
        std::string file;
        int items;
        std::string firstCode, lastCode;
        std::vector<std::string> labels;
    } cases[] = {
        // 18 videos and a list; the channel and the advert are left out.
        {"search-github-1.html", 19, "0fKg7e37bQE", "doMqY_mihsc",
         {"2", "3", "4", "5", "6", "7", ">"}},
        {"search-github-2.html", 19, "", "", {"<", "1", "3", "4", "5", "6", "7", ">"}},
        {"search-github-5.html", 20, "", "", {"<", "2", "3", "4", "6", "7", "8", ">"}},
        {"search-github-6.html", 20, "FQsBmnZvBdc", "La3SaI2hjzE", {"<", "3", "4", "5", "7", "8", "9", ">"}},
        {"search-github-urlquery-1.html", 3, "ZII9kFJnveI", "QplrqMQhzZQ", {}},
    };
    for (const auto& c : cases) {
        TScraped s;
        Search(RealPage(c.file), s);
        ASSERT_EQ(s.Outcome, TScrapeOutcome::Completed) << c.file;
        // Has to be an ASSERT, since front() and back() below are undefined on an empty vector.
        ASSERT_EQ(s.Page.ItemCount, c.items) << c.file;
        if (!c.firstCode.empty()) {
            EXPECT_EQ(s.Page.Items.front().Code, c.firstCode) << c.file;
            EXPECT_EQ(s.Page.Items.back().Code, c.lastCode) << c.file;
        }
        EXPECT_EQ(PagerLabels(s.Page), c.labels) << c.file;
    }

    TScraped first;
    Search(RealPage("search-github-1.html"), first);
    EXPECT_EQ(first.Page.Title, "github - YouTube");
    // Title text is decoded ("&"), while the snippet and the thumbnail address keep their
    // entities, such as "&#39;" and "&amp;", as the page wrote them. The bytes C2 A0 are a UTF-8
    // no-break space.
    EXPECT_EQ(Describe(first.Page.Items.front()),
              "Code=0fKg7e37bQE | Title=Github Tutorial For Beginners - Github Basics for Mac or Windows & Source"
              " Control Basics | Channel=LearnCode.academy | Age=4 years ago | Views=1,545,679 views"
              " | Snippet=Github Tutorial For Beginners - learn Github for Mac or Github for windows If you&#39;ve"
              " been wanting to learn Github, now&#39;s the\xC2\xA0... | ThumbURL=https://i.ytimg.com/vi/0fKg7e37bQE/"
              "hqdefault.jpg?sqp=-oaymwEXCPYBEIoBSFryq4qpAwkIARUAAIhCGAE=&amp;rs=AOn4CLDlfBq-hcrX0cF0xmYgWYJjjJngyA"
              " | Duration=18:54 | VideoCount= | IsList=0");
    const TResultItem& list = first.Page.Items.at(14);
    // A list's code is its first video's code with "&list=" and the list's own code appended, so
    // one string names both.
    EXPECT_EQ(list.Code, "DR7MLaAKcUk&list=PLfdtiltiRHWFEbt9V04NrbmksLV4Pdf3j");
    EXPECT_TRUE(list.IsList);
    EXPECT_EQ(list.Title, "Git & GitHub");
    EXPECT_EQ(list.VideoCount, "11 videos");
    EXPECT_EQ(list.Age, "");
    EXPECT_EQ(list.Channel, "Codecourse");
    ASSERT_FALSE(first.Page.PagerLinks.empty());
    // The query is the part of the link after "?", with its percent escapes left untouched.
    EXPECT_EQ(first.Page.PagerLinks[0].Query, "sp=SBTqAwA%253D&search_query=github");

    TScraped urlquery;
    Search(RealPage("search-github-urlquery-1.html"), urlquery);
    EXPECT_EQ(urlquery.Page.Title, "/results?search_query=github&sp=EgJAAQ%253D%253D - YouTube");
    // The loop above has already asserted three items for this page, so index 1 exists.
    EXPECT_EQ(urlquery.Page.Items[1].Age, "Streamed 4 months ago");

    // Today's layout has no results list in its markup: its page data is read instead.
    TScraped modern;
    Search(RealPage("search-test-1-modern-layout.html"), modern);
    EXPECT_EQ(modern.Outcome, TScrapeOutcome::Completed);
    EXPECT_EQ(modern.Page.ItemCount, 20);
}

TEST(RealPages, WatchPages)
{
    // `related` is the exact number of items expected, from none up to the limit of 20, and
    // firstCode is compared only when there is at least one.
    const struct {
        std::string code, videoTitle;
        int related;
        std::string firstCode;
    } cases[] = {
        {"_HSylqgVYQI", "Meor 2 - Screaming cat goes nuts!", 20, "Rhl1Idcrtdg"},
        {"SyKPsFRP_Oc", "Plane Crash", 5, "QnWmVLhwjLE"},
        {"hHW1oY26kxQ", "lofi hip hop radio - beats to relax/study to", 20, "y9eFk8TuV9k"},
        // Age-restricted: no related videos at all.
        {"rIqCiJKWx9I", "Bella Lune - The Dolly Pop Song Music Video", 0, ""},
        {"sdb0w8D3-RE", "Weekend Vlog - March 3, 2018", 20, "V_SdBglZydk"},
    };
    for (const auto& c : cases) {
        TScraped s;
        // The code serves twice, as part of the file name and as the load's target, so the page
        // and the request belong together.
        Watch(RealPage("watch-" + c.code + ".html"), c.code, s);
        ASSERT_EQ(s.Outcome, TScrapeOutcome::Completed) << c.code;
        EXPECT_EQ(s.Page.VideoTitle, c.videoTitle) << c.code;
        EXPECT_EQ(s.Page.Title, c.videoTitle + " - YouTube") << c.code;
        EXPECT_FALSE(s.Page.Description.empty()) << c.code;
        // The target has no "&list=" part, so the record must not claim a list.
        EXPECT_FALSE(s.Page.HasList) << c.code;
        ASSERT_EQ(s.Page.ItemCount, c.related) << c.code;
        if (c.related > 0) {
            EXPECT_EQ(s.Page.Items[0].Code, c.firstCode) << c.code;
        }
    }

    TScraped vlog;
    Watch(RealPage("watch-sdb0w8D3-RE.html"), "sdb0w8D3-RE", vlog);
    // Only the beginning is compared. It covers plain apostrophes and line breaks kept as "\n";
    // the whole text is printed on a mismatch.
    EXPECT_TRUE(vlog.Page.Description.starts_with(
        "We went to Mo's, Target, and Sarah baked some Gluten-Free Goodies.\n(Gluten-Free Chocolate Banana Muffins!)\n\n"
        "Parchment Paper Baking Cups: "))
        << vlog.Page.Description;
    EXPECT_EQ(Describe(vlog.Page.Items[0]),
              "Code=V_SdBglZydk | Title=Troutman Trio - Take 1 | Channel=The Troutman Trio | Age= | Views=42 views"
              " | Snippet= | ThumbURL=https://i.ytimg.com/vi/V_SdBglZydk/hqdefault.jpg?sqp=-oaymwEWCKgBEF5IWvKriqkDCQgB"
              "FQAAiEIYAQ==&amp;rs=AOn4CLBE2xzVxP64CQTATPoA9YuvAs49cQ | Duration=7:36 | VideoCount= | IsList=0");

    // The mix among the related videos: a list, and its first title attribute is that of
    // its "Queue" button.
    TScraped live;
    Watch(RealPage("watch-hHW1oY26kxQ.html"), "hHW1oY26kxQ", live);
    const TResultItem& mix = live.Page.Items.at(1);
    EXPECT_EQ(mix.Code, "hHW1oY26kxQ&list=RDhHW1oY26kxQ&start_radio=1");
    EXPECT_TRUE(mix.IsList);
    // The count keeps the line breaks and spaces that surround it in the markup; it is not
    // trimmed.
    EXPECT_EQ(mix.VideoCount, "\n      50+ videos\n  ");
    EXPECT_EQ(mix.Title, "Queue");
    EXPECT_EQ(mix.Channel, "YouTube");
    // A live stream has viewers instead of views, and that text lands in the same field.
    EXPECT_EQ(live.Page.Items.at(2).Views, "2,834 watching");
}

} // namespace
