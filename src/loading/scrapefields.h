#pragma once
// What the two page scrapers share: marker searches that count the bytes they pass over,
// the navigation step a load adds, the address a replayed load fetches, the thumbnail of a
// result, and the counted forms of the scrapers for tests and tools that check the work.

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "foundation/textroutines.h"
#include "loading/loadinput.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The largest page a scraper reads: positions in it are 1-based int32 values.
constexpr int32_t MaxPageSize = INT32_MAX - 64;

// A page, section or item text searched by fixed markers. Every search adds to `Examined`
// an upper bound of the bytes it looked at, so a test can tell linear work from worse
// without a clock.
class TMarkupText {
public:
    TMarkupText(std::string_view text, size_t& examined) : Text(text), Examined(&examined) {}

    std::string_view View() const { return Text; }
    int32_t Size() const { return int32_t(Text.size()); }

    // 1-based position of the first `needle` at `from` or later; 0 when none.
    int32_t Find(std::string_view needle, int32_t from = 1) const;
    // As Find, but only occurrences that end before position `limit`.
    int32_t FindBefore(std::string_view needle, int32_t from, int32_t limit) const;
    bool Contains(std::string_view needle) const { return Find(needle) != 0; }

    TSpan Between(std::string_view open, std::string_view close, int32_t from = 1) const;
    TSpan AfterAnchor(std::string_view anchor, std::string_view open, std::string_view close,
                      int32_t from = 1) const;

    // The span's bytes, or a piece of the text from `start` (1-based) with `length` bytes.
    std::string_view Span(const TSpan& span) const { return SpanText(Text, span); }
    TMarkupText Piece(int32_t start, int32_t length) const;

    // The text routines, counted.
    std::string Decoded(std::string_view part) const;
    std::string Stripped(std::string_view part) const;
    bool AllDigits(std::string_view part) const;

private:
    void CountFrom(int32_t from, int32_t reachedEnd) const;

    std::string_view Text;
    size_t* Examined;
};

// A load starts by clearing what the tab's last load listed: the list title, the channel's
// fields, the description, the results, the pager, the list's members and the refusal. Its
// texts count as markup until it reads today's page data.
void ClearListedFields(TTabPage& page);
// A load that does not replay a step adds one: NavPos grows by one, NavSteps is cut or grown
// to NavPos + 1 entries, and the entry at NavPos gets the target (an entry that existed
// keeps its ScrollPos).
void AddNavigationStep(TTabPage& page, const std::string& target, bool isVideo);
// A page of results starts: what the tab's last load listed is cleared, it has no list, the
// load's target is its address and, unless the load replays a step, a step is added for it.
// Returns the target to fetch (a replay's own step).
std::string BeginResultsPage(TTabPage& page, const TLoadInput& input);
// The target a replayed load fetches: the step at NavPos, or the load's own target when
// NavPos names no step.
const std::string& ReplayedTarget(const TTabPage& page, const TLoadInput& input);

// An answer the scrapers could not read fails the load: the page records what the fetch ran
// into (loading/loadfailure.h) and whether the site refused to serve it (loading/refusal.h),
// and the cached copy of `url` is dropped.
TScrapeOutcome RejectAnswer(TTabPage& page, TFetchSource& source, const std::string& url, const TFetched& fetched);
// A target that names nothing to ask for fails the load before anything is fetched.
TScrapeOutcome RejectTarget(TTabPage& page);
// How a load ends once it has read its answer: completed when its thumbnails are in, stopped
// when a stop ended the wait for them.
TScrapeOutcome CompleteLoad(TFetchSource& source);
// How a load ends once today's page data has been read: its thumbnails awaited, or the stop.
// Nothing when the body carries no page data.
std::optional<TScrapeOutcome> OutcomeOfPageData(TPageDataOutcome outcome, TFetchSource& source);

// A value that begins with "//" gets "https:" in front.
std::string AbsoluteURL(std::string_view url);
// The image of a result:  <img ... data-thumb="//i.ytimg.com/..." ... src="..." >
// data-thumb wins over src.
std::string ThumbnailOf(const TMarkupText& item);

// `<br />` in any letter case becomes one line feed.
std::string LineBreaksToLineFeeds(std::string_view text);

// The body with every `<li class="yt-badge-item">` ... "</li>" element cut out, giving the
// same bytes as cutting the first one found from the start of the text, over and over, until
// none is left, but in one pass. `stopRequested` is asked once per element; false when it
// asked to stop.
bool CutBadges(const std::string& body, std::string& out, size_t& examined,
               const TStopCheck& stopRequested);

// The scrapers with their work counted: `examined` receives the bytes their searches and
// text routines looked at.
TScrapeOutcome ScrapeSearchPageCounted(TTabPage& page, const TLoadInput& input,
                                       TFetchSource& source, const TStopCheck& stopRequested,
                                       size_t& examined);
TScrapeOutcome ScrapeWatchPageCounted(TTabPage& page, const TLoadInput& input,
                                      TFetchSource& source, const TStopCheck& stopRequested,
                                      size_t& examined);
