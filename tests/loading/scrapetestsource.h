#pragma once
// A stand-in for the fetcher in scraper tests: answers page requests with a set reply and
// records every page request, every queued thumbnail and every wait for the thumbnails.

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "foundation/wholefiles.h"
#include "loading/loadinput.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TScrapeTestSource final : public TFetchSource {
public:
    struct TPageRequest {
        std::string URL;
        bool Refresh = false;
    };
    struct TThumbnailRequest {
        std::string Code;
        std::string URL;
        bool Refresh = false;
    };

    explicit TScrapeTestSource(std::string body, int status = 200) : Reply{status, std::move(body), {}} {}

    struct TPostedRequest {
        std::string CacheKey;
        TPostRequest Request;
        bool Refresh = false;
    };

    TFetched FetchPage(const std::string& url, bool refresh) override
    {
        PageRequests.push_back({url, refresh});
        return Reply;
    }
    TFetched FetchPosted(const std::string& cacheKey, const TPostRequest& request, bool refresh) override
    {
        Posted.push_back({cacheKey, request, refresh});
        return Reply;
    }
    void ForgetPage(const std::string& url) override { Forgotten.push_back(url); }
    void QueueThumbnail(const std::string& code, const std::string& url, bool refresh) override
    {
        Thumbnails.push_back({code, url, refresh});
        if (OnThumbnail)
            OnThumbnail();
    }
    bool FinishThumbnails() override
    {
        ++FinishCalls;
        return FinishResult;
    }

    TFetched Reply;
    bool FinishResult = true;
    std::function<void()> OnThumbnail;

    std::vector<TPageRequest> PageRequests;
    std::vector<TPostedRequest> Posted;
    std::vector<std::string> Forgotten;
    std::vector<TThumbnailRequest> Thumbnails;
    int FinishCalls = 0;
};

// A stop check that answers true from its `stopAt`-th call on (1-based; 0: never) and counts
// its calls.
struct TCountingStop {
    int StopAt = 0;
    int Calls = 0;
    bool Requested = false;   // set from outside (e.g. while a thumbnail is queued)

    TStopCheck Check()
    {
        return [this] {
            ++Calls;
            return Requested || (StopAt > 0 && Calls >= StopAt);
        };
    }
};

// One line per item, every field named, so a mismatch shows which field differs.
inline std::string Describe(const TResultItem& item)
{
    return "Code=" + item.Code + " | Title=" + item.Title + " | Channel=" + item.Channel + " | Age=" + item.Age
        + " | Views=" + item.Views + " | Snippet=" + item.Snippet + " | ThumbURL=" + item.ThumbURL
        + " | Duration=" + item.Duration + " | VideoCount=" + item.VideoCount
        + " | IsList=" + (item.IsList ? "1" : "0");
}

inline std::vector<std::string> Codes(const std::vector<TResultItem>& items)
{
    std::vector<std::string> codes;
    for (const TResultItem& item : items)
        codes.push_back(item.Code);
    return codes;
}

inline std::string ReadFixture(const std::string& name)
{
    return ReadWholeFile(std::string(QUBO_FIXTURES_DIR) + "/pages/" + name).Bytes;
}

// A response of today's layout that the site really served (tests/fixtures/modernpages).
inline std::string ModernPage(const std::string& name)
{
    return ReadWholeFile(std::string(QUBO_MODERNPAGES_DIR) + "/" + name).Bytes;
}

// A record as a fresh tab holds it: no steps yet.
inline void MakeFreshTab(TTabPage& page)
{
    page.NavPos = -1;
    page.NavSteps.clear();
}

// One scrape of a page: the record, the fake source that serves it and the stop check.
using TScrapeFunction = TScrapeOutcome (*)(TTabPage&, const TLoadInput&, TFetchSource&, const TStopCheck&);

template <TScrapeFunction Scrape>
struct TScrapeRun {
    TTabPage Page;
    TScrapeTestSource Source;
    TCountingStop Stop;
    TScrapeOutcome Outcome = TScrapeOutcome::Stopped;

    explicit TScrapeRun(std::string body, int status = 200) : Source(std::move(body), status)
    {
        MakeFreshTab(Page);
    }
    TScrapeOutcome Run(const TLoadInput& input)
    {
        Outcome = Scrape(Page, input, Source, Stop.Check());
        return Outcome;
    }
};

// `piece` again and again until the text holds at least `bytes` bytes.
inline std::string Repeated(const std::string& piece, size_t bytes)
{
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes)
        out += piece;
    return out;
}
