/*
 * Runs the search scraper on small handmade pages and checks the record it fills, the requests it
 * makes and how often it asks whether to stop. Most tests build a page from text helpers, hand it
 * to a run object that holds the record, a fake source and a stop check, adjust those before the
 * single Run call, and read them afterwards. The expectations pin down an order: navigation step,
 * fetch, title, results with one queued thumbnail each, pager, and last the wait for the
 * thumbnails. An early end must leave whatever was written up to then.
 */
#include "loading/searchscraper.h"

#include "loading/scrapefields.h"
#include "scrapetestsource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The target of ordinary runs; tests expect it back as the requested address, as the record's
// SearchURL and as the target of a new navigation step.
const std::string SearchURL = "https://www.youtube.com/results?q=cats";

// One result with the least a video needs: a watch link, an image and a title, all derived from
// `code`, so "a" gets the title "About a". `inner` is placed inside the result, after the heading,
// so markup given there must be read as part of this result.
std::string VideoResult(const std::string& code, const std::string& inner = {})
{
    return "<li><div class=\"yt-lockup yt-lockup-tile yt-lockup-video\"><a href=\"/watch?v=" + code
        + "\"><img src=\"//i.ytimg.com/vi/" + code + "/default.jpg\" ></a><h3><a href=\"/watch?v=" + code
        + "\" class=\"yt-uix-tile-link\" title=\"About " + code + "\">x</a></h3>" + inner + "</div></li>\n";
}

// The pager goes behind the closing "</ol>", outside the results section, so the scraper has to
// get past all results to reach it.
std::string SearchPage(const std::string& results, const std::string& pager = {})
{
    return "<html><head><title>found - YouTube</title></head><body>\n"
           "<ol id=\"item-section-1\" class=\"item-section\">\n"
        + results + "</ol>\n" + pager + "</body></html>\n";
}

std::string NumberedCode(int i)
{
    return "v" + std::to_string(i);
}

// Declaring Run() here would hide the inherited Run(input), hence the using line; tests with a
// replay or a refresh call that one. The short form loads SearchURL as a new step without refresh.
struct TSearchRun : TScrapeRun<ScrapeSearchPage> {
    using TScrapeRun::TScrapeRun;
    using TScrapeRun::Run;
    TScrapeOutcome Run() { return Run({SearchURL, false, false}); }
};

TEST(SearchScraper, ReadsEveryKindOfResultAndThePager)
{
    TSearchRun run(ReadFixture("search-kinds.html"));
    ASSERT_EQ(run.Run(), TScrapeOutcome::Completed);
    const TTabPage& page = run.Page;

    EXPECT_EQ(page.Title, "cats & dogs - YouTube");
    EXPECT_EQ(page.SearchURL, SearchURL);
    EXPECT_FALSE(page.IsWatchPage);
    // The channel result, the one with a checkout button, the refinements without a watch
    // link and the list item with attributes are not results.
    const std::vector<std::string> expected = {
        "Code=vid1 | Title=Cats & \"dogs\" | Channel=Cat Lover | Age=2 years ago | Views=1,234 views"
        " | Snippet=All about cats &amp; dogs | ThumbURL=https://i.ytimg.com/vi/vid1/hq.jpg?a=1&amp;b=2"
        " | Duration=4:13 | VideoCount= | IsList=0",
        // A list shows no age; its nested playlist items and menu do not end it early.
        "Code=list1st&list=PLcats | Title=Best cats | Channel=Cat Channel | Age= | Views=Updated today"
        " | Snippet= | ThumbURL=https://i.ytimg.com/vi/list1st/hq.jpg | Duration= | VideoCount=12 videos"
        " | IsList=1",
        // The channel link beats the user link.
        "Code=vid2 | Title=Dogs at play | Channel=Dog Fan Channel | Age=3 weeks ago | Views=56 views"
        " | Snippet= | ThumbURL=https://i.ytimg.com/vi/vid2/default.jpg | Duration=1:02:03 | VideoCount="
        " | IsList=0",
        // Only the site's byline, no image, one meta entry.
        "Code=vid3 | Title=Site news | Channel=YouTube | Age=Streamed 4 months ago | Views= | Snippet="
        " | ThumbURL= | Duration=0:42 | VideoCount= | IsList=0",
    };
    // The count and the vector are separate fields that must agree. Both are asserted before the
    // loop so that it cannot index past the end.
    ASSERT_EQ(page.ItemCount, int32_t(expected.size()));
    ASSERT_EQ(page.Items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Describe(page.Items[i]), expected[i]);

    // The disabled button of the page shown is no link; "«" is first, "»" is not.
    const std::vector<std::pair<std::string, std::string>> pager = {
        {"sp=P1&search_query=cats", "<"}, {"search_query=cats", "1"}, {"sp=P3&search_query=cats", "3"},
        {"sp=P3&search_query=cats", ">"}, {"sp=P9&search_query=cats", ""}};
    // The last expected entry has an empty label: a link without a usable text is kept with its
    // query and is not dropped.
    ASSERT_EQ(page.PagerCount, int32_t(pager.size()));
    ASSERT_EQ(page.PagerLinks.size(), pager.size());
    for (size_t i = 0; i < pager.size(); ++i) {
        EXPECT_EQ(page.PagerLinks[i].Query, pager[i].first) << i;
        EXPECT_EQ(page.PagerLinks[i].Label, pager[i].second) << i;
    }

    // Every result's thumbnail was queued, and all were waited for.
    ASSERT_EQ(run.Source.Thumbnails.size(), expected.size());
    // Thumbnails are queued in the order of the items and under the same codes, which is how a
    // picture finds its result.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(run.Source.Thumbnails[i].Code, page.Items[i].Code);
        EXPECT_EQ(run.Source.Thumbnails[i].URL, page.Items[i].ThumbURL);
        EXPECT_FALSE(run.Source.Thumbnails[i].Refresh);
    }
    // One wait covers all thumbnails; it is not repeated for each result.
    EXPECT_EQ(run.Source.FinishCalls, 1);
    // A completed scrape still leaves Done unset, so setting it is up to the caller.
    EXPECT_FALSE(page.Done.load());
    EXPECT_FALSE(page.Failed);
}

// Five results lie beyond the limit. They must be passed over rather than end the scrape, because
// the pager comes after them.
TEST(SearchScraper, KeepsTwentyOfTwentyFiveResultsAndStillReadsThePager)
{
    std::string results;
    for (int i = 1; i <= 25; ++i)
        results += VideoResult(NumberedCode(i));
    const std::string pager = "<div class=\"search-pager\"><a href=\"/results?sp=2\"><span>2</span></a></div>";
    TSearchRun run(SearchPage(results, pager));
    ASSERT_EQ(run.Run(), TScrapeOutcome::Completed);

    std::vector<std::string> first20;
    for (int i = 1; i <= 20; ++i)
        first20.push_back(NumberedCode(i));
    EXPECT_EQ(Codes(run.Page.Items), first20);
    EXPECT_EQ(run.Page.ItemCount, 20);
    // The five dropped results must not cost a thumbnail request either.
    EXPECT_EQ(run.Source.Thumbnails.size(), 20u);
    ASSERT_EQ(run.Page.PagerLinks.size(), 1u);
    // A number keeps its own label even on the first link, where other texts turn into "<".
    EXPECT_EQ(run.Page.PagerLinks[0].Label, "2");
}

// Each round puts three entries that are no results before one video, 80 entries in all. If
// skipped ones counted, the limit of 20 would be reached after round five with just v1 to v5 kept.
TEST(SearchScraper, SkippedResultsDoNotCountTowardTwenty)
{
    std::string results;
    std::vector<std::string> videos;
    for (int i = 1; i <= 20; ++i) {
        // This entry has a watch link, so it must be skipped for its channel class and not for
        // lack of a link.
        results += "<li><div class=\"yt-lockup yt-lockup-channel\"><a href=\"/watch?v=chan" + std::to_string(i)
            + "\">c</a></div></li>\n";
        // An ordinary video in all but the checkout button, which alone rules it out.
        results += VideoResult("paid" + std::to_string(i), "<button class=\"ypc-checkout-button\">Buy</button>");
        results += "<li><div class=\"search-refinements\"><a href=\"/results?q=x\">x</a></div></li>\n";
        results += VideoResult(NumberedCode(i));
        videos.push_back(NumberedCode(i));
    }
    TSearchRun run(SearchPage(results));
    ASSERT_EQ(run.Run(), TScrapeOutcome::Completed);
    EXPECT_EQ(Codes(run.Page.Items), videos);
}

TEST(SearchScraper, NestedListItemsDoNotEndAResult)
{
    // Sibling items nested in a result, closed before the result's own "</li>", are passed
    // over; what follows them belongs to the result.
    const std::string nested =
        "<ul class=\"menu\"><li role=\"menuitem\">Play now</li><li role=\"menuitem\">Queue</li></ul>"
        "<ol class=\"yt-lockup-playlist-items\"><li>one</li><li>two</li></ol>"
        "<ul class=\"yt-lockup-meta-info\"><li>5 days ago</li><li>9 views</li></ul>"
        "<span class=\"video-time\">2:00</span>";
    // The second result shows that the first ends at its own "</li>". Ending at the first nested
    // one would lose the age, views and duration, which come later in the markup.
    TSearchRun run(SearchPage(VideoResult("outer", nested) + VideoResult("next")));
    ASSERT_EQ(run.Run(), TScrapeOutcome::Completed);
    ASSERT_EQ(run.Page.ItemCount, 2);
    EXPECT_EQ(run.Page.Items[0].Code, "outer");
    // The first entry of the meta list is the age and the second the views.
    EXPECT_EQ(run.Page.Items[0].Age, "5 days ago");
    EXPECT_EQ(run.Page.Items[0].Views, "9 views");
    EXPECT_EQ(run.Page.Items[0].Duration, "2:00");
    EXPECT_EQ(run.Page.Items[1].Code, "next");
}

TEST(SearchScraper, ThumbnailAddress)
{
    const struct {
        std::string image, url;
    } cases[] = {
        {"<img src=\"https://a/s.jpg\" data-thumb=\"https://a/d.jpg\" >", "https://a/d.jpg"},
        {"<img data-thumb=\"//a/d.jpg\" src=\"//a/s.jpg\">", "https://a/d.jpg"},
        {"<img data-thumb=\"\" src=\"//a/s.jpg\">", ""},
        {"<img height=\"9\" src=\"//a/s.jpg\">", "https://a/s.jpg"},
        {"<img src=\"http://a/s.jpg\">", "http://a/s.jpg"},
        {"<img width=\"9\">", ""},
        // Only the first image tag counts, and only what lies inside it.
        {"<img src=\"/pixel.gif\"><span data-thumb=\"//a/other.jpg\"></span>", "/pixel.gif"},
        {"no image", ""},
    };
    for (const auto& c : cases) {
        // The bare item has no class or title: a watch link is enough to make it a result.
        const std::string item = "<li><a href=\"/watch?v=t\">" + c.image + "</a></li>";
        TSearchRun run(SearchPage(item));
        ASSERT_EQ(run.Run(), TScrapeOutcome::Completed) << c.image;
        ASSERT_EQ(run.Page.ItemCount, 1) << c.image;
        EXPECT_EQ(run.Page.Items[0].ThumbURL, c.url) << c.image;
        // A thumbnail is queued even when the address is empty, so the queue stays in step with
        // the items.
        EXPECT_EQ(run.Source.Thumbnails.at(0).URL, c.url) << c.image;
    }
}

// Labels come from the span inside a link. A number stays, a different text becomes "<" on the
// first link, and "Next" on a later link becomes ">". In the last case the link has no span: it
// gets an empty label although it is first, and the span of the button behind it is not borrowed.
TEST(SearchScraper, PagerLabels)
{
    const struct {
        std::string links;
        std::vector<std::string> labels;
    } cases[] = {
        {"<a href=\"/results?p=2\"><span>2</span></a><a href=\"/results?p=2\"><span>Next</span></a>", {"2", ">"}},
        {"<a href=\"/results?p=1\"><span>Prev</span></a><a href=\"/results?p=3\"><span>Next</span></a>", {"<", ">"}},
        // "<" goes to the first link, whatever it says.
        {"<a href=\"/results?p=2\"><span>Next</span></a>", {"<"}},
        {"<a href=\"/results?p=2\"><span>12a</span></a><a href=\"/results?p=2\"><span></span></a>", {"<", ""}},
        {"<a href=\"/results?p=2\">2</a><button><span>3</span></button>", {""}},
    };
    for (const auto& c : cases) {
        TSearchRun run(SearchPage(VideoResult("a"), "<div class=\"search-pager\">" + c.links + "</div>"));
        ASSERT_EQ(run.Run(), TScrapeOutcome::Completed) << c.links;
        std::vector<std::string> labels;
        for (const TPagerLink& link : run.Page.PagerLinks)
            labels.push_back(link.Label);
        EXPECT_EQ(labels, c.labels) << c.links;
        // PagerCount has to follow the vector, links with empty labels included.
        EXPECT_EQ(run.Page.PagerCount, int32_t(labels.size()));
    }
    // No pager at all is no failure.
    TSearchRun run(SearchPage(VideoResult("a")));
    EXPECT_EQ(run.Run(), TScrapeOutcome::Completed);
    EXPECT_EQ(run.Page.PagerCount, 0);
}

// A 65 KB compressed answer decoded to 2.58 million pager links; the page bar shows eight.
TEST(SearchScraper, KeepsOnlyThePagerLinksThePageBarShows)
{
    // "Prev" takes index 0, so the link for page i sits at index i. That is why index 7 is
    // expected to hold label "7" and query "p=7".
    std::string links = "<a href=\"/results?p=0\"><span>Prev</span></a>";
    for (int i = 1; i < 200'000; ++i)
        links += "<a href=\"/results?p=" + std::to_string(i) + "\"><span>" + std::to_string(i) + "</span></a>";
    TSearchRun run(SearchPage(VideoResult("a"), "<div class=\"search-pager\">" + links + "</div>"));
    ASSERT_EQ(run.Run(), TScrapeOutcome::Completed);
    // The limit applies to the stored links, not just to what is drawn, so a huge pager cannot
    // fill the record.
    ASSERT_EQ(run.Page.PagerCount, MaxPagerLinks);
    ASSERT_EQ(run.Page.PagerLinks.size(), size_t(MaxPagerLinks));
    EXPECT_EQ(run.Page.PagerLinks[0].Label, "<");
    EXPECT_EQ(run.Page.PagerLinks[7].Label, "7");
    EXPECT_EQ(run.Page.PagerLinks[7].Query, "p=7");
    EXPECT_EQ(run.Page.ItemCount, 1);
}

TEST(SearchScraper, StopBetweenTwoResultsKeepsTheFirst)
{
    TSearchRun run(SearchPage(VideoResult("a") + VideoResult("b"),
                              "<div class=\"search-pager\"><a href=\"/results?p=2\"><span>2</span></a></div>"));
    // The stop is raised while the first thumbnail is being queued, so the next check sees it. By
    // then result "a" is fully written, and neither "b" nor the pager has been started.
    run.Source.OnThumbnail = [&] { run.Stop.Requested = true; };
    EXPECT_EQ(run.Run(), TScrapeOutcome::Stopped);
    ASSERT_EQ(run.Page.ItemCount, 1);
    ASSERT_EQ(run.Page.Items.size(), 1u);
    EXPECT_EQ(run.Page.Items[0].Code, "a");
    EXPECT_EQ(run.Page.Items[0].Title, "About a");
    EXPECT_TRUE(run.Page.PagerLinks.empty());
    // A stopped scrape must return without waiting for the thumbnails it has queued.
    EXPECT_EQ(run.Source.FinishCalls, 0);
    EXPECT_FALSE(run.Page.Done.load());
}

TEST(SearchScraper, EveryStopCheckEndsTheLoadWithWhatWasWritten)
{
    // A stop at any check ends the scrape at once; the record then holds a consistent
    // beginning of what the whole scrape writes.
    const std::string body = ReadFixture("search-kinds.html");
    TSearchRun whole(body);
    ASSERT_EQ(whole.Run(), TScrapeOutcome::Completed);
    // The whole run tells how many checks there are; the loop then stops at each of them in turn,
    // from the first to the last.
    const int checks = whole.Stop.Calls;
    // Guards the loop below: with few checks it would prove little, and a long stretch of work
    // without one would make a stop slow.
    ASSERT_GT(checks, 40);
    for (int stopAt = 1; stopAt <= checks; ++stopAt) {
        TSearchRun run(body);
        run.Stop.StopAt = stopAt;
        ASSERT_EQ(run.Run(), TScrapeOutcome::Stopped) << stopAt;
        EXPECT_EQ(run.Stop.Calls, stopAt) << "no work after the stop was seen";
        EXPECT_EQ(run.Page.ItemCount, int32_t(run.Page.Items.size())) << stopAt;
        EXPECT_EQ(run.Page.PagerCount, int32_t(run.Page.PagerLinks.size())) << stopAt;
        // The loop indexes both vectors, so the stopped run must not hold more items than the
        // whole one.
        ASSERT_LE(run.Page.Items.size(), whole.Page.Items.size());
        // The last item is left out because a stop may find it half filled. Writing i + 1 < size
        // also copes with an empty vector, where the unsigned size() - 1 would wrap around.
        for (size_t i = 0; i + 1 < run.Page.Items.size(); ++i)
            EXPECT_EQ(Describe(run.Page.Items[i]), Describe(whole.Page.Items[i])) << stopAt;
        EXPECT_EQ(run.Source.FinishCalls, 0);
    }
    // A stop that ends the wait for the thumbnails is a stop too.
    TSearchRun run(body);
    // Here no check asks for a stop; the false result of FinishThumbnails alone turns the outcome
    // into Stopped, with all items already in place.
    run.Source.FinishResult = false;
    EXPECT_EQ(run.Run(), TScrapeOutcome::Stopped);
    EXPECT_EQ(run.Page.ItemCount, whole.Page.ItemCount);
}

TEST(SearchScraper, FailsWithoutAClosedResultsList)
{
    const std::string title = "<title>t</title>";
    // In order: a list of another class, an opening tag without its ">", a section that is not
    // closed, and a nested list. Each has a watch link or a section start, so a scraper that
    // settled for those would wrongly complete.
    const std::string bodies[] = {
        title + "<ol class=\"results\"><li>" + VideoResult("a") + "</ol>",
        title + "<ol class=\"item-section\"",
        title + "<ol class=\"item-section\">" + VideoResult("a"),
        // The nested list takes the only "</ol>".
        title + "<ol class=\"item-section\">" + VideoResult("a") + "<ol><li>x</li></ol>",
    };
    for (const std::string& body : bodies) {
        TSearchRun run(body);
        EXPECT_EQ(run.Run(), TScrapeOutcome::Failed) << body;
        // The title is read before the section is looked for, so it is set even though the load
        // fails.
        EXPECT_EQ(run.Page.Title, "t");
        // The section's end has to be found before any result is taken, or "a" would be in the
        // record.
        EXPECT_EQ(run.Page.ItemCount, 0);
    }
    // The section ends at its own "</ol>", past nested lists: results after a nested list
    // still count, results after the section do not.
    TSearchRun run("<ol class=\"item-section\">" + VideoResult("a", "<ol><li>x</li></ol>") + VideoResult("b")
                   + "</ol>" + VideoResult("outside"));
    ASSERT_EQ(run.Run(), TScrapeOutcome::Completed);
    EXPECT_EQ(Codes(run.Page.Items), (std::vector<std::string>{"a", "b"}));
    // This page has no title tag, which gives the fixed title instead.
    EXPECT_EQ(run.Page.Title, "YT SEARCH");
}

TEST(SearchScraper, AnUnclosedResultFailsAndKeepsTheResultsBeforeIt)
{
    // The section itself is closed by SearchPage, so it is the third result that fails the load.
    // It has a watch link but no "</li>", and it must not appear among the items.
    TSearchRun run(SearchPage(VideoResult("a") + VideoResult("b") + "<li><a href=\"/watch?v=c\">never closed"));
    EXPECT_EQ(run.Run(), TScrapeOutcome::Failed);
    EXPECT_EQ(Codes(run.Page.Items), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(run.Page.Title, "found - YouTube");
    // A failure during the results ends the load before the wait, though two thumbnails were
    // queued.
    EXPECT_EQ(run.Source.FinishCalls, 0);
}

TEST(SearchScraper, AddsANavigationStepWhateverTheStatus)
{
    // An HTTP error and a negative status both count as no page; only the outcome differs from the
    // 200 case, not the navigation.
    for (const int status : {200, 404, -5}) {
        TSearchRun run(SearchPage(VideoResult("a")), status);
        run.Page.NavPos = 1;
        // Each step is a target, a scroll position and whether it is a video. From position 1 the
        // new step goes to index 2, so "fourth" at index 3 is cut off, and the 7 of "third" must
        // survive while its video flag must not.
        run.Page.NavSteps = {{"first", 3, false}, {"second", 5, true}, {"third", 7, true}, {"fourth", 9, false}};
        run.Run();
        EXPECT_EQ(run.Outcome, status == 200 ? TScrapeOutcome::Completed : TScrapeOutcome::Failed);
        ASSERT_EQ(run.Source.PageRequests.size(), 1u);
        EXPECT_EQ(run.Source.PageRequests[0].URL, SearchURL);
        EXPECT_FALSE(run.Source.PageRequests[0].Refresh);
        // Cut after the new step, which takes the place of "third" and keeps its scroll position.
        EXPECT_EQ(run.Page.NavPos, 2);
        ASSERT_EQ(run.Page.NavSteps.size(), 3u);
        EXPECT_EQ(run.Page.NavSteps[1].Target, "second");
        EXPECT_EQ(run.Page.NavSteps[2].Target, SearchURL);
        EXPECT_FALSE(run.Page.NavSteps[2].IsVideo);
        EXPECT_EQ(run.Page.NavSteps[2].ScrollPos, 7);
    }
    // A fresh tab gets its first step.
    TSearchRun fresh(SearchPage(VideoResult("a")), 500);
    EXPECT_EQ(fresh.Run(), TScrapeOutcome::Failed);
    // The position of a fresh tab is -1, so the same advance by one gives index 0.
    EXPECT_EQ(fresh.Page.NavPos, 0);
    ASSERT_EQ(fresh.Page.NavSteps.size(), 1u);
    EXPECT_EQ(fresh.Page.NavSteps[0].Target, SearchURL);
    EXPECT_EQ(fresh.Page.Title, "") << "the title is not touched before the page is there";
}

// With the second flag set, the address to fetch comes from the step at NavPos. The load's own
// target is still what the record keeps as SearchURL, so the two differ on purpose here.
TEST(SearchScraper, AReplayFetchesTheStepsTargetAndAddsNoStep)
{
    for (const bool refresh : {false, true}) {
        TSearchRun run(SearchPage(VideoResult("a")));
        run.Page.NavPos = 0;
        run.Page.NavSteps = {{"https://site/results?q=old", 4, false}, {"video", 0, true}};
        ASSERT_EQ(run.Run({"https://site/results?q=other", true, refresh}), TScrapeOutcome::Completed);
        ASSERT_EQ(run.Source.PageRequests.size(), 1u);
        EXPECT_EQ(run.Source.PageRequests[0].URL, "https://site/results?q=old");
        EXPECT_EQ(run.Source.PageRequests[0].Refresh, refresh);
        // The refresh flag has to reach the thumbnails as well as the page request.
        EXPECT_EQ(run.Source.Thumbnails.at(0).Refresh, refresh);
        EXPECT_EQ(run.Page.NavPos, 0);
        EXPECT_EQ(run.Page.NavSteps.size(), 2u);
        EXPECT_EQ(run.Page.SearchURL, "https://site/results?q=other");
    }
    // No step at NavPos: the load's own target.
    TSearchRun run(SearchPage(VideoResult("a")));
    // Position 3 with no steps at all is out of range; it must be noticed before the step is read.
    run.Page.NavPos = 3;
    run.Run({SearchURL, true, false});
    ASSERT_EQ(run.Source.PageRequests.size(), 1u);
    EXPECT_EQ(run.Source.PageRequests[0].URL, SearchURL);
    // Falling back to the own target does not turn the replay into a new step.
    EXPECT_TRUE(run.Page.NavSteps.empty());
}

// The page has no results section, so both statuses fail. With 404 the load ends before any markup
// is read, which shows that the clearing does not depend on the page's arrival.
TEST(SearchScraper, ClearsWhatAnEarlierLoadLeftInTheRecord)
{
    for (const int status : {200, 404}) {
        TSearchRun run("<title>t</title>no results here", status);
        TTabPage& page = run.Page;
        page.IsWatchPage = true;
        page.HasList = true;
        page.ListTitle = "list";
        page.Description = "words";
        page.VideoCode = "abc";
        page.VideoTitle = "video";
        // Counts and vectors are filled in pairs, as a real earlier load would leave them, and
        // must be emptied in pairs too.
        page.ItemCount = 1;
        page.Items.resize(1);
        page.PagerCount = 1;
        page.PagerLinks.resize(1);
        page.ListMembers.resize(2);
        EXPECT_EQ(run.Run(), TScrapeOutcome::Failed);
        EXPECT_FALSE(page.IsWatchPage);
        EXPECT_FALSE(page.HasList);
        EXPECT_EQ(page.ListTitle, "");
        EXPECT_EQ(page.Description, "");
        EXPECT_EQ(page.ItemCount, 0);
        EXPECT_TRUE(page.Items.empty());
        EXPECT_EQ(page.PagerCount, 0);
        EXPECT_TRUE(page.PagerLinks.empty());
        EXPECT_TRUE(page.ListMembers.empty());
        EXPECT_EQ(page.SearchURL, SearchURL);
        // The code of the earlier video is left alone, unlike the list and description fields.
        EXPECT_EQ(page.VideoCode, "abc");
        // The titles are set only once the page has come.
        EXPECT_EQ(page.VideoTitle, status == 200 ? "" : "video");
    }
}

// Pages of markers that never close, or close in ways that make naive code search the same
// bytes over and over. The work is counted in bytes looked at, so a slow machine cannot
// fail the test and quadratic code cannot pass it.
TEST(SearchScraper, WorkStaysLinearInThePageSize)
{
    // 4 MiB. With "<li>" repeated that is about a million markers; searching from each to the end
    // of the text would look at some two million million bytes, while the limit below is about 168
    // million.
    const size_t size = 4 << 20;
    const std::string section = "<ol class=\"item-section\">";
    // The cases cover the section, its items, entity decoding, the pager and skipped results. The
    // outcome is not checked, as several of these pages are meant to fail.
    const std::string bodies[] = {
        section + Repeated("<li>", size),
        section + Repeated("<li", size) + "</ol>",
        section + Repeated("<li>", size) + "</li></ol>",
        section + "<li>" + Repeated("<li></li>", size) + "</li></ol>",
        section + Repeated("<li>x</li>", size) + "</ol>",
        section + Repeated("<ol>", size),
        section + Repeated("<ol></ol>", size),
        section + Repeated("<ol>", size) + "</ol>",
        "<title>" + Repeated("&", size) + "</title>" + section + "</ol>",
        "<title>" + Repeated("&#", size) + ";</title>" + section + "</ol>",
        section + "<li><a href=\"/watch?v=" + Repeated("&amp", size) + "\" title=\"" + Repeated("&", size) + "\"></li></ol>",
        section + "</ol><div class=\"search-pager\">" + Repeated("<a ", size) + "</div>",
        section + "</ol><div class=\"search-pager\">" + Repeated("<a <span>", size) + "</a></div>",
        section + "</ol><div class=\"search-pager\">" + Repeated("<a href=\"/results?&&&\"></a>", size) + "</div>",
        section + Repeated("<li><div class=\"yt-lockup-channel\"></div></li>", size) + "</ol>",
        section + Repeated(VideoResult("v"), size) + "</ol>",
    };
    for (const std::string& body : bodies) {
        // Set up by hand instead of through TSearchRun, because the counting variant takes one
        // argument more than that template accepts.
        TTabPage page;
        MakeFreshTab(page);
        TScrapeTestSource source(body);
        size_t examined = 0;
        ScrapeSearchPageCounted(page, {SearchURL, false, false}, source, [] { return false; }, examined);
        // The limit grows with the body, so the cases built from two repeated texts get a larger
        // one. Just the first 80 bytes are printed, since a failure would otherwise dump
        // megabytes.
        EXPECT_LT(examined, 40 * body.size()) << body.substr(0, 80);
    }
}

} // namespace
