#include "loading/loadworkers.h"

#include "browser/thumbnailpictures.h"
#include "foundation/fetcher.h"
#include "foundation/settings.h"
#include "loading/channelpage.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"
#include "loading/whatsnew.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace {

// Threads that decode thumbnails beside the loads' own, alive at once over all loads: ten
// loads at once (a restored session) start no more of them, nor more memory pools of their
// own, than one.
constexpr int MaxDecodeHelpers = 7;
std::atomic<int> DecodeHelpers{0};

bool ReserveDecodeHelper()
{
    int running = DecodeHelpers.load();
    while (running < MaxDecodeHelpers)
        if (DecodeHelpers.compare_exchange_weak(running, running + 1))
            return true;
    return false;
}

} // namespace

void TVisitQueue::Push(TListEntry visit)
{
    std::lock_guard<std::mutex> lock(Lock);
    Visits.push_back(std::move(visit));
}

std::deque<TListEntry> TVisitQueue::TakeAll()
{
    std::lock_guard<std::mutex> lock(Lock);
    return std::exchange(Visits, {});
}

TLoadWorker::TLoadWorker(int32_t tabIndex, std::string target, const TTabPage& tabRecord, TVisitQueue& visits)
    : TabIndex(tabIndex), Target(std::move(target)), Result(std::make_shared<TTabPage>()), Visits(visits)
{
    Result->Loaded() = tabRecord.Loaded();
    Result->Failed = false;
    Result->Failure = {};
}

TLoadWorker::~TLoadWorker()
{
    Join();
}

void TLoadWorker::Start(bool replaying, bool refresh, TPublished published)
{
    Published = std::move(published);
    TLoadInput input{Target, replaying, refresh};
    Thread = std::thread([this, input = std::move(input)]() mutable { Run(std::move(input)); });
}

void TLoadWorker::Join()
{
    if (Thread.joinable())
        Thread.join();
}

bool TLoadWorker::WaitFinished(std::chrono::milliseconds limit) const
{
    // Polled finely so that a worker that ends at once is not waited for a whole pause.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (IsRunning()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void TLoadWorker::Run(TLoadInput input)
{
    TScrapeOutcome outcome = TScrapeOutcome::Stopped;
    if (!StopRequested.IsRequested()) {
        try {
            TFetcher fetcher(&StopRequested);
            fetcher.LimitThumbnailWait(Thumbnails.Wait);
            outcome = Scrape(*Result, input, fetcher, [this] { return StopRequested.IsRequested(); });
            if (outcome == TScrapeOutcome::Completed)
                DecodeThumbnails();
        } catch (...) {
            outcome = TScrapeOutcome::Failed;   // an error inside a load ends it as a failure
        }
    }

    switch (outcome) {
    case TScrapeOutcome::Completed:
        Visits.Push(VisitOf(*Result));
        Result->Done.store(true, std::memory_order_release);   // last write to the record
        break;
    case TScrapeOutcome::Failed:
        Result->Failed = true;
        Result->Done.store(true, std::memory_order_release);
        break;
    case TScrapeOutcome::Stopped:
        break;
    }
    Finished.store(true, std::memory_order_release);
    // The user-interface thread destroys a worker only after joining it, so this is safe
    // after Finished.
    if (outcome != TScrapeOutcome::Stopped && Published)
        Published();
}

void TLoadWorker::DecodeThumbnails()
{
    if (!Thumbnails.Pictures)
        return;
    const std::string cacheDir = CurrentSettings().TMP;
    const QSize size = ThumbnailSlotSize(Result->IsWatchPage);
    const std::vector<TResultItem>& items = Result->Items;   // read only from here on
    // A page's pictures arrive together; decoded one after another they would hold the load
    // some 10 ms, so a few threads share them.
    std::atomic<size_t> next{0};
    const auto decodeSome = [&] {
        for (size_t i = next++; i < items.size(); i = next++) {
            if (StopRequested.IsRequested())
                return;   // the load ends as it would have; the view decodes what is missing
            Thumbnails.Pictures->Load(cacheDir, items[i].Code, size);
        }
    };
    std::vector<std::jthread> helpers;   // joined before the pictures count as decoded
    for (size_t n = 0; n + 1 < items.size() / 2 && ReserveDecodeHelper(); ++n) {
        try {
            helpers.emplace_back([&] {
                decodeSome();
                --DecodeHelpers;
            });
        } catch (const std::system_error&) {
            --DecodeHelpers;   // no thread to be had: this one decodes what is left
            break;
        }
    }
    decodeSome();
}

TScrapeOutcome TSearchThread::Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                     const TStopCheck& stop)
{
    return ScrapeSearchPage(page, input, source, stop);
}

TListEntry TSearchThread::VisitOf(const TTabPage& page) const
{
    return {page.Title, Target, false};
}

TScrapeOutcome TVideoThread::Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                    const TStopCheck& stop)
{
    return ScrapeWatchPage(page, input, source, stop);
}

TListEntry TVideoThread::VisitOf(const TTabPage& page) const
{
    return {page.VideoTitle, Target, true};
}

TScrapeOutcome TChannelThread::Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                      const TStopCheck& stop)
{
    return ScrapeChannelPage(page, input, source, stop);
}

TListEntry TChannelThread::VisitOf(const TTabPage& page) const
{
    return {page.Title, Target, false};
}

TWhatsNewThread::TWhatsNewThread(int32_t tabIndex, std::string target, const TTabPage& tabRecord,
                                 TVisitQueue& visits, std::vector<TListEntry> subscriptions)
    : TLoadWorker(tabIndex, std::move(target), tabRecord, visits), Subscriptions(std::move(subscriptions))
{
}

TScrapeOutcome TWhatsNewThread::Scrape(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                       const TStopCheck& stop)
{
    return ScrapeWhatsNew(page, input, Subscriptions, source, stop);
}

TListEntry TWhatsNewThread::VisitOf(const TTabPage& page) const
{
    return {page.Title, Target, false};
}

bool TakeOverResult(TLoadWorker& worker, TTabPage& tabRecord)
{
    if (worker.TakenOver || worker.TabIndex < 0 || !worker.Result->Done.load(std::memory_order_acquire))
        return false;
    tabRecord.Loaded() = std::move(worker.Result->Loaded());
    worker.TakenOver = true;
    if (!tabRecord.Failed)
        worker.TabIndex = -2;   // no tab operation matches a completed load any more
    tabRecord.Done.store(true, std::memory_order_release);
    return true;
}
