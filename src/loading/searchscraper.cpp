#include "loading/searchscraper.h"

#include "loading/channellinks.h"
#include "loading/continuation.h"
#include "loading/modernsearch.h"
#include "loading/scrapefields.h"

namespace {

constexpr std::string_view WatchLink = " href=\"/watch?v=";

// From `from`, the closing marker that ends an element, passing over one closing marker for
// every opening marker met before it:  <ol class="item-section"> ... <ol>..</ol> ... </ol>
// Only an opening marker before the next closing one matters, so that search stops there.
bool FindClosing(const TMarkupText& text, std::string_view open, std::string_view close,
                 int32_t from, int32_t& closeAt)
{
    int32_t q = from;
    for (;;) {
        const int32_t at = text.Find(close, q);
        if (!at)
            return false;
        if (!text.FindBefore(open, q, at)) {
            closeAt = at;
            return true;
        }
        q = at + int32_t(close.size());
    }
}

// One field (or two) of a result, read from the item text:
//   <li><div class="yt-lockup yt-lockup-tile yt-lockup-video ..." data-context-item-id="...">
//     <a href="/watch?v=CODE" ...><img ... data-thumb="//i.ytimg.com/vi/CODE/mqdefault.jpg" ...>
//     <span class="video-time" ...>4:13</span> ...
//     <a href="/watch?v=CODE" class="yt-uix-tile-link ..." title="TITLE" ...>
//     <div class="yt-lockup-byline ">by <a href="/user/NAME" ...>NAME</a></div>
//     <ul class="yt-lockup-meta-info"><li>2 years ago</li><li>1,234 views</li></ul>
//     <div class="yt-lockup-description ...">SNIPPET</div> ... </li>
using TResultRow = void (*)(const TMarkupText& item, TResultItem& result);

void ReadCode(const TMarkupText& item, TResultItem& result)
{
    result.Code = item.Decoded(item.Span(item.Between(WatchLink, "\"")));
    result.IsList = result.Code.find("&list=") != std::string::npos;
}

void ReadSnippet(const TMarkupText& item, TResultItem& result)
{
    result.Snippet = item.Stripped(item.Span(item.AfterAnchor("yt-lockup-description", ">", "</div>")));
}

void ReadThumbnail(const TMarkupText& item, TResultItem& result)
{
    result.ThumbURL = ThumbnailOf(item);
}

void ReadDuration(const TMarkupText& item, TResultItem& result)
{
    result.Duration = item.Span(item.AfterAnchor("video-time", ">", "</span>"));
}

void ReadTitle(const TMarkupText& item, TResultItem& result)
{
    result.Title = item.Decoded(item.Span(item.AfterAnchor("yt-uix-tile-link", " title=\"", "\"")));
}

void ReadUserChannel(const TMarkupText& item, TResultItem& result)
{
    result.Channel = item.Span(item.AfterAnchor(" href=\"/user/", ">", "</a>"));
}

// A channel link names the uploader better than a user link.
void ReadChannelLink(const TMarkupText& item, TResultItem& result)
{
    const TSpan span = item.AfterAnchor(" href=\"/channel/", ">", "</a>");
    if (span.found)
        result.Channel = item.Span(span);
}

void ReadVideoCount(const TMarkupText& item, TResultItem& result)
{
    result.VideoCount = item.Stripped(
        item.Span(item.Between("<span class=\"formatted-video-count-label\">", "</span>")));
}

// A list shows no age, so its first meta entry is not one.
void ReadAgeAndViews(const TMarkupText& item, TResultItem& result)
{
    const TSpan metaSpan = item.Between("<ul class=\"yt-lockup-meta-info\">", "</ul>");
    if (!metaSpan.found)
        return;
    const TMarkupText meta = item.Piece(metaSpan.start, metaSpan.length);
    const TSpan first = meta.Between("<li>", "</li>");
    if (!first.found)
        return;
    if (!result.IsList)
        result.Age = meta.Span(first);
    result.Views = meta.Span(meta.Between("<li>", "</li>", first.start + first.length));
}

// Results that show only the site's byline.
void ReadSiteByline(const TMarkupText& item, TResultItem& result)
{
    if (result.Channel.empty() && item.Contains("yt-lockup-byline"))
        result.Channel = "YouTube";
}

constexpr TResultRow ResultRows[] = {
    ReadCode, ReadSnippet, ReadThumbnail, ReadDuration, ReadTitle,
    ReadUserChannel, ReadChannelLink, ReadVideoCount, ReadAgeAndViews, ReadSiteByline, ReadBylineChannelLink,
};

// A batch of today's results is posted for; any other target is a page to get.
TFetched FetchSearchTarget(TFetchSource& source, const std::string& target, bool refresh)
{
    if (const std::optional<TContinuation> next = ContinuationOfTarget(target))
        return source.FetchPosted(target, {ContinuationEndpointURL(), ContinuationRequestBody(*next)}, refresh);
    return source.FetchPage(target, refresh);
}

} // namespace

TScrapeOutcome ScrapeSearchPageCounted(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                       const TStopCheck& stopRequested, size_t& examined)
{
    const auto stop = [&] { return stopRequested && stopRequested(); };

    const std::string fetchedTarget = BeginResultsPage(page, input);
    TFetched fetched = FetchSearchTarget(source, fetchedTarget, input.Replaying && input.Refresh);
    if (stop())
        return TScrapeOutcome::Stopped;
    // Positions in a page are 32-bit.
    if (fetched.Status != 200 || fetched.Body.size() > size_t(MaxPageSize))
        return RejectAnswer(page, source, fetchedTarget, fetched);
    const TMarkupText body(fetched.Body, examined);

    // A page without the older layout's results list is read from today's page data.
    const auto fromPageData = [&] {
        if (const auto outcome = OutcomeOfPageData(
                ScrapeSearchPageData(page, fetched.Body, fetchedTarget, source, input.Refresh, stopRequested, examined),
                source))
            return *outcome;
        return RejectAnswer(page, source, fetchedTarget, fetched);
    };

    page.VideoTitle.clear();
    page.Title = "YT SEARCH";
    if (const TSpan title = body.Between("<title>", "</title>"); title.found)
        page.Title = body.Decoded(body.Span(title));

    // <ol id="item-section-557187" class="item-section"> <li>...</li> ... </ol>
    if (stop())
        return TScrapeOutcome::Stopped;
    const int32_t sectionMark = body.Find("item-section");
    if (!sectionMark)
        return fromPageData();
    const int32_t sectionTagEnd = body.Find(">", sectionMark);
    if (!sectionTagEnd)
        return fromPageData();
    const int32_t sectionStart = sectionTagEnd + 1;
    int32_t sectionEnd = 0;
    if (!FindClosing(body, "<ol", "</ol>", sectionStart, sectionEnd))
        return fromPageData();
    if (stop())
        return TScrapeOutcome::Stopped;
    const TMarkupText section = body.Piece(sectionStart, sectionEnd - sectionStart);

    int32_t scan = 1;
    for (;;) {
        if (stop())
            return TScrapeOutcome::Stopped;
        // Only list items without attributes are results.
        const int32_t itemMark = section.Find("<li>", scan);
        if (!itemMark)
            break;
        const int32_t itemStart = itemMark + 4;
        int32_t itemEnd = 0;
        if (!FindClosing(section, "<li", "</li>", itemStart, itemEnd))
            return RejectAnswer(page, source, fetchedTarget, fetched);
        if (stop())
            return TScrapeOutcome::Stopped;
        const TMarkupText item = section.Piece(itemStart, itemEnd - itemStart);
        scan = itemEnd + 5;

        if (item.Contains("yt-lockup-channel"))
            continue;
        if (stop())
            return TScrapeOutcome::Stopped;
        if (item.Contains("ypc-checkout-button"))
            continue;
        if (stop())
            return TScrapeOutcome::Stopped;
        if (!item.Contains(WatchLink))
            continue;

        if (page.ItemCount >= MaxResultItems)
            break;
        ++page.ItemCount;
        TResultItem& result = page.Items.emplace_back();
        for (const TResultRow row : ResultRows) {
            row(item, result);
            if (stop())
                return TScrapeOutcome::Stopped;
        }
        source.QueueThumbnail(result.Code, result.ThumbURL, input.Refresh);
        if (stop())
            return TScrapeOutcome::Stopped;
    }

    // <div class="branded-page-box search-pager  spf-link "> <a href="/results?..." ...>
    //   <span class="yt-uix-button-content">2</span></a> ... </div>
    const TSpan pagerSpan = body.AfterAnchor("search-pager", ">", "</div>");
    if (pagerSpan.found) {
        const TMarkupText pager = body.Piece(pagerSpan.start, pagerSpan.length);
        int32_t from = 1;
        for (;;) {
            const TSpan linkSpan = pager.Between("<a ", "</a>", from);
            if (!linkSpan.found || page.PagerCount >= MaxPagerLinks)
                break;
            from = linkSpan.start + linkSpan.length + 4;
            const TMarkupText link = pager.Piece(linkSpan.start, linkSpan.length);
            const bool first = page.PagerLinks.empty();
            ++page.PagerCount;
            TPagerLink& pagerLink = page.PagerLinks.emplace_back();
            pagerLink.Query = link.Decoded(link.Span(link.Between("href=\"/results?", "\"")));
            if (stop())
                return TScrapeOutcome::Stopped;
            // "« Previous" and "Next »" carry no number.
            if (const TSpan label = link.AfterAnchor("<span", ">", "</span>"); label.found) {
                const std::string_view text = link.Span(label);
                pagerLink.Label = link.AllDigits(text) ? std::string(text) : first ? "<" : ">";
            }
            if (stop())
                return TScrapeOutcome::Stopped;
        }
    }

    return CompleteLoad(source);
}

TScrapeOutcome ScrapeSearchPage(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                const TStopCheck& stopRequested)
{
    size_t examined = 0;
    return ScrapeSearchPageCounted(page, input, source, stopRequested, examined);
}
