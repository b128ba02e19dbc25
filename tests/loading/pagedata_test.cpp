// Today's page data in small made-up pages: finding the object, fields that are missing,
// the twenty-result limit, the next batch's request, answers that are no page, and
// descriptions whose links are written out.

#include "foundation/siteaddresses.h"
#include "loading/continuation.h"
#include "loading/modernwatch.h"
#include "loading/pagedata.h"
#include "loading/pagedataitems.h"
#include "loading/refusal.h"
#include "loading/searchscraper.h"
#include "loading/tabcaption.h"
#include "loading/watchscraper.h"
#include "scrapetestsource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The default target of TRun::Search. The refusal test also expects this exact string among the
// source's forgotten addresses after a failed search.
const std::string SearchURL = "https://www.youtube.com/results?q=cats";

// Code and title are pasted into the JSON unescaped, so a caller must pass text already written as
// JSON: a lone quote in a title would break the whole object. The first thumbnail address has no
// scheme and the second does, which lets a test see both which one is picked and how it is
// completed.
std::string Video(const std::string& code, const std::string& title = "T")
{
    return "{\"videoRenderer\":{\"videoId\":\"" + code + "\",\"title\":{\"runs\":[{\"text\":\"" + title
           + "\"}]},\"lengthText\":{\"simpleText\":\"4:13\"},\"ownerText\":{\"runs\":[{\"text\":\"Owner\"}]},"
             "\"publishedTimeText\":{\"simpleText\":\"1 day ago\"},\"viewCountText\":{\"simpleText\":\"5 views\"},"
             "\"thumbnail\":{\"thumbnails\":[{\"url\":\"//i.ytimg.com/vi/"
           + code + "/a.jpg\"},{\"url\":\"https://big\"}]}}}";
}

std::string Token(const std::string& token)
{
    return "{\"continuationItemRenderer\":{\"continuationEndpoint\":{\"continuationCommand\":{\"token\":\"" + token
           + "\"}}}}";
}

// A results page's data: one section holding `items`, then `after` (e.g. a token).
std::string SearchData(const std::string& items, const std::string& after = {}, const std::string& extra = {})
{
    // `after` lands beside the section, inside the same list, and gets its comma here. `extra`
    // lands in the outermost object, behind "contents", and gets none, so a caller must begin it
    // with its own comma.
    return "{\"contents\":{\"twoColumnSearchResultsRenderer\":{\"primaryContents\":{\"sectionListRenderer\":"
           "{\"contents\":[{\"itemSectionRenderer\":{\"contents\":["
           + items + "]}}" + (after.empty() ? "" : "," + after) + "]}}}}" + extra + "}";
}

std::string InPage(const std::string& data, const std::string& marker = "var ytInitialData = ")
{
    // The client's name and version stand in a script of their own, outside the page data. Data
    // passed without this wrapper therefore names no client, and the tests of the next batch rely
    // on that difference.
    return "<!DOCTYPE html><html><head><script>ytcfg.set({\"INNERTUBE_CLIENT_NAME\":\"WEB\","
           "\"INNERTUBE_CLIENT_VERSION\":\"2.20260101.00.00\"});</script><script nonce=\"n\">\n\t\t"
           + marker + data + ";\n\t</script></head><body></body></html>";
}

// One load with its own tab and its own source. The source records what was asked of it and the
// tab keeps its steps, so a test that counts requests or steps needs a new TRun for each load.
struct TRun {
    TTabPage Page;
    TScrapeTestSource Source;
    TScrapeOutcome Outcome = TScrapeOutcome::Stopped;

    // `Source` takes over the body before the constructor's own body prepares the tab. The status
    // is 200 unless a test is about a refused or missing page.
    explicit TRun(std::string body, int status = 200) : Source(std::move(body), status) { MakeFreshTab(Page); }
    TScrapeOutcome Search(const std::string& target = SearchURL, bool replaying = false, bool refresh = false)
    {
        // A replayed search needs a step to replay, so one for the target is put in place and made
        // the current one before the scrape. The comma operator keeps both assignments under the
        // `if`; as two statements without braces, the second would run for new searches too.
        if (replaying)
            Page.NavSteps.push_back({target, 0, false}), Page.NavPos = 0;
        return Outcome = ScrapeSearchPage(Page, {target, replaying, refresh}, Source, [] { return false; });
    }
    TScrapeOutcome Watch(const std::string& code)
    {
        // The target here is the bare video code, not an address. What the source is asked for is
        // the address WatchPageURL makes of it, as the refusal test shows.
        return Outcome = ScrapeWatchPage(Page, {code, false, false}, Source, [] { return false; });
    }
};

// The end of the object has to be found by counting braces outside strings only. Stopping at the
// first "};" or "</script>" would cut the first title short, and counting the braces inside it
// would miss the real end.
TEST(PageData, TheObjectEndsAtItsMatchingBraceWhateverItsStringsHold)
{
    // A title that holds the end of a script, quotes, braces and backslashes, one of them
    // just before a closing quote.
    const std::string title = "a};</script>\\\"b\\\\\\\" {{ }";   // as JSON writes it
    // In JSON the second title is x followed by two backslashes, then the closing quote. The pair
    // is one escaped backslash, so the quote does close the string. A scan that looked only at the
    // character before the quote would run on into the rest of the data.
    const std::string data = SearchData(Video("v1", title) + "," + Video("v2", "x\\\\"));
    const struct {
        std::string name, body;
    } cases[] = {
        {"page", InPage(data)},
        {"2020 form", InPage(data, "window[\"ytInitialData\"] = ")},
        {"endpoint answer", "\n" + data + "\n"},
        // A marker that is not followed by an object is passed over.
        {"string form first", "<script>var ytInitialData = '\\x7b';</script>" + InPage(data)},
    };
    for (const auto& c : cases) {
        TRun run(c.body);
        ASSERT_EQ(run.Search(), TScrapeOutcome::Completed) << c.name;
        ASSERT_EQ(run.Page.ItemCount, 2) << c.name;
        // The escapes are undone once: \" gives a quote and \\\" gives a backslash and a quote,
        // while the braces and the script's end come through as plain text.
        EXPECT_EQ(run.Page.Items[0].Title, "a};</script>\"b\\\" {{ }") << c.name;
        EXPECT_EQ(run.Page.Items[1].Title, "x\\") << c.name;
        // The first of the two thumbnails is taken, and its address, which began with "//", is
        // given "https:".
        EXPECT_EQ(run.Page.Items[0].ThumbURL, "https://i.ytimg.com/vi/v1/a.jpg") << c.name;
    }

    // Page data beyond the stated size is not parsed.
    std::string padded = data;
    // The padding goes in just before the last closing brace, so the data stays well-formed JSON
    // and its size is the only reason to fail. The pad alone is MaxBytes long, so the whole is
    // over the limit whatever the rest measures.
    padded.insert(padded.size() - 1, ",\"pad\":\"" + std::string(TPageData::MaxBytes, 'x') + "\"");
    TRun huge(padded);
    EXPECT_EQ(huge.Search(), TScrapeOutcome::Failed);

    // Unclosed, or closed but not JSON: no page, and no crash.
    for (const std::string& broken : {InPage(data).substr(0, InPage(data).size() / 2), InPage("{\"contents\": }"),
                                      InPage("{\"a\":\"\\\"}"), std::string("{"), std::string("var ytInitialData = {")}) {
        // The inputs fail in different ways. Half a page and the lone braces never close.
        // {"contents": } closes but has no value. In {"a":"\"} the second quote of the value is
        // escaped, so the string stays open and the brace after it belongs to the string.
        TRun run(broken);
        EXPECT_EQ(run.Search(), TScrapeOutcome::Failed) << broken.substr(0, 80);
        EXPECT_EQ(run.Page.ItemCount, 0);
    }
}

// A result needs a video code; its other fields may be empty. Text in several runs is joined, so
// "B" and " live" give "B live". The short view count and the long byline stand in where the usual
// field is absent.
TEST(PageData, AMissingFieldStaysEmptyAndAResultWithoutAVideoIsNone)
{
    // An empty `described` marks an item that must give no result. In the others, a list's code
    // joins its first video and its own id, as in "d&list=PL1". The lockup whose link also carries
    // a playlist id still counts as a video, with IsList=0.
    const struct {
        std::string name, item, described;
    } cases[] = {
        {"no duration", "{\"videoRenderer\":{\"videoId\":\"a\",\"title\":{\"simpleText\":\"A\"},\"ownerText\":{\"runs\":"
                        "[{\"text\":\"O\"}]},\"viewCountText\":{\"simpleText\":\"1 view\"}}}",
         "Code=a | Title=A | Channel=O | Age= | Views=1 view | Snippet= | ThumbURL= | Duration= | VideoCount= | IsList=0"},
        {"no views, no age, live", "{\"videoRenderer\":{\"videoId\":\"b\",\"title\":{\"runs\":[{\"text\":\"B\"},{\"text\":"
                                   "\" live\"}]},\"thumbnailOverlays\":[{\"thumbnailOverlayTimeStatusRenderer\":{\"text\":"
                                   "{\"simpleText\":\"LIVE\"}}}]}}",
         "Code=b | Title=B live | Channel= | Age= | Views= | Snippet= | ThumbURL= | Duration=LIVE | VideoCount= | IsList=0"},
        {"no owner, the byline instead, older snippet",
         "{\"videoRenderer\":{\"videoId\":\"c\",\"longBylineText\":{\"simpleText\":\"By\"},\"descriptionSnippet\":{\"runs\":"
         "[{\"text\":\"S\",\"bold\":true},{\"text\":\"nip\"}]},\"shortViewCountText\":{\"simpleText\":\"2k views\"}}}",
         "Code=c | Title= | Channel=By | Age= | Views=2k views | Snippet=Snip | ThumbURL= | Duration= | VideoCount= | IsList=0"},
        {"a list without a count", "{\"playlistRenderer\":{\"playlistId\":\"PL1\",\"navigationEndpoint\":{\"watchEndpoint\":"
                                   "{\"videoId\":\"d\"}},\"title\":{\"simpleText\":\"L\"}}}",
         "Code=d&list=PL1 | Title=L | Channel= | Age= | Views= | Snippet= | ThumbURL= | Duration= | VideoCount= | IsList=1"},
        // Its link opens the list of uploaders.
        {"a byline of several uploaders",
         "{\"videoRenderer\":{\"videoId\":\"e\",\"ownerText\":{\"runs\":[{\"text\":\"A and B\",\"navigationEndpoint\":"
         "{\"showDialogCommand\":{\"panelLoadingStrategy\":{\"inlineContent\":{}}}}}]},\"lengthText\":{\"simpleText\":\"1:00\"}}}",
         "Code=e | Title= | Channel=A and B | Age= | Views= | Snippet= | ThumbURL= | Duration=1:00 | VideoCount= | IsList=0"},
        {"a video lockup named only by its link",
         "{\"lockupViewModel\":{\"contentType\":\"LOCKUP_CONTENT_TYPE_VIDEO\",\"rendererContext\":{\"commandContext\":"
         "{\"onTap\":{\"innertubeCommand\":{\"watchEndpoint\":{\"videoId\":\"w\",\"playlistId\":\"RDw\"}}}}}}}",
         "Code=w | Title= | Channel= | Age= | Views= | Snippet= | ThumbURL= | Duration= | VideoCount= | IsList=0"},
        {"a movie", "{\"movieRenderer\":{\"videoId\":\"m\",\"title\":{\"runs\":[{\"text\":\"M\"}]},\"lengthText\":"
                    "{\"simpleText\":\"2:11:40\"},\"longBylineText\":{\"runs\":[{\"text\":\"YouTube Movies\"}]}}}",
         "Code=m | Title=M | Channel=YouTube Movies | Age= | Views= | Snippet= | ThumbURL= | Duration=2:11:40 | VideoCount="
         " | IsList=0"},
        // Not results.
        {"a video without its id", "{\"videoRenderer\":{\"title\":{\"simpleText\":\"X\"}}}", ""},
        {"a list without its first video", "{\"playlistRenderer\":{\"playlistId\":\"PL2\"}}", ""},
        {"a lockup of another kind", "{\"lockupViewModel\":{\"contentId\":\"p\",\"contentType\":\"LOCKUP_CONTENT_TYPE_PODCAST\"}}", ""},
        {"a channel", "{\"channelRenderer\":{\"channelId\":\"UC\",\"title\":{\"simpleText\":\"C\"}}}", ""},
        {"an ad", "{\"adSlotRenderer\":{\"videoId\":\"ad\"}}", ""},
        {"a spelling notice", "{\"didYouMeanRenderer\":{\"correctedQuery\":{\"runs\":[{\"text\":\"x\"}]}}}", ""},
        {"no object at all", "17", ""},
    };
    for (const auto& c : cases) {
        TRun run(InPage(SearchData(c.item)));
        // An item that is passed over does not fail the page: the load completes even when its
        // only item gives nothing.
        ASSERT_EQ(run.Search(), TScrapeOutcome::Completed) << c.name;
        if (c.described.empty()) {
            EXPECT_EQ(run.Page.ItemCount, 0) << c.name;
            // A skipped item must leave no trace in the source either, so no thumbnail is asked
            // for on its behalf.
            EXPECT_TRUE(run.Source.Thumbnails.empty()) << c.name;
        } else {
            ASSERT_EQ(run.Page.ItemCount, 1) << c.name;
            EXPECT_EQ(Describe(run.Page.Items[0]), c.described) << c.name;
        }
    }
}

// Badges also carry words such as "LIVE" and "4K", so the text itself must have the form of a
// time. This is stricter than for a videoRenderer, whose overlay text "LIVE" is taken as the
// duration in the test above.
TEST(PageData, ALockupsRunningTimeIsItsFirstBadgeThatIsOne)
{
    const auto lockup = [](const std::vector<std::string>& badges) {
        std::string list;
        for (const std::string& text : badges)
            list += (list.empty() ? "" : ",") + std::string("{\"thumbnailBadgeViewModel\":{\"text\":\"") + text + "\"}}";
        // The first overlay holds no badges, so a reader that looked only at the first entry of
        // the list would find no running time.
        return "{\"contentId\":\"v\",\"contentType\":\"LOCKUP_CONTENT_TYPE_VIDEO\",\"contentImage\":{\"thumbnailViewModel\":"
               "{\"overlays\":[{\"animatedThumbnailOverlayViewModel\":{}},{\"thumbnailBottomOverlayViewModel\":{\"badges\":["
               + list + "]}}]}}}";
    };
    // The accepted times have one to four digits first, then one or two groups of exactly two
    // digits. So "1234:56:07" passes, while "12345:00" has a digit too many in front, "1:2" one
    // too few behind, and "1:02:03:04" a group too many.
    const struct {
        std::vector<std::string> badges;
        std::string duration;
    } cases[] = {
        {{"0:41"}, "0:41"},
        {{"10:17:51"}, "10:17:51"},
        {{"1234:56:07"}, "1234:56:07"},
        {{"LIVE", "3:00"}, "3:00"},
        {{"4K", "CC", "59:59"}, "59:59"},
        // Nothing that is not a running time.
        {{"LIVE"}, ""}, {{"SHORTS"}, ""}, {{"6 videos"}, ""}, {{"1,234"}, ""}, {{"1:2"}, ""}, {{"12:345"}, ""},
        {{"1:02:03:04"}, ""}, {{":41"}, ""}, {{"12345:00"}, ""}, {{"1:0a"}, ""}, {{"1.02"}, ""}, {{""}, ""}, {{}, ""},
    };
    for (const auto& c : cases) {
        TPageData data;
        // Parse is given the bare object here, with no script around it, and ReadResultItem is
        // called on the root directly. The case thus tests the reading of one item without a page,
        // a tab or a source.
        ASSERT_TRUE(data.Parse("{\"lockupViewModel\":" + lockup(c.badges) + "}"));
        TResultItem item;
        // A lockup without a running time is still a result; only its duration stays empty.
        ASSERT_TRUE(ReadResultItem(data.Root(), TResultPlace::WatchPage, item));
        // The last case has no badges at all, so the message must not reach for the first one
        // there.
        EXPECT_EQ(item.Duration, c.duration) << (c.badges.empty() ? "none" : c.badges[0]);
    }
}

// The limit counts results, not entries of the section. The shelf is one entry but adds its three
// videos where it stands: v0 to v4 make five, s0 to s2 bring it to eight, and v5 to v16 fill the
// remaining twelve.
TEST(PageData, TwentyResultsAtMostWithAShelfCountingInPlace)
{
    std::string items, shelf;
    for (int i = 0; i < 5; ++i)
        items += Video("v" + std::to_string(i)) + ",";
    for (int i = 0; i < 3; ++i)
        shelf += (i ? "," : "") + Video("s" + std::to_string(i));
    items += "{\"shelfRenderer\":{\"content\":{\"verticalListRenderer\":{\"items\":[" + shelf + "]}}}},";
    // This shelf's video does not appear among the expected codes: it neither becomes a result nor
    // uses up one of the twenty places.
    items += "{\"reelShelfRenderer\":{\"items\":[" + Video("short") + "]}},";
    // The last video gets no comma, because SearchData closes the list right behind it.
    for (int i = 5; i < 25; ++i)
        items += Video("v" + std::to_string(i)) + (i < 24 ? "," : "");
    TRun run(InPage(SearchData(items, Token("NEXT"))));
    ASSERT_EQ(run.Search(), TScrapeOutcome::Completed);
    ASSERT_EQ(run.Page.ItemCount, 20);
    EXPECT_EQ(Codes(run.Page.Items),
              (std::vector<std::string>{"v0", "v1", "v2", "v3", "v4", "s0", "s1", "s2", "v5", "v6", "v7", "v8", "v9",
                                        "v10", "v11", "v12", "v13", "v14", "v15", "v16"}));
    // One thumbnail for each result that was kept; v17 to v24, beyond the limit, cause no request.
    EXPECT_EQ(run.Source.Thumbnails.size(), 20u);
    // The token after the last section still gives the next batch.
    ASSERT_EQ(run.Page.PagerCount, 1);
    EXPECT_EQ(ContinuationOfTarget(PagerLinkURL(run.Page.PagerLinks[0].Query))->Token, "NEXT");
}

// Which layout reads the page is decided by its markup, not by whether anything was found. A
// closed results list of the older layout settles it even with no entries, and the video and token
// in the page data beside it are then ignored.
TEST(PageData, APageTheOlderLayoutReadsGivesWhatItGaveEvenWithPageDataBeside)
{
    // An empty results list of the older layout stays empty.
    const std::string older = "<title>cats - YouTube</title><ol class=\"item-section\"></ol>"
                              + InPage(SearchData(Video("v1"), Token("T")));
    TRun run(older);
    ASSERT_EQ(run.Search(), TScrapeOutcome::Completed);
    EXPECT_EQ(run.Page.ItemCount, 0);
    EXPECT_EQ(run.Page.PagerCount, 0);
    // PlainTexts tells the two layouts apart: it stays false when the older markup was read and is
    // true when the results came from page data.
    EXPECT_FALSE(run.Page.PlainTexts);
    EXPECT_EQ(run.Page.Title, "cats - YouTube");

    // An older watch page is read by its markup alone.
    TRun watch("<title>V - YouTube</title><span id=\"eow-title\" title=\"V\">V &amp; W</span>"
               + InPage("{\"contents\":{\"twoColumnWatchNextResults\":{\"secondaryResults\":{\"secondaryResults\":"
                        "{\"results\":[" + Video("r") + "]}}}}}"));
    ASSERT_EQ(watch.Watch("abc"), TScrapeOutcome::Completed);
    // The title comes from the element's text with its entity decoded, "V &amp; W" giving "V & W",
    // and not from the title attribute, which holds only "V".
    EXPECT_EQ(watch.Page.VideoTitle, "V & W");
    EXPECT_EQ(watch.Page.ItemCount, 0);
    EXPECT_FALSE(watch.Page.PlainTexts);

    // An older results list that is not closed gives way to the page data.
    TRun unclosed("<ol class=\"item-section\"><li>" + InPage(SearchData(Video("v1"))));
    ASSERT_EQ(unclosed.Search(), TScrapeOutcome::Completed);
    EXPECT_EQ(Codes(unclosed.Page.Items), std::vector<std::string>{"v1"});
    EXPECT_TRUE(unclosed.Page.PlainTexts);
}

// The token passes through three forms: JSON text in the page, a percent-encoded value in the
// target, and JSON text again in the posted body. A missing or doubled step on the way would send
// a different token from the one the page gave.
TEST(PageData, TheNextBatchIsAskedForByAPostOfItsTokenAndTheClientThePageNamed)
{
    // The token goes as the page wrote it, "%3D" and all; the target holds it encoded.
    TRun first(InPage(SearchData(Video("v1"), Token("Eg\\u0026T0k=n%3D"))));
    ASSERT_EQ(first.Search(), TScrapeOutcome::Completed);
    ASSERT_EQ(first.Page.PagerCount, 1);
    const std::string target = PagerLinkURL(first.Page.PagerLinks[0].Query);
    // Once parsed, the token is Eg&T0k=n%3D. Encoding turns "&" into %26, "=" into %3D and its own
    // "%" into %25, so the %3D it already held becomes %253D. Left alone, it would decode to "="
    // and change the token.
    EXPECT_EQ(target, SiteOrigin() + "/results?continuation=Eg%26T0k%3Dn%253D&cname=WEB&cver=2.20260101.00.00");
    EXPECT_EQ(target.find_first_of(" \n\r\t"), std::string::npos);

    // The answer is bare data that names no client, so whatever the following batch knows of the
    // client must come from this batch's target.
    TRun batch(SearchData(Video("v2"), Token("AFTER")));
    ASSERT_EQ(batch.Search(target), TScrapeOutcome::Completed);
    // A batch must go out as a post only; fetching its target as a page as well would be a second
    // request for the same step.
    EXPECT_TRUE(batch.Source.PageRequests.empty());
    ASSERT_EQ(batch.Source.Posted.size(), 1u);
    const auto& posted = batch.Source.Posted[0];
    // The posted address holds no token and is therefore the same for different batches. Keyed by
    // that address they would share one entry, so the target, which differs with the token, is the
    // key.
    EXPECT_EQ(posted.CacheKey, target);
    EXPECT_EQ(posted.Request.URL, SiteOrigin() + "/youtubei/v1/search?prettyPrint=false");
    // The encoding of the target has been undone exactly once: %253D is %3D again, and "&" and "="
    // stand as they are, since JSON does not need them escaped.
    EXPECT_EQ(posted.Request.Body, "{\"context\":{\"client\":{\"clientName\":\"WEB\",\"clientVersion\":"
                                   "\"2.20260101.00.00\"}},\"continuation\":\"Eg&T0k=n%3D\"}");
    // Quotes, backslashes and control bytes of a token are escaped; UTF-8 goes as it is.
    EXPECT_EQ(ContinuationRequestBody({"a\"b\\c\n\xC3\xA9", "WEB", "1"}),
              "{\"context\":{\"client\":{\"clientName\":\"WEB\",\"clientVersion\":\"1\"}},"
              "\"continuation\":\"a\\\"b\\\\c\\n\xC3\xA9\"}");
    EXPECT_FALSE(posted.Refresh);
    EXPECT_EQ(batch.Page.SearchURL, target);
    // A search that is not a replay adds its own step, and that step holds the batch's target, so
    // going back to it can ask for the same batch again.
    ASSERT_EQ(batch.Page.NavSteps.size(), 1u);
    EXPECT_EQ(batch.Page.NavSteps[0].Target, target);
    // The batch's own ">" goes on, asked for as the batch was.
    ASSERT_EQ(batch.Page.PagerCount, 1);
    const std::optional<TContinuation> after = ContinuationOfTarget(PagerLinkURL(batch.Page.PagerLinks[0].Query));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Token, "AFTER");
    // The version was handed on from the first target, as the batch's own answer held none.
    EXPECT_EQ(after->ClientVersion, "2.20260101.00.00");

    // A refresh of the step posts again past the cache.
    TRun refreshed(SearchData(Video("v2")));
    // Both flags are set: the step is already in the tab and is loaded again, not added.
    ASSERT_EQ(refreshed.Search(target, true, true), TScrapeOutcome::Completed);
    ASSERT_EQ(refreshed.Source.Posted.size(), 1u);
    EXPECT_TRUE(refreshed.Source.Posted[0].Refresh);

    // The answer names its client when the page does not.
    TRun endpoint(SearchData(Video("v3"), Token("X"), ",\"responseContext\":{\"serviceTrackingParams\":[{\"service\":"
                                                      "\"CSI\",\"params\":[{\"key\":\"c\",\"value\":\"WEB\"},{\"key\":"
                                                      "\"cver\",\"value\":\"2.2026\"}]}]}"));
    ASSERT_EQ(endpoint.Search(), TScrapeOutcome::Completed);
    ASSERT_EQ(endpoint.Page.PagerCount, 1);
    // There is no ytcfg here. The version comes from the "cver" entry of the answer's own tracking
    // parameters, with "c" beside it for the name.
    EXPECT_EQ(ContinuationOfTarget(PagerLinkURL(endpoint.Page.PagerLinks[0].Query))->ClientVersion, "2.2026");

    // No token, or no client to ask as: no ">".
    for (const std::string& body : {InPage(SearchData(Video("v"))), SearchData(Video("v"), Token("X")),
                                    InPage(SearchData(Video("v"), Token("")))}) {
        // The three bodies lack one thing each: the first has a client but no token, the second a
        // token but no client, the third a token that is empty. The results are still read and the
        // load completes; only the pager stays away.
        TRun none(body);
        ASSERT_EQ(none.Search(), TScrapeOutcome::Completed);
        EXPECT_EQ(none.Page.PagerCount, 0) << body.substr(0, 60);
        EXPECT_TRUE(none.Page.PagerLinks.empty());
    }

    // Targets that are no batch are fetched as pages.
    for (const std::string& other : {SearchURL, PagerLinkURL("continuation=X&cname=WEB"),
                                     PagerLinkURL("continuation=&cname=WEB&cver=1"),
                                     std::string("https://elsewhere.example/results?continuation=X&cname=WEB&cver=1")})
        EXPECT_FALSE(ContinuationOfTarget(other)) << other;
}

// The reason for a failure is told from the status, the address and the body, and it decides the
// caption. The same answers are given to a search and to a watch page, which must judge them
// alike.
TEST(PageData, AnAnswerNeitherLayoutReadsFailsIsNotKeptAndTellsARefusalApart)
{
    // `forgotten` is true for the answers with status 200: they look like success and have to be
    // dropped by name once neither layout can read them. For 429 and 404 nothing is forgotten. The
    // "cut off" body ends at 150 characters, before the page data's marker, so it is a plain
    // failure and no refusal.
    const struct {
        std::string name;
        int status;
        std::string body;
        TRefusal refusal;
        bool forgotten;
        std::string caption;
    } cases[] = {
        {"consent interstitial", 200,
         "<html><title>Before you continue to YouTube</title><form action=\"https://consent.youtube.com/save\" "
         "method=\"POST\"><input type=\"hidden\" name=\"set_ytc\" value=\"true\"></form></html>",
         TRefusal::ConsentPage, true, "Failed: consent."},
        {"sorry page", 200,
         "<html><body><div id=\"infoDiv\">Our systems have detected unusual traffic from your computer network."
         "</div><form id=\"captcha-form\" action=\"index\" method=\"post\"></form></body></html>",
         TRefusal::BotCheck, true, "Failed: bot check."},
        {"too many requests", 429, "", TRefusal::BotCheck, false, "Failed: bot check."},
        {"busy", 200, "<html><body>Our systems are busy right now.</body></html>", TRefusal::None, true,
         "Failed to load."},
        {"cut off", 200, InPage(SearchData(Video("v1"))).substr(0, 150), TRefusal::None, true, "Failed to load."},
        {"not found", 404, "", TRefusal::None, false, "Failed to load."},
    };
    for (const auto& c : cases) {
        for (const bool watch : {false, true}) {
            TRun run(c.body, c.status);
            EXPECT_EQ(watch ? run.Watch("abc") : run.Search(), TScrapeOutcome::Failed) << c.name;
            EXPECT_EQ(run.Page.Refusal, c.refusal) << c.name;
            // The watch page was asked for by its code, but what is forgotten is the full address.
            const std::string url = watch ? WatchPageURL("abc") : SearchURL;
            // The comparison covers the whole list, so forgetting an address twice, or another one
            // beside it, fails as well.
            EXPECT_EQ(run.Source.Forgotten, c.forgotten ? std::vector<std::string>{url} : std::vector<std::string>{})
                << c.name;
            // A failed load shows its reason in place of the title: "Anything" appears in none of
            // the expected captions.
            EXPECT_EQ(CaptionOfLoad(true, run.Page.Refusal, "Anything"), c.caption) << c.name;
        }
    }
    // A redirect to the consent page or the bot check tells as much.
    EXPECT_EQ(RefusalOfAnswer(302, "https://consent.youtube.com/m?continue=https%3A%2F%2Fwww.youtube.com", ""),
              TRefusal::ConsentPage);
    // The body is empty in these calls, so the address redirected to is all there is to judge by.
    // A redirect within the site itself is no refusal.
    EXPECT_EQ(RefusalOfAnswer(302, "https://www.google.com/sorry/index?continue=x", ""), TRefusal::BotCheck);
    EXPECT_EQ(RefusalOfAnswer(302, "https://www.youtube.com/", ""), TRefusal::None);
    // For a load that did not fail, the refusal passed in has no effect and the title is shown
    // without its " - YouTube" ending.
    EXPECT_EQ(CaptionOfLoad(false, TRefusal::BotCheck, "Cats - YouTube"), "Cats");
}

// The data parses well but has the shape of a search page. Valid JSON alone is therefore not
// enough for a watch load, and the search result inside it must not end up among the page's items.
TEST(PageData, WatchDataThatIsNoWatchPageFailsAndKeepsTheTitles)
{
    TRun run(InPage(SearchData(Video("v1"))));
    // Both titles are set before the load, so the checks below can tell "left alone" from
    // "cleared".
    run.Page.Title = "Earlier";
    run.Page.VideoTitle = "Earlier video";
    EXPECT_EQ(run.Watch("abc"), TScrapeOutcome::Failed);
    EXPECT_EQ(run.Page.Title, "Earlier");
    EXPECT_EQ(run.Page.VideoTitle, "Earlier video");
    EXPECT_EQ(run.Page.ItemCount, 0);
}

// Positions count UTF-16 units while the strings here are UTF-8, so byte offsets would be wrong
// after the first character outside ASCII. In the first case "a" is unit 0, the emoji units 1 and
// 2, and the line break unit 3, which puts the link at unit 4 but at byte 6.
TEST(DescriptionWithLinks, WritesEachLinkOutWholeCountingInUtf16Units)
{
    // The real address is the `q` value, percent-encoded, so the cases append it here. The
    // expected texts hold only that address, decoded; the other parameters, including a "&v=V"
    // behind it, are gone.
    const std::string redirect = "https://www.youtube.com/redirect?event=video_description&redir_token=R&q=";
    const struct {
        std::string name, content;
        // Each link gives its start, its length and its address. The last flag marks a link that
        // only names a video: its text is replaced only if it ends in "..." or an ellipsis, with
        // any no-break spaces around it set aside. So "1:23" and "a...b" stay as written, while
        // "Engin..." becomes the address. Without the flag, the text is replaced whether or not it
        // was cut.
        std::vector<TDescriptionLink> links;
        std::string expected;
    } cases[] = {
        // The emoji takes two UTF-16 units and four bytes; the link starts at unit 4.
        {"after an emoji", "a\xF0\x9F\x91\x87\n" "https://x.com/ab...\nend",
         {{4, 19, redirect + "https%3A%2F%2Fx.com%2Fabcdef%3Fa%3D1%26b%3D2&v=V"}},
         "a\xF0\x9F\x91\x87\nhttps://x.com/abcdef?a=1&b=2\nend"},
        {"a chip and a plain link", "\xC2\xA0\xC2\xA0/\xC2\xA0" "d2\xC2\xA0\xC2\xA0 and https://y.org",
         {{0, 8, redirect + "http%3A%2F%2Ftwitter.com%2FD2"}, {13, 13, "https://y.org"}},
         "http://twitter.com/D2 and https://y.org"},
        {"a blank written as +", "see L", {{4, 1, redirect + "https%3A%2F%2Fz.net%2Fa+b"}}, "see https://z.net/a b"},
        // Runs out of order, past the end or inside a character are left as written.
        {"bad runs", "\xF0\x9F\x91\x87xy", {{1, 1, "https://in.side"}, {2, 1, "https://ok"}, {1, 1, "https://back"},
                                             {3, 99, "https://past"}},
         "\xF0\x9F\x91\x87https://oky"},
        {"no links", "plain & simple", {}, "plain & simple"},
        {"a path of the site's own", "open here", {{5, 4, "/watch?v=x"}}, "open " + SiteOrigin() + "/watch?v=x"},
        // A link that only names a video is written out where it is shown cut short.
        {"a cut link to a video", "see https://www.youtube.com/watch?v=ab...!",
         {{4, 37, "https://www.youtube.com/watch?v=abcdefghijk", true}}, "see https://www.youtube.com/watch?v=abcdefghijk!"},
        {"a cut chip", "a \xC2\xA0\xC2\xA0" "Engin...\xC2\xA0\xC2\xA0 b", {{2, 12, "https://v/1", true}}, "a https://v/1 b"},
        {"an ellipsis", "Engin\xE2\x80\xA6", {{0, 6, "https://v/2", true}}, "https://v/2"},
        {"a time in the video", "at 1:23 it breaks", {{3, 4, "https://v/3", true}}, "at 1:23 it breaks"},
        {"a whole chip", "\xC2\xA0" "Engineers\xC2\xA0", {{0, 11, "https://v/4", true}}, "\xC2\xA0" "Engineers\xC2\xA0"},
        {"dots inside", "a...b", {{0, 5, "https://v/5", true}}, "a...b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescriptionWithLinks(c.content, c.links), c.expected) << c.name;
}

// Here the links come as runs of text with their endpoints, not as positions in one string, yet
// they follow the same rule: a link to a video is written out only where its text was cut short.
TEST(DescriptionWithLinks, TheOlderRunsOfAWatchAnswerWriteOutCutLinksToVideosToo)
{
    // A run without an endpoint is plain text and must come through unchanged.
    const auto run = [](const std::string& text, const std::string& endpoint = {}) {
        return "{\"text\":\"" + text + "\"" + (endpoint.empty() ? "" : ",\"navigationEndpoint\":" + endpoint) + "}";
    };
    // The runs differ in where the address comes from. The first link has only a video id, so its
    // address is built from that. "a..." has an empty watch endpoint, so the address beside it is
    // used, completed with the site's origin and keeping its "t=5s". The last is no video link, so
    // it is unwrapped from its redirect though its text is not cut.
    const std::string runs =
        run("see ") + "," + run("https://www.youtube.com/watch?v=abc...", "{\"watchEndpoint\":{\"videoId\":\"abcdefghijk\"}}")
        + "," + run(" from ") + "," + run("1:23", "{\"watchEndpoint\":{\"videoId\":\"self\",\"startTimeSeconds\":83}}") + ","
        + run(" or ") + ","
        + run("a...", "{\"commandMetadata\":{\"webCommandMetadata\":{\"url\":\"/watch?v=q&t=5s\"}},\"watchEndpoint\":{}}") + ","
        + run(" and ") + "," + run("amzn.to/x", "{\"urlEndpoint\":{\"url\":\"/redirect?q=https%3A%2F%2Famzn.to%2Fxyz&v=self\"}}");
    TRun watch("{\"contents\":{\"twoColumnWatchNextResults\":{\"results\":{\"results\":{\"contents\":["
               "{\"videoSecondaryInfoRenderer\":{\"description\":{\"runs\":[" + runs + "]}}}]}}}}}");
    // The answer holds nothing but the description, and that is enough for the watch load to
    // complete.
    ASSERT_EQ(watch.Watch("self"), TScrapeOutcome::Completed);
    EXPECT_EQ(watch.Page.Description, "see " + WatchPageURL("abcdefghijk") + " from 1:23 or " + SiteOrigin()
                                          + "/watch?v=q&t=5s and https://amzn.to/xyz");
}

} // namespace
