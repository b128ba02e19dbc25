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
};

struct TNavStep {
    std::string Target;      // search URL, or video code of a watch step
    int32_t ScrollPos = 0;
    bool IsVideo = false;
};

struct TListMember {
    std::string Code;
    std::string Uploader;
    std::string Title;
};

constexpr int32_t MaxResultItems = 20;

// Why the site gave no page: its cookie consent interstitial, or its bot check ("unusual
// traffic", the "sorry" page, too many requests).
enum class TRefusal : uint8_t { None, ConsentPage, BotCheck };

// One tab's page. Records live behind shared pointers with stable addresses: tab operations
// move only the pointers. The user-interface thread owns every field; a load fills a record
// of its own (see loading/loadworkers.h), which the user-interface thread takes over once the
// load is done, so nothing here is written by two threads.
struct TTabPage {
    std::atomic<bool> Done{false};
    bool Shown = false;
    bool CaptionSet = false;
    int32_t ScrollPos = 0;
    std::string Description;
    int32_t PlayerSlot = 0;
    int32_t DownloadSlot = 0;
    std::string DownloadLog;
    std::string SearchText;
    bool IsWatchPage = false;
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
    int32_t ListPos = 0;
    bool Playing = false;
    std::atomic<bool> Failed{false};
    // A failed load: the site refused to serve the page, and how.
    TRefusal Refusal = TRefusal::None;
    // The texts come from today's page data: plain UTF-8, never markup, so nothing in them is
    // decoded when they are shown.
    bool PlainTexts = false;

    TTabPage() = default;
    TTabPage(const TTabPage&) = delete;
    TTabPage& operator=(const TTabPage&) = delete;
};

// Copies what a load writes (the description, the page kind and addresses, titles, items,
// pager, steps, list) and Failed. Done and the user-interface fields stay as they are.
void CopyLoadedFields(const TTabPage& from, TTabPage& to);
void MoveLoadedFields(TTabPage& from, TTabPage& to);

// Index of the first member whose code equals `videoCode`, both cut at their first "&";
// -1 when none matches.
int32_t ListPosition(const std::vector<TListMember>& members, const std::string& videoCode);
