#pragma once
// The records every part shares: a tab's page, its results, pager links, back/forward steps
// and list members.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct TResultItem {
    std::string Code;        // text after ` href="/watch?v=`, decoded; may go on with "&list="
    std::string Title;
    std::string Channel;
    // The uploader's channel: its videos address (loading/channeladdress.h), empty when the
    // page names none. (Defaults given here keep shorter brace initialisations warning-free.)
    std::string ChannelLink{};
    std::string Age;
    std::string Views;
    std::string Snippet;
    std::string ThumbURL;
    std::string Duration;
    std::string VideoCount;
    bool IsList = false;     // Code contains "&list="
};

struct TPagerLink {
    std::string Query;       // decoded text after `href="/results?`
    std::string Label;       // page number, or "<" / ">"
    // The whole target of a link that is no search page's (a channel's next videos, What's
    // new's next page); empty: PagerLinkURL(Query). See PagerLinkTarget.
    std::string Target{};
};

struct TNavStep {
    std::string Target;      // search URL (or channel or What's new target), or video code of a watch step
    int32_t ScrollPos = 0;
    bool IsVideo = false;
};

struct TListMember {
    std::string Code;
    std::string Uploader;
    std::string Title;
};

constexpr int32_t MaxResultItems = 20;
// As many pager links as the page bar has buttons; a page offering more keeps its first ones.
constexpr int32_t MaxPagerLinks = 8;
// Far above any real list panel (the site shows a few hundred members at most); a page that
// offers more keeps its first ones.
constexpr size_t MaxListMembers = 5000;

// Why the site gave no page: its cookie consent interstitial, or its bot check ("unusual
// traffic", the "sorry" page, too many requests).
enum class TRefusal : uint8_t { None, ConsentPage, BotCheck };

// What a failed load ran into, as far as the fetch tells (loading/loadfailure.h turns it into
// the reason shown on the page and the tab). A refusal of the site is told by TRefusal beside it.
enum class TFailureKind : uint8_t {
    None,                // nothing recorded: the load ended by an error inside QUBO
    BadTarget,           // the target names nothing QUBO can ask for; nothing was asked
    Unreachable,         // no connection: Status says why (name, refusal, TLS, certificate)
    Dropped,             // the connection broke off before the whole answer came
    TimedOut,            // the answer did not come, or came too slowly
    Stopped,
    HttpStatus,          // the site answered Status, not 200
    NothingDownloaded,   // the external page downloader left no page
    Unreadable,          // an answer no scraper could read (or one over the body cap)
};

struct TLoadFailure {
    TFailureKind Kind = TFailureKind::None;
    int Status = 0;        // TFetched::Status of the answer
    std::string Host{};    // of the address asked, with ":port" when it names one

    bool operator==(const TLoadFailure&) const = default;
};

// What a page that is no watch page lists. Every reader of IsWatchPage treats the three
// alike (results in slots, pager links, SearchURL its address); only what is particular to
// channels asks for this.
enum class TListingKind : uint8_t {
    SearchResults,
    ChannelVideos,   // one channel's videos page, or a later batch of it
    WhatsNew,        // the newest videos of the subscribed channels
};

// What a load fills in: the page kind and addresses, titles, results, pager, back/forward
// steps and list. A load writes a record of its own (see loading/loadworkers.h), and the
// user-interface thread takes it over into the tab with one move once the load is done.
struct TLoadedPage {
    std::string Description;
    bool IsWatchPage = false;
    TListingKind Listing = TListingKind::SearchResults;   // when IsWatchPage is false
    std::string SearchURL;
    std::string VideoCode;
    std::string Title;
    std::string VideoTitle;
    bool HasList = false;
    int32_t ItemCount = 0;
    std::vector<TResultItem> Items;
    int32_t PagerCount = 0;
    std::vector<TPagerLink> PagerLinks;
    int32_t NavPos = 0;
    std::vector<TNavStep> NavSteps;
    std::vector<TListMember> ListMembers;
    std::string ListTitle;
    bool Failed = false;
    // A failed load: the site refused to serve the page, and how.
    TRefusal Refusal = TRefusal::None;
    // A failed load: what it ran into (meaningless while Failed is false).
    TLoadFailure Failure;
    // The texts come from today's page data: plain UTF-8, never markup, so nothing in them is
    // decoded when they are shown.
    bool PlainTexts = false;
    // A channel page: its own channel; a watch page: the uploader's. The name as the page
    // shows it and the videos address; empty when the page names none.
    std::string ChannelName;
    std::string ChannelLink;
    // What's new: the names of the subscribed channels whose videos could not be read.
    std::vector<std::string> FailedChannels;
};

// A load of a page of another kind leaves nothing of a channel page behind.
void ClearChannelFields(TLoadedPage& page);

// What a tab's download has told of its progress, read from its downloader's lines
// (playback/downloadprogress.h) and shown above them in the Download window.
struct TDownloadProgress {
    enum class TStage : uint8_t { None, Running, Ended };   // None: the tab never downloaded
    TStage Stage = TStage::None;
    int32_t PerMille = -1;   // the latest percentage in tenths, 1000 when whole; -1 while none is known
    std::string Size{};      // the file's size as printed ("12.34MiB", "~12.34MiB"); may be empty
    std::string TimeLeft{};  // as printed ("00:07"); empty when not known
    // The reader's: the output's last line while it has not ended (kept only while it may
    // still be a progress line), and whether it grew too long for one.
    std::string PartialLine{};
    bool PartialLineCut = false;
};

// One tab's page: what its last load filled in, and what the window keeps beside it. Records
// live behind shared pointers with stable addresses: tab operations move only the pointers.
// The user-interface thread owns every field; nothing here is written by two threads.
struct TTabPage : TLoadedPage {
    // Published last by whoever completed the record (release), read with acquire.
    std::atomic<bool> Done{false};
    bool Shown = false;
    bool CaptionSet = false;
    int32_t ScrollPos = 0;
    int32_t PlayerSlot = 0;
    int32_t DownloadSlot = 0;
    std::string DownloadLog;
    TDownloadProgress DownloadProgress;
    std::string SearchText;
    int32_t ListPos = 0;
    bool Playing = false;

    TTabPage() = default;
    TTabPage(const TTabPage&) = delete;
    TTabPage& operator=(const TTabPage&) = delete;

    TLoadedPage& Loaded() { return *this; }
    const TLoadedPage& Loaded() const { return *this; }
};

// A page kept in a list: a search results page or a watch page, by its title and address.
// Bookmarks, history, closed tabs and a completed load's visit all use it.
struct TListEntry {
    std::string Title;
    std::string Link;      // video code (may go on with "&list="), or the full search URL (or a
                           // channel or What's new target: loading/channeladdress.h)
    bool IsVideo = false;

    bool operator==(const TListEntry&) const = default;   // all three fields, byte for byte
};

// Index of the first member whose code equals `videoCode`, both cut at their first "&";
// -1 when none matches.
int32_t ListPosition(const std::vector<TListMember>& members, const std::string& videoCode);
