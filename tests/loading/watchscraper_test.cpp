/*
 * Runs ScrapeWatchPage over a fixture and hand-built pages and compares the tab record with fixed
 * expectations. RelatedItem and WatchPage build markup, TWatchRun hands it to the scraper as the
 * source's answer, and the checks read the record, the logged requests and thumbnails, and the
 * number of stop checks. Some runs first write values such as "earlier" into the record, so that a
 * field which must be cleared cannot pass by having been empty from the start. CutBadges is also
 * compared with a slow reference, and the last tests stop a load at each of its checks and bound
 * the bytes it examines.
 */
#include "loading/watchscraper.h"

#include "foundation/siteaddresses.h"

#include "loading/scrapefields.h"
#include "scrapetestsource.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::string_view BadgeOpen = "<li class=\"yt-badge-item\">";

// The inner markup goes inside the link and before the view count, so nested tags put there come
// between an item's start and its views.
std::string RelatedItem(const std::string& code, const std::string& inner = {})
{
    return "<li class=\"video-list-item related-list-item\"><a href=\"/watch?v=" + code + "\" title=\"About " + code
        + "\">" + inner + "<span class=\"stat view-count\">" + code + " views</span></a></li>\n";
}

// The eow-title span is what lets a load complete; without that marker the scraper reports
// failure. The extra markup stands ahead of the related list, so badges or members placed there
// are met first.
std::string WatchPage(const std::string& related, const std::string& extra = {})
{
    return "<html><head><title>A video - YouTube</title></head><body>"
           "<span id=\"eow-title\" class=\"watch-title\" title=\"A video\">A video</span>"
        + extra + "<ul class=\"video-list\">" + related + "</ul></body></html>";
}

// The second using is needed because the Run declared here would otherwise hide the base's Run,
// which takes a whole TLoadInput. The short form stands for a plain load: no replay of a history
// step and no refresh.
struct TWatchRun : TScrapeRun<ScrapeWatchPage> {
    using TScrapeRun::TScrapeRun;
    using TScrapeRun::Run;
    TScrapeOutcome Run(const std::string& code = "abc") { return Run(TLoadInput{code, false, false}); }
};

std::vector<std::string> Described(const std::vector<TResultItem>& items)
{
    std::vector<std::string> lines;
    for (const TResultItem& item : items)
        lines.push_back(Describe(item));
    return lines;
}

const std::vector<std::string> FixtureRelated = {
    // Badges cut out of the view count; the text after them (the thumbnail) still belongs to
    // the item.
    "Code=rel1 | Title=First & related | Channel=Uploader One | Age= | Views=1,000 views | Snippet="
    " | ThumbURL=https://i.ytimg.com/vi/rel1/hqdefault.jpg | Duration=3:21 | VideoCount= | IsList=0",
    // A list among the related videos, with one nested menu item.
    "Code=mix1&list=RDmix1&start_radio=1 | Title=Mix - napping | Channel=YouTube | Age= | Views= | Snippet="
    " | ThumbURL=https://i.ytimg.com/vi/mix1/hqdefault.jpg | Duration= | VideoCount=50+ videos | IsList=1",
    "Code=rel3 | Title=Third related | Channel=Uploader Three | Age= | Views=7 views | Snippet="
    " | ThumbURL=https://i.ytimg.com/vi/rel3/default.jpg | Duration=10:00 | VideoCount= | IsList=0",
};

TEST(WatchScraper, ReadsTitlesDescriptionRelatedVideosAndTheList)
{
    TWatchRun run(ReadFixture("watch-in-list.html"));
    const std::string code = "nap1&list=PLnap";
    ASSERT_EQ(run.Run(code), TScrapeOutcome::Completed);
    const TTabPage& page = run.Page;

    ASSERT_EQ(run.Source.PageRequests.size(), 1u);
    EXPECT_EQ(run.Source.PageRequests[0].URL, WatchPageURL(code));
    EXPECT_FALSE(run.Source.PageRequests[0].Refresh);

    EXPECT_TRUE(page.IsWatchPage);
    EXPECT_EQ(page.VideoCode, code);
    EXPECT_EQ(page.Title, "Purring & napping - YouTube");
    EXPECT_EQ(page.VideoTitle, "Purring & napping");
    EXPECT_EQ(page.Description, "Line one\nLine two\nLine three x.example &amp; more\n");

    // The advert without a watch link is no related video.
    EXPECT_EQ(Described(page.Items), FixtureRelated);
    EXPECT_EQ(page.ItemCount, 3);
    ASSERT_EQ(run.Source.Thumbnails.size(), 3u);
    EXPECT_EQ(run.Source.Thumbnails[1].Code, "mix1&list=RDmix1&start_radio=1");
    EXPECT_EQ(run.Source.Thumbnails[1].URL, "https://i.ytimg.com/vi/mix1/hqdefault.jpg");
    // Finishing is asked for once, on the way to Completed. Failed loads and those ended by a stop
    // check must leave this count at 0.
    EXPECT_EQ(run.Source.FinishCalls, 1);

    EXPECT_TRUE(page.HasList);
    EXPECT_EQ(page.ListTitle, "Nap & purr mix");
    ASSERT_EQ(page.ListMembers.size(), 3u);
    EXPECT_EQ(page.ListMembers[0].Code, "nap1&list=PLnap&index=1");
    EXPECT_EQ(page.ListMembers[0].Title, "Purring & napping");
    EXPECT_EQ(page.ListMembers[0].Uploader, "by Cat Lover");
    // A deleted video has no watch link but is a member all the same.
    EXPECT_EQ(page.ListMembers[1].Code, "");
    EXPECT_EQ(page.ListMembers[1].Title, "[Deleted video]");
    EXPECT_EQ(page.ListMembers[1].Uploader, "");
    EXPECT_EQ(page.ListMembers[2].Code, "nap3&list=PLnap&index=3");
    EXPECT_EQ(page.ListMembers[2].Title, "Third nap");
    EXPECT_EQ(page.ListMembers[2].Uploader, "dogfan");
    EXPECT_EQ(page.PagerCount, 0);
    // A completed scrape leaves Done unset, so code that waits for Done cannot rely on the scraper
    // alone to set it.
    EXPECT_FALSE(page.Done.load());
    EXPECT_FALSE(page.Failed);
}

TEST(WatchScraper, ABareCodeLeavesTheListEmptyWhateverThePageHolds)
{
    // Only a parameter named exactly "list" makes a list load: "index=1" is another parameter, and
    // "lists=PLnap" merely begins with the same letters.
    for (const std::string code : {"nap1", "nap1&index=1", "nap1&lists=PLnap"}) {
        TWatchRun run(ReadFixture("watch-in-list.html"));
        run.Page.ListTitle = "earlier";
        run.Page.ListMembers.resize(4);
        ASSERT_EQ(run.Run(code), TScrapeOutcome::Completed);
        EXPECT_FALSE(run.Page.HasList) << code;
        EXPECT_EQ(run.Page.ListTitle, "") << code;
        EXPECT_TRUE(run.Page.ListMembers.empty()) << code;
        EXPECT_EQ(Described(run.Page.Items), FixtureRelated) << code;
    }
}

TEST(WatchScraper, BadgesAreCutOutBeforeTheRelatedVideosAreRead)
{
    // Two badges inside an item would take it past its own end, a third between items would
    // be taken for the end of the item before it.
    const std::string badge = "<li class=\"yt-badge-item\"><span class=\"yt-badge\">New</span></li>";
    const std::string withBadges = WatchPage(RelatedItem("a", "<ul>" + badge + badge + "</ul>") + badge
                                             + RelatedItem("b", "<ul><li>menu</li></ul>") + RelatedItem("c"));
    const std::string without = WatchPage(RelatedItem("a", "<ul></ul>") + RelatedItem("b", "<ul><li>menu</li></ul>")
                                          + RelatedItem("c"));
    TWatchRun badged(withBadges);
    TWatchRun plain(without);
    ASSERT_EQ(badged.Run(), TScrapeOutcome::Completed);
    ASSERT_EQ(plain.Run(), TScrapeOutcome::Completed);
    EXPECT_EQ(Codes(badged.Page.Items), (std::vector<std::string>{"a", "b", "c"}));
    // Comparing the described lines covers titles, views and thumbnails as well as codes, so a
    // badge that shifted the end of an item would show even where the codes still agree.
    EXPECT_EQ(Described(badged.Page.Items), Described(plain.Page.Items));
    EXPECT_EQ(badged.Page.Items[0].Views, "a views");
}

// The plain definition that CutBadges must match: cut the first closed badge, then search again
// from the very start, since a cut can join the text on both sides into a new marker. A marker
// with no "</li>" after it stays in the text.
std::string CutBadgesByRepeatedSearch(std::string body)
{
    for (;;) {
        const TSpan span = FindBetween(body, BadgeOpen, "</li>");
        if (!span.found)
            return body;
        // The span's start counts from 1 and points just past the 26-byte marker; the 5 added
        // below covers "</li>". For "a", a badge holding "1", then "b", start is 28, so from is 28
        // - 1 - 26 = 1 and to is 27 + 1 + 5 = 33, which leaves "ab".
        const size_t from = size_t(span.start - 1) - BadgeOpen.size();
        const size_t to = size_t(span.start - 1 + span.length) + 5;
        body.erase(from, to - from);
    }
}

TEST(WatchScraper, CuttingBadgesInOnePassEqualsCuttingThemOneByOne)
{
    const std::string cases[] = {
        "", "x", std::string(BadgeOpen) + "New</li>rest", std::string(BadgeOpen) + "never closed",
        "a" + std::string(BadgeOpen) + "1</li>b" + std::string(BadgeOpen) + "2</li>c",
        // The cut joins "<li class=\"yt-ba" and "dge-item\">" into a new badge.
        "<li class=\"yt-ba" + std::string(BadgeOpen) + "x</li>dge-item\">y</li>rest",
        // ... twice over, and with a closing tag that only the join brings in reach.
        "<li class=\"yt-<li class=\"yt-ba" + std::string(BadgeOpen) + "x</li>dge-item\">" + std::string(BadgeOpen)
            + "y</li>ba" + std::string(BadgeOpen) + "</li>dge-item\">z</li>end",
    };
    for (const std::string& body : cases) {
        std::string out;
        size_t examined = 0;
        ASSERT_TRUE(CutBadges(body, out, examined, nullptr));
        EXPECT_EQ(out, CutBadgesByRepeatedSearch(body)) << body;
    }
    // Checks the reference itself against a known answer. The first cut removes the inner badge
    // with "x" and joins the halves into a marker followed by "y</li>rest"; the second cut leaves
    // "rest".
    EXPECT_EQ(CutBadgesByRepeatedSearch(cases[5]), "rest");

    // Pieces of markers in every order.
    const std::string pieces[] = {std::string(BadgeOpen), "</li>", "<li class=\"yt-", "ba", "dge-item\">",
                                  "<li class=\"yt-badge-", "item\">", "</l", "i>", "<", "x"};
    // The fixed seed gives the same 20,000 bodies on every run, so a mismatch can be repeated. A
    // body has 0 to 13 pieces, and the empty one is a valid case.
    std::mt19937 random(20240517);
    for (int round = 0; round < 20000; ++round) {
        std::string body;
        const int count = int(random() % 14);
        for (int i = 0; i < count; ++i)
            body += pieces[random() % std::size(pieces)];
        std::string out;
        size_t examined = 0;
        ASSERT_TRUE(CutBadges(body, out, examined, nullptr));
        ASSERT_EQ(out, CutBadgesByRepeatedSearch(body)) << body;
    }
}

TEST(WatchScraper, KeepsTwentyOfThirtyRelatedVideosAndAllThirtyListMembers)
{
    std::string related;
    std::string members;
    for (int i = 1; i <= 30; ++i) {
        related += RelatedItem("r" + std::to_string(i));
        // The members carry "&amp;" in their links, while the codes expected below hold a bare
        // "&": the link is decoded before the code is taken from it.
        members += "<li class=\"yt-uix-scroller-scroll-unit\"><a href=\"/watch?v=m" + std::to_string(i)
            + "&amp;list=PL\"></a></li>";
    }
    TWatchRun run(WatchPage(related, members));
    ASSERT_EQ(run.Run("m1&list=PL"), TScrapeOutcome::Completed);
    ASSERT_EQ(run.Page.ItemCount, 20);
    EXPECT_EQ(run.Page.Items.size(), 20u);
    // The twenty kept are the first in page order, and thumbnails are asked for only for those.
    // The limit on related videos does not touch the list members.
    EXPECT_EQ(run.Page.Items[19].Code, "r20");
    EXPECT_EQ(run.Source.Thumbnails.size(), 20u);
    ASSERT_EQ(run.Page.ListMembers.size(), 30u);
    EXPECT_EQ(run.Page.ListMembers[29].Code, "m30&list=PL");
}

// A small answer can hold hundreds of thousands of members (a 98 KB compressed page gave
// 780,312); the first ones are kept, and the scan ends there.
TEST(WatchScraper, KeepsTheFirstListMembersUpToTheLimit)
{
    std::string members;
    // Offering 1000 more than the limit makes the cut visible. Members count from m0, so the last
    // one kept is numbered MaxListMembers - 1.
    const size_t offered = MaxListMembers + 1000;
    for (size_t i = 0; i < offered; ++i)
        members += "<li class=\"yt-uix-scroller-scroll-unit\"><a href=\"/watch?v=m" + std::to_string(i)
            + "&amp;list=PL\"></a></li>";
    TWatchRun run(WatchPage(RelatedItem("r1"), members));
    ASSERT_EQ(run.Run("m1&list=PL"), TScrapeOutcome::Completed);
    ASSERT_EQ(run.Page.ListMembers.size(), MaxListMembers);
    EXPECT_EQ(run.Page.ListMembers.front().Code, "m0&list=PL");
    EXPECT_EQ(run.Page.ListMembers.back().Code, "m" + std::to_string(MaxListMembers - 1) + "&list=PL");
    // The related item stands after all the members in the page, so reaching the member limit must
    // end only the member scan and not the rest of the load.
    EXPECT_EQ(run.Page.ItemCount, 1);
}

TEST(WatchScraper, RelatedItemBoundaries)
{
    const struct {
        std::string related;
        std::vector<std::string> codes;
    } cases[] = {
        // The last item is not closed: the list ends with the items before it.
        {RelatedItem("a") + RelatedItem("b") + "<li class=\"video-list-item\"><a href=\"/watch?v=c\">", {"a", "b"}},
        // One nested item is passed over ...
        {RelatedItem("a", "<ul><li>x</li></ul>") + RelatedItem("b"), {"a", "b"}},
        // ... and so is the first of two: the item then ends at the second nested "</li>", and
        // the rest of it holds no new item.
        {RelatedItem("a", "<ul><li>x</li><li>y</li></ul>") + RelatedItem("b"), {"a", "b"}},
        // A nested item with no "</li>" after it ends the related list.
        {RelatedItem("a") + "<li class=\"video-list-item\"><a href=\"/watch?v=b\"><li>x</li>", {"a"}},
        // Items without a watch link, or of another class, are not counted.
        {"<li class=\"video-list-item\"><a href=\"/channel/x\"></a></li>" + RelatedItem("a")
             + "<li class=\"channel-list-item\"><a href=\"/watch?v=z\"></a></li>",
         {"a"}},
    };
    for (const auto& c : cases) {
        TWatchRun run(WatchPage(c.related));
        ASSERT_EQ(run.Run(), TScrapeOutcome::Completed) << c.related;
        // Only codes are compared, because an item that ends early at a nested "</li>" has its
        // view count beyond that end.
        EXPECT_EQ(Codes(run.Page.Items), c.codes) << c.related;
    }
}

// Only "<br />", in any mix of case, becomes a line break; "<br/>" and "<br>" are dropped like
// other tags, so "one<br/>two<br>three" gives "onetwothree". Entities stay as written, unlike in
// the titles. The text runs to the first "</p>", and without one the description is empty.
TEST(WatchScraper, Description)
{
    const struct {
        std::string markup, description;
    } cases[] = {
        {"<p id=\"eow-description\" class=\"\" >a<br />b<BR />c<bR />d</p>", "a\nb\nc\nd"},
        {"<p id=\"eow-description\">one<br/>two<br>three &amp; <b>x</b></p>", "onetwothree &amp; x"},
        {"<p id=\"eow-description\">1 > 0<br /></p><p>next</p>", "1 > 0\n"},
        {"<p id=\"eow-description\">no end<br />", ""},
        {"<p id=\"eow-description\"", ""},
        {"<p id=\"description\">other</p>", ""},
    };
    for (const auto& c : cases) {
        TWatchRun run(WatchPage({}, c.markup));
        run.Page.Description = "earlier";
        ASSERT_EQ(run.Run(), TScrapeOutcome::Completed) << c.markup;
        EXPECT_EQ(run.Page.Description, c.description) << c.markup;
    }
}

// Both titles have their entities decoded, and the video title is trimmed too: "\n  V &amp; W \n"
// becomes "V & W". A page with no title element ends up as "YT VIDEO". The last two rows still
// complete because the text eow-title occurs in them, though no video title can be read.
TEST(WatchScraper, Titles)
{
    const struct {
        std::string body, title, videoTitle;
    } cases[] = {
        {"<title>T &amp; U</title><span id=\"eow-title\" title=\"x\">\n  V &amp; W \n</span>", "T & U", "V & W"},
        {"<span id=\"eow-title\" dir=\"ltr\">V</span>", "YT VIDEO", "V"},
        // The title element is there but not closed.
        {"<title>T</title><span id=\"eow-title\" dir=\"ltr\">V", "T", ""},
        {"<title>T</title><div class=\"eow-title\">V</div>", "T", ""},
    };
    for (const auto& c : cases) {
        TWatchRun run(c.body);
        run.Page.VideoTitle = "earlier";
        ASSERT_EQ(run.Run(), TScrapeOutcome::Completed) << c.body;
        EXPECT_EQ(run.Page.Title, c.title) << c.body;
        EXPECT_EQ(run.Page.VideoTitle, c.videoTitle) << c.body;
    }
}

TEST(WatchScraper, FailsWithoutTheTitleMarkerOrWithAnotherStatus)
{
    const struct {
        std::string body;
        int status;
    } cases[] = {
        {"<title>T</title>" + RelatedItem("a"), 200},
        {WatchPage(RelatedItem("a")), 404},
        {WatchPage(RelatedItem("a")), -5},
    };
    for (const auto& c : cases) {
        TWatchRun run(c.body, c.status);
        run.Page.NavPos = 0;
        // The tab stands on the first of two steps. A new load drops what lies ahead, here
        // "later", and appends its own target, so there are still two steps and the position moves
        // from 0 to 1.
        run.Page.NavSteps = {{"https://site/results?q=x", 2, false}, {"later", 0, true}};
        run.Page.SearchURL = "https://site/results?q=x";
        EXPECT_EQ(run.Run("abc&list=PL"), TScrapeOutcome::Failed);
        EXPECT_EQ(run.Page.ItemCount, 0);
        EXPECT_TRUE(run.Page.HasList);
        EXPECT_EQ(run.Page.VideoCode, "abc&list=PL");
        EXPECT_EQ(run.Page.SearchURL, "https://site/results?q=x");
        // The step is added whatever came back.
        EXPECT_EQ(run.Page.NavPos, 1);
        ASSERT_EQ(run.Page.NavSteps.size(), 2u);
        EXPECT_EQ(run.Page.NavSteps[1].Target, "abc&list=PL");
        EXPECT_TRUE(run.Page.NavSteps[1].IsVideo);
        EXPECT_EQ(run.Source.FinishCalls, 0);
    }
}

// A replay takes its address from the step at NavPos, here "old&list=PL", while the record's code
// and HasList follow the input "abc". With NavPos at -1 there is no step to read, and the input's
// code is fetched instead.
TEST(WatchScraper, AReplayFetchesTheStepsVideoAndAddsNoStep)
{
    for (const bool refresh : {false, true}) {
        TWatchRun run(WatchPage(RelatedItem("a")));
        run.Page.NavPos = 1;
        run.Page.NavSteps = {{"https://site/results?q=x", 0, false}, {"old&list=PL", 3, true}};
        ASSERT_EQ(run.Run(TLoadInput{"abc", true, refresh}), TScrapeOutcome::Completed);
        ASSERT_EQ(run.Source.PageRequests.size(), 1u);
        EXPECT_EQ(run.Source.PageRequests[0].URL, WatchPageURL("old&list=PL"));
        EXPECT_EQ(run.Source.PageRequests[0].Refresh, refresh);
        // at() throws if no thumbnail was asked for, so the test fails cleanly where an index
        // would read past the end.
        EXPECT_EQ(run.Source.Thumbnails.at(0).Refresh, refresh);
        EXPECT_EQ(run.Page.NavPos, 1);
        EXPECT_EQ(run.Page.NavSteps.size(), 2u);
        // The record describes the load's own target.
        EXPECT_EQ(run.Page.VideoCode, "abc");
        EXPECT_FALSE(run.Page.HasList);
    }
    TWatchRun run(WatchPage(RelatedItem("a")));
    run.Page.NavPos = -1;
    run.Run(TLoadInput{"abc", true, false});
    ASSERT_EQ(run.Source.PageRequests.size(), 1u);
    EXPECT_EQ(run.Source.PageRequests[0].URL, WatchPageURL("abc"));
}

TEST(WatchScraper, EveryStopCheckEndsTheLoadWithWhatWasWritten)
{
    const std::string body = ReadFixture("watch-in-list.html");
    const TLoadInput input{"nap1&list=PLnap", false, false};
    TWatchRun whole(body);
    ASSERT_EQ(whole.Run(input), TScrapeOutcome::Completed);
    // A whole run tells how many times the stop check is asked; the loop then stops at the first,
    // the second and so on up to that number. The lower bound guards against a page so short that
    // the loop would prove little.
    const int checks = whole.Stop.Calls;
    ASSERT_GT(checks, 30);
    for (int stopAt = 1; stopAt <= checks; ++stopAt) {
        TWatchRun run(body);
        run.Stop.StopAt = stopAt;
        ASSERT_EQ(run.Run(input), TScrapeOutcome::Stopped) << stopAt;
        // Once a check has answered stop, the scraper must not ask again, so the count equals the
        // position of the stop.
        EXPECT_EQ(run.Stop.Calls, stopAt);
        EXPECT_EQ(run.Page.ItemCount, int32_t(run.Page.Items.size())) << stopAt;
        ASSERT_LE(run.Page.ListMembers.size(), whole.Page.ListMembers.size());
        // The last item may have been only partly filled when the stop came, so it is left out.
        // Writing i + 1 < size also keeps an empty list from wrapping below zero.
        for (size_t i = 0; i + 1 < run.Page.Items.size(); ++i)
            EXPECT_EQ(Describe(run.Page.Items[i]), Describe(whole.Page.Items[i])) << stopAt;
        EXPECT_EQ(run.Source.FinishCalls, 0);
    }
    TWatchRun run(body);
    // Here no check says stop, but the source refuses to finish, and that too must count as
    // Stopped and not as Completed.
    run.Source.FinishResult = false;
    EXPECT_EQ(run.Run(input), TScrapeOutcome::Stopped);
}

// As for search pages: the work is counted in bytes looked at.
TEST(WatchScraper, WorkStaysLinearInThePageSize)
{
    const size_t size = 4 << 20;
    const std::string head = "<span id=\"eow-title\">t</span>";
    const std::string badge(BadgeOpen);
    // Most bodies repeat openings, closings or near matches that tempt a scan to run to the end
    // and start over. All but the last hold the head, without which the load would fail early. In
    // the last, the copies form the marker across each seam: "eow-titl" followed by "eow-titl"
    // contains "eow-title".
    const std::string bodies[] = {
        head + Repeated(badge, size),
        head + Repeated(badge, size) + "</li>",
        head + Repeated(badge + "</li>", size),
        head + Repeated("<li class=\"yt-ba" + badge + "x</li>dge-item\">", size) + "</li>",
        head + Repeated("<li class=\"video-list-item", size),
        head + Repeated("<li class=\"video-list-item", size) + "</li>",
        head + Repeated("<li class=\"video-list-item<li", size) + "</li></li>",
        head + Repeated("<li class=\"video-list-item\"></li>", size),
        head + Repeated(RelatedItem("r"), size),
        head + Repeated("<li class=\"yt-uix-scroller-scroll-unit", size),
        head + Repeated("<li class=\"yt-uix-scroller-scroll-unit\"></li>", size),
        head + Repeated("<li class=\"yt-uix-scroller-scroll-unit\"><h4 class=\"yt-ui-ellipsis yt-ui-ellipsis-2\">&&</li>",
                      size),
        head + "<p id=\"eow-description\">" + Repeated("<br /><BR /><b", size) + "</p>",
        head + "<p id=\"eow-description\">" + Repeated("<br /", size),
        "<title>" + Repeated("&", size) + "</title>" + head,
        head + "<h3 class=\"playlist-title\">" + Repeated("&<", size) + "</h3>",
        Repeated("eow-titl", size),
    };
    for (const std::string& body : bodies) {
        TTabPage page;
        MakeFreshTab(page);
        TScrapeTestSource source(body);
        size_t examined = 0;
        // The code names a list so that the member scan runs too, and the check never stops, so
        // the full work is counted. The outcome is ignored; only the bytes examined matter.
        ScrapeWatchPageCounted(page, {"a&list=L", false, false}, source, [] { return false; }, examined);
        // The bound grows with the body: 40 looks for each byte. Searching to the end again for
        // each of n markers would cost about n times the body's size, far above that. Counting
        // bytes instead of time keeps the result the same on slow machines.
        EXPECT_LT(examined, 40 * body.size()) << body.substr(0, 100);
    }
}

} // namespace
