/*
 * Turns a fetched watch page into a filled page record by searching its markup for fixed marks.
 * The answer is sorted by whether it has the eow-title mark: without it the body goes to the page
 * data reader, with it the steps below read titles, owner, description, related videos and, for a
 * list target, the members. The two row tables hold small readers that are run in turn on the text
 * of a single item. Text positions count from 1, so 0 can mean "not found". Stop checks stand
 * between the steps, and a stopped load can leave the record partly filled.
 */
#include "loading/watchscraper.h"

#include "foundation/siteaddresses.h"
#include "loading/channellinks.h"
#include "loading/modernwatch.h"
#include "loading/scrapefields.h"

namespace {

// The leading space makes this match a whole attribute name, so something like
// data-href="/watch?v=... is passed over.
constexpr std::string_view WatchLink = " href=\"/watch?v=";

// One field of a related video, read from the item text:
//   <li class="video-list-item related-list-item ..."> <a href="/watch?v=CODE" ... title="TITLE">
//     <span class="video-time">4:13</span> ... <span class="stat attribution">NAME</span>
//     <span class="stat view-count">1,234 views</span> ... <img ... data-thumb="//i.ytimg.com/...">
using TRelatedRow = void (*)(const TMarkupText& item, TResultItem& result);

void ReadCode(const TMarkupText& item, TResultItem& result)
{
    // The code runs up to the closing quote, so parameters after the video's own code stay in it.
    // It is decoded before the list test below, because markup writes the ampersand as &amp;:
    // "abc&amp;list=PL1" becomes "abc&list=PL1" and counts as a list.
    result.Code = item.Decoded(item.Span(item.Between(WatchLink, "\"")));
    result.IsList = result.Code.find("&list=") != std::string::npos;
}

void ReadVideoCount(const TMarkupText& item, TResultItem& result)
{
    result.VideoCount = item.Stripped(
        item.Span(item.Between("<span class=\"formatted-video-count-label\">", "</span>")));
}

// The first title attribute in the item.
void ReadTitle(const TMarkupText& item, TResultItem& result)
{
    result.Title = item.Decoded(item.Span(item.Between("title=\"", "\"")));
}

void ReadDuration(const TMarkupText& item, TResultItem& result)
{
    result.Duration = item.Span(item.Between("<span class=\"video-time\">", "</span>"));
}

void ReadChannel(const TMarkupText& item, TResultItem& result)
{
    result.Channel = item.Stripped(item.Span(item.Between("<span class=\"stat attribution\">", "</span>")));
}

void ReadViews(const TMarkupText& item, TResultItem& result)
{
    result.Views = item.Stripped(item.Span(item.Between("<span class=\"stat view-count\">", "</span>")));
}

void ReadThumbnail(const TMarkupText& item, TResultItem& result)
{
    result.ThumbURL = ThumbnailOf(item);
}

// A reader writes only its own fields and uses nothing another one wrote, so their order is free.
// A new field needs a function of this shape and an entry here.
constexpr TRelatedRow RelatedRows[] = {
    ReadCode, ReadVideoCount, ReadTitle, ReadDuration, ReadChannel, ReadViews, ReadThumbnail,
};

// A member of the list panel:
//   <li class="yt-uix-scroller-scroll-unit ..." ...> <a href="/watch?v=CODE&list=..." ...>
//     <h4 class="yt-ui-ellipsis yt-ui-ellipsis-2">TITLE</h4>
//     <span class="video-uploader-byline">by NAME</span> ... </li>
using TMemberRow = void (*)(const TMarkupText& member, TListMember& entry);

void ReadMemberCode(const TMarkupText& member, TListMember& entry)
{
    entry.Code = member.Decoded(member.Span(member.Between(WatchLink, "\"")));
}

void ReadMemberTitle(const TMarkupText& member, TListMember& entry)
{
    const std::string_view title =
        member.Span(member.Between("<h4 class=\"yt-ui-ellipsis yt-ui-ellipsis-2\">", "</h4>"));
    // Tags go before entities are decoded; the other way round, a decoded "<" in a title could be
    // taken for the start of a tag.
    entry.Title = Trim(member.Decoded(member.Stripped(title)));
}

void ReadMemberUploader(const TMarkupText& member, TListMember& entry)
{
    // Nothing here cuts the "by " in front of the name, so it stays part of Uploader.
    entry.Uploader = Trim(member.Stripped(
        member.Span(member.Between("<span class=\"video-uploader-byline\">", "</span>"))));
}

constexpr TMemberRow MemberRows[] = {ReadMemberCode, ReadMemberTitle, ReadMemberUploader};

} // namespace

// Does the whole load and also adds up in `examined` how much text was searched; the counter is
// handed to the text objects and helpers by reference, so it is meaningful after an early return
// too.
TScrapeOutcome ScrapeWatchPageCounted(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                      const TStopCheck& stopRequested, size_t& examined)
{
    // An empty stop check is allowed and means the load can't be stopped.
    const auto stop = [&] { return stopRequested && stopRequested(); };

    ClearListedFields(page);
    page.VideoCode = input.Target;
    page.IsWatchPage = true;
    page.HasList = input.Target.find("&list=") != std::string::npos;

    // A replay may fetch another target than input.Target, but VideoCode and HasList above are
    // still taken from input.Target.
    const std::string url = WatchPageURL(input.Replaying ? ReplayedTarget(page, input) : input.Target);
    TFetched fetched = source.FetchPage(url, input.Replaying && input.Refresh);
    // The step is added before the answer is judged, so a page that is then rejected has its
    // navigation step as well. A replay adds none.
    if (!input.Replaying)
        AddNavigationStep(page, input.Target, true);
    // This comes before the status test, so that a fetch cut short by a stop is reported as
    // Stopped and not as a rejected answer.
    if (stop())
        return TScrapeOutcome::Stopped;
    // Positions in a page are 32-bit.
    if (fetched.Status != 200 || fetched.Body.size() > size_t(MaxPageSize))
        return RejectAnswer(page, source, url, fetched);
    const TMarkupText whole(fetched.Body, examined);
    // Shared by both layouts. VideoTitle is emptied here and filled later by the layout's own
    // reader; Title keeps the fallback when the page has no title element.
    const auto readTitles = [&] {
        page.VideoTitle.clear();
        page.Title = "YT VIDEO";
        if (const TSpan title = whole.Between("<title>", "</title>"); title.found)
            page.Title = whole.Decoded(whole.Span(title));
    };

    // A page without the video's title element is read from today's page data; an answer
    // that is no watch page in either layout leaves the titles as they were.
    if (!whole.Contains("eow-title")) {
        // readTitles overwrites both titles, so they are saved for the case below where neither
        // layout fits.
        std::string earlierTitle = page.Title, earlierVideoTitle = page.VideoTitle;
        readTitles();
        if (stop())
            return TScrapeOutcome::Stopped;
        // An empty outcome means the body held no usable page data; only then does control go on
        // to put the titles back and reject the answer.
        if (const auto outcome = OutcomeOfPageData(
                ScrapeWatchPageData(page, fetched.Body, source, input.Refresh, stopRequested, examined), source))
            return *outcome;
        page.Title = std::move(earlierTitle);
        page.VideoTitle = std::move(earlierVideoTitle);
        return RejectAnswer(page, source, url, fetched);
    }

    readTitles();
    ReadOwnerOfMarkup(whole, page);
    if (stop())
        return TScrapeOutcome::Stopped;

    // <p id="eow-description" class="">First line<br />Second line <a href="...">link</a></p>
    const int32_t descriptionMark = whole.Find("id=\"eow-description\"");
    if (stop())
        return TScrapeOutcome::Stopped;
    if (descriptionMark) {
        const int32_t tagEnd = whole.Find(">", descriptionMark);
        // A missing tag end gives 0 here as well, so the one test below covers both failures, and
        // the description is then left as it was.
        const int32_t paragraphEnd = tagEnd ? whole.Find("</p>", tagEnd + 1) : 0;
        if (paragraphEnd) {
            // The text lies between the two marks: with ">" at 40 and "</p>" at 100 it starts at
            // 41 and is 59 long.
            const std::string_view text = whole.Span({true, tagEnd + 1, paragraphEnd - tagEnd - 1});
            examined += text.size();
            // Line breaks become line feeds first, since stripping the tags would otherwise lose
            // them and run the lines together.
            page.Description = whole.Stripped(LineBreaksToLineFeeds(text));
        }
    }
    if (stop())
        return TScrapeOutcome::Stopped;

    // <span id="eow-title" class="watch-title" dir="ltr" title="TITLE">\n    TITLE\n  </span>
    if (const TSpan videoTitle = whole.AfterAnchor("id=\"eow-title\"", "\">", "</span>"); videoTitle.found)
        page.VideoTitle = Trim(whole.Decoded(whole.Span(videoTitle)));
    if (stop())
        return TScrapeOutcome::Stopped;

    // Badge list items ("New", "CC", "Live now") would end related items early.
    std::string cutBody;
    if (!CutBadges(fetched.Body, cutBody, examined, stopRequested))
        return TScrapeOutcome::Stopped;
    // Frees the first copy of the page, as only the cut copy is searched from here on. `whole` was
    // built over this body and must not be used below.
    fetched.Body.clear();
    fetched.Body.shrink_to_fit();
    const TMarkupText body(cutBody, examined);

    constexpr std::string_view RelatedMark = "<li class=\"video-list-item";
    int32_t scan = 1;
    for (;;) {
        if (stop())
            return TScrapeOutcome::Stopped;
        const int32_t itemMark = body.Find(RelatedMark, scan);
        if (!itemMark)
            break;
        const int32_t itemStart = itemMark + int32_t(RelatedMark.size());
        // One nested list item at most; an item that is not closed ends the related list.
        int32_t itemEnd = body.Find("</li>", itemStart);
        if (!itemEnd)
            break;
        // An inner "<li" means the "</li>" just found closes the nested item, so the next one
        // closes the related video. The 5 is the length of "</li>".
        if (body.FindBefore("<li", itemStart, itemEnd)) {
            itemEnd = body.Find("</li>", itemEnd + 5);
            if (!itemEnd)
                break;
        }
        const TMarkupText item = body.Piece(itemStart, itemEnd - itemStart);
        // Set before the `continue` below, so that a skipped item still moves the search forward
        // and the loop can't find it again.
        scan = itemEnd;

        // Tested before the item is added, so the count stops at exactly MaxResultItems.
        if (page.ItemCount >= MaxResultItems)
            break;
        if (stop())
            return TScrapeOutcome::Stopped;
        // Entries that don't link to a video are skipped without using up one of the places.
        if (!item.Contains(WatchLink))
            continue;
        // ItemCount is kept by hand beside Items; the two must grow together.
        ++page.ItemCount;
        TResultItem& result = page.Items.emplace_back();
        for (const TRelatedRow row : RelatedRows) {
            row(item, result);
            if (stop())
                return TScrapeOutcome::Stopped;
        }
        // Has to follow the readers, which fill the code and the picture address it passes on.
        source.QueueThumbnail(result.Code, result.ThumbURL, input.Refresh);
    }

    if (page.HasList) {
        if (const TSpan listTitle = body.Between("<h3 class=\"playlist-title\">", "</h3>"); listTitle.found)
            page.ListTitle = Trim(body.Decoded(body.Stripped(body.Span(listTitle))));
        int32_t from = 1;
        for (;;) {
            if (stop())
                return TScrapeOutcome::Stopped;
            const TSpan memberSpan = body.Between("<li class=\"yt-uix-scroller-scroll-unit", "</li>", from);
            if (!memberSpan.found || page.ListMembers.size() >= MaxListMembers)
                break;
            // Start plus length is the position of "</li>", and 5 more goes past it: a member at
            // 200 with length 300 lets the search go on from 505.
            from = memberSpan.start + memberSpan.length + 5;
            if (stop())
                return TScrapeOutcome::Stopped;
            // Every member counts, also one without a watch link.
            const TMarkupText member = body.Piece(memberSpan.start, memberSpan.length);
            TListMember& entry = page.ListMembers.emplace_back();
            for (const TMemberRow row : MemberRows) {
                row(member, entry);
                if (stop())
                    return TScrapeOutcome::Stopped;
            }
        }
    }

    return CompleteLoad(source);
}

TScrapeOutcome ScrapeWatchPage(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                               const TStopCheck& stopRequested)
{
    size_t examined = 0;
    return ScrapeWatchPageCounted(page, input, source, stopRequested, examined);
}
