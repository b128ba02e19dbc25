/*
 * Gives the scrapes their shared helpers for searching markup, filling page fields and ending a
 * load. TMarkupText works with positions that start at 1, with 0 for not found, and adds the bytes
 * its searches pass over to a counter that its pieces share. A results page starts with
 * BeginResultsPage, which clears the old fields and settles the target and the navigation step;
 * CompleteLoad, OutcomeOfPageData and the Reject functions turn the end of a load into its
 * outcome. The rest cleans text: URLs, line breaks and badge elements.
 */
#include "loading/scrapefields.h"

#include "loading/loadfailure.h"
#include "loading/refusal.h"

#include <algorithm>

int32_t TMarkupText::Find(std::string_view needle, int32_t from) const
{
    const int32_t at = FindFrom(Text, needle, from);
    // A needle of 4 bytes found at 10 ends at 13, so a search from 1 counts 13 bytes; a search
    // that finds nothing counts to the end of the text.
    CountFrom(from, at ? at + int32_t(needle.size()) - 1 : Size());
    return at;
}

int32_t TMarkupText::FindBefore(std::string_view needle, int32_t from, int32_t limit) const
{
    // The whole needle must end before `limit`: with limit 11 only bytes 1 to 10 are searched. The
    // clamp turns a limit of 1 into an empty text and one past the end into the whole text.
    const std::string_view head = Text.substr(0, size_t(std::clamp(limit - 1, 0, Size())));
    const int32_t at = FindFrom(head, needle, from);
    CountFrom(from, at ? at + int32_t(needle.size()) - 1 : int32_t(head.size()));
    return at;
}

TSpan TMarkupText::Between(std::string_view open, std::string_view close, int32_t from) const
{
    const TSpan span = FindBetween(Text, open, close, from);
    CountFrom(from, span.found ? span.start + span.length + int32_t(close.size()) - 1 : Size());
    return span;
}

TSpan TMarkupText::AfterAnchor(std::string_view anchor, std::string_view open, std::string_view close,
                               int32_t from) const
{
    const TSpan span = FindAfterAnchor(Text, anchor, open, close, from);
    CountFrom(from, span.found ? span.start + span.length + int32_t(close.size()) - 1 : Size());
    return span;
}

TMarkupText TMarkupText::Piece(int32_t start, int32_t length) const
{
    // Size() + 1 is allowed and gives an empty piece; a start beyond that would make substr throw,
    // so it gives an empty text instead.
    if (start < 1 || start > Size() + 1 || length < 0)
        return TMarkupText({}, *Examined);
    return TMarkupText(Text.substr(size_t(start - 1), size_t(length)), *Examined);
}

std::string TMarkupText::Decoded(std::string_view part) const
{
    return DecodeEntities(part, *Examined);
}

std::string TMarkupText::Stripped(std::string_view part) const
{
    *Examined += part.size();
    return StripTags(part);
}

bool TMarkupText::AllDigits(std::string_view part) const
{
    *Examined += part.size();
    return IsAllDigits(part);
}

void TMarkupText::CountFrom(int32_t from, int32_t reachedEnd) const
{
    if (from >= 1 && reachedEnd >= from)
        *Examined += size_t(reachedEnd - from + 1);
}

void ClearListedFields(TTabPage& page)
{
    page.ListTitle.clear();
    ClearChannelFields(page);
    page.Description.clear();
    page.ItemCount = 0;
    page.Items.clear();
    page.PagerCount = 0;
    page.PagerLinks.clear();   // with PagerCount, also when a replay adds no step
    page.ListMembers.clear();
    page.Refusal = TRefusal::None;
    page.PlainTexts = false;
}

std::string BeginResultsPage(TTabPage& page, const TLoadInput& input)
{
    ClearListedFields(page);
    page.HasList = false;
    page.SearchURL = input.Target;
    page.IsWatchPage = false;
    // Copied, because ReplayedTarget returns a reference into NavSteps or the input. A replay
    // takes the step at NavPos and adds none, so the steps after it stay.
    std::string target = input.Replaying ? ReplayedTarget(page, input) : input.Target;
    if (!input.Replaying)
        AddNavigationStep(page, input.Target, false);
    return target;
}

void AddNavigationStep(TTabPage& page, const std::string& target, bool isVideo)
{
    // A NavPos of -1 or less counts as no step yet. With five steps and NavPos 2, the new step
    // goes to 3 and the resize drops the last one; Target and IsVideo of the old step 3 are then
    // written over.
    page.NavPos = std::max(page.NavPos, -1) + 1;
    // `target` must not refer to a string inside NavSteps, as the resize can destroy it before it
    // is copied.
    page.NavSteps.resize(size_t(page.NavPos) + 1);
    TNavStep& step = page.NavSteps[size_t(page.NavPos)];
    step.Target = target;
    step.IsVideo = isVideo;
}

const std::string& ReplayedTarget(const TTabPage& page, const TLoadInput& input)
{
    if (page.NavPos >= 0 && size_t(page.NavPos) < page.NavSteps.size())
        return page.NavSteps[size_t(page.NavPos)].Target;
    return input.Target;
}

TScrapeOutcome CompleteLoad(TFetchSource& source)
{
    return source.FinishThumbnails() ? TScrapeOutcome::Completed : TScrapeOutcome::Stopped;
}

std::optional<TScrapeOutcome> OutcomeOfPageData(TPageDataOutcome outcome, TFetchSource& source)
{
    switch (outcome) {
    case TPageDataOutcome::Completed:
        return CompleteLoad(source);
    case TPageDataOutcome::Stopped:
        return TScrapeOutcome::Stopped;
    case TPageDataOutcome::NotPageData:
        break;
    }
    // Not a failure: the empty optional tells the caller that the body was not page data and the
    // load is still open.
    return std::nullopt;
}

TScrapeOutcome RejectAnswer(TTabPage& page, TFetchSource& source, const std::string& url, const TFetched& fetched)
{
    page.Refusal = RefusalOfAnswer(fetched.Status, fetched.Location, fetched.Body);
    page.Failure = FailureOfAnswer(url, fetched);
    if (fetched.Status == 200)
        source.ForgetPage(url);
    return TScrapeOutcome::Failed;
}

TScrapeOutcome RejectTarget(TTabPage& page)
{
    page.Failure = {TFailureKind::BadTarget};
    return TScrapeOutcome::Failed;
}

std::string AbsoluteURL(std::string_view url)
{
    if (url.starts_with("//"))
        return "https:" + std::string(url);
    return std::string(url);
}

std::string ThumbnailOf(const TMarkupText& item)
{
    const TSpan tagSpan = item.Between("<img", ">");
    if (!tagSpan.found)
        return {};
    const TMarkupText image = item.Piece(tagSpan.start, tagSpan.length);
    // Only the first img tag is looked at. data-thumb wins where the tag has both; src is read
    // only without it.
    TSpan value = image.Between("data-thumb=\"", "\"");
    if (!value.found)
        value = image.Between("src=\"", "\"");
    return AbsoluteURL(image.Span(value));
}

std::string LineBreaksToLineFeeds(std::string_view text)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    constexpr std::string_view Break = "<br />";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Matches the six bytes "<br />" in either letter case; "<br>" and "<br/>" stay. The
        // length test comes first so that the comparison cannot read past the end.
        if (text[i] == '<' && text.size() - i >= Break.size()
            && std::equal(Break.begin(), Break.end(), text.begin() + ptrdiff_t(i),
                          [&](char want, char have) { return want == lower(have); })) {
            out += '\n';
            i += Break.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Cutting an element can join the bytes before it with those after it into a new opening
// marker, which a search from the start would find next. The text before the cut holds no
// whole marker, so such a marker can only start in its last marker-length - 1 bytes: those
// are checked against what follows, and the rest of the search goes on in the uncut body.
bool CutBadges(const std::string& body, std::string& out, size_t& examined,
               const TStopCheck& stopRequested)
{
    constexpr std::string_view Open = "<li class=\"yt-badge-item\">";
    constexpr std::string_view Close = "</li>";
    const std::string_view text = body;
    // `out` must be another string than `body`, which `text` still views while `out` is rebuilt.
    out.clear();
    out.reserve(body.size());
    size_t in = 0;   // the text is now `out` followed by text[in..]
    for (;;) {
        // An opening marker that starts in the kept text and runs on into the rest.
        size_t joinedAt = std::string::npos;
        size_t openEnd = 0;
        const size_t tail = std::min(out.size(), Open.size() - 1);
        // Goes from the longest tail to the shortest, so the earliest start wins, as in a search
        // from the front. If `out` ends in "<li cl" and the rest begins with
        // "ass="yt-badge-item">", 6 kept bytes and 20 needed ones make up the marker's 26.
        for (size_t k = out.size() - tail; k < out.size() && joinedAt == std::string::npos; ++k) {
            const std::string_view kept = std::string_view(out).substr(k);
            const size_t needed = Open.size() - kept.size();
            examined += Open.size();
            if (Open.starts_with(kept) && text.size() - in >= needed
                && text.substr(in, needed) == Open.substr(kept.size())) {
                joinedAt = k;
                openEnd = in + needed;
            }
        }
        size_t openAt = std::string::npos;
        if (joinedAt == std::string::npos) {
            openAt = text.find(Open, in);
            examined += (openAt == std::string::npos ? text.size() : openAt + Open.size()) - in;
            if (openAt == std::string::npos)
                break;
            openEnd = openAt + Open.size();
        }
        const size_t closeAt = text.find(Close, openEnd);
        examined += (closeAt == std::string::npos ? text.size() : closeAt + Close.size()) - openEnd;
        // An element that is never closed is kept whole, and the search ends.
        if (closeAt == std::string::npos)
            break;
        // On a stop `out` holds only part of the text, so it is of use only when the result is
        // true.
        if (stopRequested && stopRequested())
            return false;
        if (joinedAt != std::string::npos)
            out.resize(joinedAt);
        else
            out.append(text.substr(in, openAt - in));
        in = closeAt + Close.size();
    }
    out.append(text.substr(in));
    examined += text.size() - in;
    return true;
}
