#pragma once
// The workers that load a page into a tab. Each runs on its own thread and fills a record of
// its own; the user-interface thread takes that record over into the tab once Done is
// published, so a worker never writes into a record that is shown, and a worker whose tab
// went away (or that a newer load replaced) writes into nothing anyone reads.

#include "foundation/records.h"
#include "foundation/stopflag.h"
#include "loading/loadinput.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TFetchSource;
class TThumbnailPictures;

// What a load does about its page's thumbnails once the page is in.
struct TThumbnailHandling {
    // How long it waits for them; those that have not arrived by then are left to the
    // results view's background loader, and the page is done.
    std::chrono::milliseconds Wait{10000};
    // When set, the pictures in the cache are decoded to their slots' size into here before
    // Done, so that the results view finds them ready.
    std::shared_ptr<TThumbnailPictures> Pictures;
};

// Completed loads hand their visit (title and address) over here, in the order they
// completed; the user-interface thread takes them out.
class TVisitQueue {
public:
    void Push(TListEntry visit);
    std::deque<TListEntry> TakeAll();

private:
    std::mutex Lock;
    std::deque<TListEntry> Visits;
};

class TLoadWorker {
public:
    // Bound to tab `tabIndex`; the worker's record starts as a copy of what the tab's record
    // holds, so the fields a load leaves alone keep their values. A completed load's visit
    // goes to `visits`, which outlives the worker.
    TLoadWorker(int32_t tabIndex, std::string target, const TTabPage& tabRecord, TVisitQueue& visits);
    virtual ~TLoadWorker();   // waits for the thread to end
    TLoadWorker(const TLoadWorker&) = delete;
    TLoadWorker& operator=(const TLoadWorker&) = delete;

    // Called on the worker's thread once a completed or failed load has published Done (a
    // stopped one publishes nothing); it must only ask the user-interface thread to look.
    using TPublished = std::function<void()>;

    // Starts the thread; the flags are the load's own.
    void Start(bool replaying, bool refresh, TPublished published = {});
    // Waits until Finished, at most `limit`; true when finished.
    bool WaitFinished(std::chrono::milliseconds limit) const;
    // Ends the thread (after Finished, this does not block).
    void Join();

    // User-interface thread only: the tab the result goes to; -1 once detached (its tab was
    // closed or a newer load replaced it), -2 once a successful result was taken over.
    int32_t TabIndex;
    const std::string Target;
    TThumbnailHandling Thumbnails;   // set before Start
    TStopFlag StopRequested;
    std::atomic<bool> Finished{false};
    // The worker's own record; the user-interface thread reads it only after Done.
    const std::shared_ptr<TTabPage> Result;
    // User-interface thread only: the result has been moved into its tab.
    bool TakenOver = false;

    bool IsBoundTo(int32_t tab) const { return TabIndex == tab && !TakenOver; }
    bool IsRunning() const { return !Finished.load(std::memory_order_acquire); }

protected:
    virtual TScrapeOutcome Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                  const TStopCheck& stop) = 0;
    virtual TListEntry VisitOf(const TTabPage& page) const = 0;

private:
    void Run(TLoadInput input);
    void DecodeThumbnails();
    TVisitQueue& Visits;
    TPublished Published;   // set before the thread starts, then the worker's only
    std::thread Thread;
};

class TSearchThread final : public TLoadWorker {
public:
    using TLoadWorker::TLoadWorker;

protected:
    TScrapeOutcome Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                          const TStopCheck& stop) override;
    TListEntry VisitOf(const TTabPage& page) const override;
};

class TVideoThread final : public TLoadWorker {
public:
    using TLoadWorker::TLoadWorker;

protected:
    TScrapeOutcome Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                          const TStopCheck& stop) override;
    TListEntry VisitOf(const TTabPage& page) const override;
};

// A channel's videos page or a later batch of it (loading/channelpage.h).
class TChannelThread final : public TLoadWorker {
public:
    using TLoadWorker::TLoadWorker;

protected:
    TScrapeOutcome Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                          const TStopCheck& stop) override;
    TListEntry VisitOf(const TTabPage& page) const override;
};

// A page of What's new over the subscriptions it was given (loading/whatsnew.h).
class TWhatsNewThread final : public TLoadWorker {
public:
    TWhatsNewThread(int32_t tabIndex, std::string target, const TTabPage& tabRecord, TVisitQueue& visits,
                    std::vector<TListEntry> subscriptions);

protected:
    TScrapeOutcome Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                          const TStopCheck& stop) override;
    TListEntry VisitOf(const TTabPage& page) const override;

private:
    const std::vector<TListEntry> Subscriptions;   // set before the thread starts, then read only
};

// User-interface thread: moves a finished worker's result into the tab record it is bound
// to and publishes Done there. True when something was taken over.
bool TakeOverResult(TLoadWorker& worker, TTabPage& tabRecord);
