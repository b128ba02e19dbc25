// libFuzzer target: both page scrapers on the input as a served page (the older layout's
// markup and today's page data alike), the text routines on pieces of it, and the parts of
// today's layout that take outside input apart. Any crash, sanitizer report or broken
// invariant (a trap) is a finding.

#include "foundation/commandline.h"
#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "foundation/siteaddresses.h"
#include "foundation/textroutines.h"
#include "loading/channeladdress.h"
#include "loading/channelpage.h"
#include "loading/continuation.h"
#include "loading/feedreader.h"
#include "loading/modernwatch.h"
#include "loading/scrapefields.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"
#include "loading/whatsnewmerge.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Traps instead of using assert, so the check also runs in builds that define NDEBUG.
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Stands in for the network: each address gets the same bytes with status 200, and thumbnails are
// only counted, for CheckRecord to compare with the items found.
class TFuzzedPage final : public TFetchSource {
public:
    explicit TFuzzedPage(std::string body) : Body(std::move(body)) {}
    TFetched FetchPage(const std::string&, bool) override { return {200, Body, {}}; }
    void QueueThumbnail(const std::string&, const std::string&, bool) override { ++Queued; }
    bool FinishThumbnails() override { return true; }

    std::string Body;
    size_t Queued = 0;
};

// Checks what must hold after a scrape, whether it finished or was stopped part way.
void CheckRecord(const TTabPage& page, TScrapeOutcome outcome, const TFuzzedPage& source)
{
    // The sign is checked before the casts below, where a negative count would turn into a huge
    // one.
    Require(page.ItemCount >= 0 && page.ItemCount <= MaxResultItems);
    Require(size_t(page.ItemCount) == page.Items.size());
    Require(size_t(page.PagerCount) == page.PagerLinks.size());
    // Callers set NavPos to -1 before the scrape, so position 0 with a single step shows that it
    // entered exactly one page into the history.
    Require(page.NavPos == 0 && page.NavSteps.size() == 1);
    // A stopped scrape may have items whose thumbnails were not queued yet, so the counts are
    // compared only after a completed one.
    if (outcome == TScrapeOutcome::Completed)
        Require(source.Queued == page.Items.size());
    for (const TResultItem& item : page.Items)
        Require(item.IsList == (item.Code.find("&list=") != std::string::npos));
}

// Stops at the `stopAt`-th check (0: never).
TStopCheck StopAfter(int stopAt, int& calls)
{
    // The counter is held by reference and must outlive the returned check. With stopAt 3 the
    // first two calls answer false, the third and later ones true; with 0 the counter is not even
    // advanced.
    return [stopAt, &calls] { return stopAt > 0 && ++calls >= stopAt; };
}

// Gives each scraper a fresh page, source and counter, so stopAt counts the checks of one scrape
// and nothing carries over to the next.
void FuzzScrapers(const std::string& body, int stopAt)
{
    {
        TTabPage page;
        page.NavPos = -1;
        TFuzzedPage source(body);
        int calls = 0;
        const TScrapeOutcome outcome =
            ScrapeSearchPage(page, {"https://www.youtube.com/results?q=x", false, false}, source, StopAfter(stopAt, calls));
        CheckRecord(page, outcome, source);
        // The older layout's pager starts with a number or "<"; today's has one ">", which
        // names a batch that can be asked for.
        if (page.PlainTexts) {
            Require(page.PagerLinks.size() <= 1);
            // The link's query is turned back into an address and parsed again, which is the way a
            // batch has to survive being followed.
            for (const TPagerLink& link : page.PagerLinks)
                Require(link.Label == ">" && ContinuationOfTarget(PagerLinkURL(link.Query)).has_value());
        } else {
            Require(page.PagerLinks.empty() || page.PagerLinks[0].Label != ">");
        }
    }
    // Runs the same body once as a plain video and once as a video within a list, since the code
    // alone tells the scraper which of them was asked for.
    for (const char* code : {"c", "c&list=L"}) {
        TTabPage page;
        page.NavPos = -1;
        TFuzzedPage source(body);
        int calls = 0;
        const TScrapeOutcome outcome = ScrapeWatchPage(page, {code, false, false}, source, StopAfter(stopAt, calls));
        CheckRecord(page, outcome, source);
        // Without a list, no members or title may be left behind.
        Require(page.HasList || (page.ListMembers.empty() && page.ListTitle.empty()));
    }
    {
        // A channel page's one ">" names a target of the same channel that can be loaded.
        TTabPage page;
        page.NavPos = -1;
        TFuzzedPage source(body);
        int calls = 0;
        const std::string target = "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q/videos";
        const TScrapeOutcome outcome = ScrapeChannelPage(page, {target, false, false}, source, StopAfter(stopAt, calls));
        CheckRecord(page, outcome, source);
        Require(page.PagerLinks.size() <= 1);
        for (const TPagerLink& link : page.PagerLinks)
            Require(link.Label == ">" && ListingKindOfTarget(link.Target) == TListingKind::ChannelVideos);
    }
    // The same bytes once more as a feed; the entry limit is checked only if the reader accepts
    // them.
    TChannelFeed feed;
    if (ReadChannelFeed(body, feed))
        Require(feed.Entries.size() <= MaxFeedEntries);
}

// Cutting badges one by one from the start of the text, as the one-pass form must match.
std::string CutBadgesByRepeatedSearch(std::string body)
{
    // The slow reference for CutBadges. Each round searches from the start again, so an opening
    // tag that forms when an erase joins the text on both sides is cut as well.
    constexpr std::string_view Open = "<li class=\"yt-badge-item\">";
    for (;;) {
        const TSpan span = FindBetween(body, Open, "</li>");
        if (!span.found)
            return body;
        // Spans count from 1 and cover only the text between the tags. For "ab", a badge holding
        // "New", then "c", the span starts at 29 with length 3; the 26-byte opening tag puts
        // `from` at 2, and 28 + 3 + 5 - 2 = 34 bytes go, the 5 being "</li>". "abc" remains.
        const size_t from = size_t(span.start - 1) - Open.size();
        body.erase(from, size_t(span.start - 1 + span.length) + 5 - from);
    }
}

// Checks a found span against the text itself: the opening mark ends right before it, the closing
// mark begins right after it, and the opening mark does not begin before `from`. In "a[bc]" with
// "[" and "]" the span is start 3, length 2.
void CheckSpan(std::string_view text, std::string_view open, std::string_view close, int32_t from, const TSpan& span)
{
    if (!span.found)
        return;
    Require(span.start >= 1 && span.length >= 0);
    const size_t start = size_t(span.start - 1);
    // Has to come before the substr calls: it keeps start - open.size() from wrapping below zero
    // and both marks inside the text.
    Require(start >= open.size() && start + size_t(span.length) + close.size() <= text.size());
    Require(text.substr(start - open.size(), open.size()) == open);
    Require(text.substr(start + size_t(span.length), close.size()) == close);
    // Compared as signed 64-bit numbers because `from` may be zero or negative; -2 becomes -3,
    // which any position satisfies.
    Require(int64_t(start - open.size()) >= int64_t(from) - 1);
    Require(SpanText(text, span).size() == size_t(span.length));
}

// A batch's target gives back what it was made of; descriptions keep every byte outside
// the runs they write out.
void FuzzPageDataParts(const uint8_t* data, size_t size)
{
    // The order of the Consume calls decides which bytes feed which value, so changing it gives
    // saved inputs another meaning.
    FuzzedDataProvider input(data, size);
    TContinuation next;
    next.Token = input.ConsumeRandomLengthString(64);
    next.ClientName = input.ConsumeRandomLengthString(16);
    next.ClientVersion = input.ConsumeRandomLengthString(16);
    const std::optional<TContinuation> back = ContinuationOfTarget(PagerLinkURL(ContinuationQuery(next)));
    // A batch needs all three parts: with one of them empty the target must not parse at all,
    // instead of giving back a partial batch.
    const bool complete = !next.Token.empty() && !next.ClientName.empty() && !next.ClientVersion.empty();
    Require(back.has_value() == complete);
    if (back)
        Require(back->Token == next.Token && back->ClientName == next.ClientName
                && back->ClientVersion == next.ClientVersion);

    // A channel target gives back what it was made of; a link's channel is its own channel.
    TChannelTarget channel;
    channel.VideosURL = ChannelVideosURL(input.ConsumeRandomLengthString(40));
    channel.Name = input.ConsumeRandomLengthString(24);
    channel.Skip = input.ConsumeIntegralInRange<int32_t>(0, MaxChannelSkip);
    if (complete)
        channel.Next = next;
    // An empty address means the random text named no channel, so there is no target to take
    // through the round trip.
    if (!channel.VideosURL.empty()) {
        const std::optional<TChannelTarget> target = ChannelTargetOf(ChannelTargetText(channel));
        // The name has to come back only along with a next batch; address and skip have to come
        // back in both cases.
        Require(target && target->VideosURL == channel.VideosURL && target->Skip == channel.Skip
                && target->Next.has_value() == complete && (!complete || target->Name == channel.Name));
        // Applying the conversion to its own result must change nothing. The same is asked of
        // ChannelPathOfLink below.
        Require(ChannelVideosURL(channel.VideosURL) == channel.VideosURL);
    }
    const std::string link = input.ConsumeRandomLengthString(64);
    Require(ChannelPathOfLink(ChannelPathOfLink(link)) == ChannelPathOfLink(link));
    if (const std::optional<int64_t> ago = SecondsAgo(link))
        Require(*ago >= 0);

    std::vector<TDescriptionLink> links;
    // The link numbers are drawn before the content and without regard to its length, so they can
    // point past its end.
    for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i)
        links.push_back({input.ConsumeIntegralInRange<uint64_t>(0, 80), input.ConsumeIntegralInRange<uint64_t>(0, 80),
                         input.ConsumeRandomLengthString(48)});
    const std::string content = input.ConsumeRemainingBytesAsString();
    const std::string written = DescriptionWithLinks(content, links);
    // With links present, the call is only exercised for crashes and sanitizer reports; the exact
    // result is known only when there are none.
    if (links.empty())
        Require(written == content);
}

// Draws the marks, the start position and the addresses first and leaves the remaining bytes as
// the text, so the text can be as long as the input allows.
void FuzzTextRoutines(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string open = input.ConsumeRandomLengthString(16);
    const std::string close = input.ConsumeRandomLengthString(16);
    const std::string anchor = input.ConsumeRandomLengthString(16);
    // Positions count from 1, so the range covers starts before the text and, for short texts,
    // beyond its end.
    const int32_t from = input.ConsumeIntegralInRange<int32_t>(-2, 64);
    const std::string target = input.ConsumeRandomLengthString(64);
    std::vector<std::string> urls;
    for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i)
        urls.push_back(input.ConsumeRandomLengthString(64));
    const std::string text = input.ConsumeRemainingBytesAsString();

    const TSpan between = FindBetween(text, open, close, from);
    CheckSpan(text, open, close, from, between);
    const TSpan after = FindAfterAnchor(text, anchor, open, close, from);
    CheckSpan(text, open, close, from, after);
    // A span after an anchor is possible only if the anchor itself occurs from the same start on;
    // 0 means not found.
    if (after.found)
        Require(FindFrom(text, anchor, from) != 0);

    const std::string decoded = DecodeEntities(text);
    // Decoding may shorten the text but not lengthen it: "&amp;" goes from five bytes to one.
    Require(decoded.size() <= text.size());
    const std::string stripped = StripTags(text);
    Require(stripped.size() <= text.size() && stripped.find('<') == std::string::npos);
    Require(Trim(text).size() <= text.size());
    (void)QueryFromSearchURL(text);
    (void)CodeFromLink(text);
    (void)LineBreaksToLineFeeds(text);
    // Command templates are short; a long one only slows the run down.
    const std::string_view templ = std::string_view(text).substr(0, 4096);
    (void)BuildCommandLine(templ, urls, target);
    (void)BuildPageDownloaderCommand(templ, urls.empty() ? std::string() : urls[0], target);
}

} // namespace

// Runs the scrapers twice on the same body, first to the end and then with a stop, followed by the
// badge comparison and the smaller routines. With a last byte of 200 the stop comes at check 1 +
// 200 % 64 = 9; that byte stays part of the body too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    FuzzScrapers(body, 0);
    // The stop paths, at a check chosen by the input.
    if (size > 0)
        FuzzScrapers(body, 1 + data[size - 1] % 64);

    // The reference rescans and shifts the text for each badge, which grows with the square of the
    // size, so only short inputs are compared.
    if (size <= 8192) {
        std::string cut;
        size_t examined = 0;
        Require(CutBadges(body, cut, examined, nullptr));
        Require(cut == CutBadgesByRepeatedSearch(body));
    }
    FuzzTextRoutines(data, size);
    FuzzPageDataParts(data, size);
    return 0;
}
