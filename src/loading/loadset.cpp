/*
 * Owns the workers behind the tabs' loads, one list per kind, and keeps each worker's tab index in
 * step with the tabs. A start call appends a worker that fills its own record on its own thread;
 * Collect later moves finished records into the tab pages and drains the visit queue the workers
 * share. The tab operations only request stops or rewrite indexes, so workers leave their list
 * only through FreeFinished or StopAndFreeAll. The lists and indexes have no lock, so calls belong
 * on the user-interface thread.
 */
#include "loading/loadset.h"

#include <algorithm>

TLoadSet::~TLoadSet()
{
    StopAndFreeAll();
}

void TLoadSet::StartSearch(int tab, const std::string& url, const TTabPage& tabRecord, bool replaying, bool refresh,
                           TLoadWorker::TPublished published)
{
    SearchThreads.push_back(std::make_unique<TSearchThread>(tab, url, tabRecord, Visits));
    // Set before Start, because the new thread reads it without a lock.
    SearchThreads.back()->Thumbnails = Thumbnails;
    SearchThreads.back()->Start(replaying, refresh, std::move(published));
}

void TLoadSet::StartVideo(int tab, const std::string& code, const TTabPage& tabRecord, bool replaying, bool refresh,
                          TLoadWorker::TPublished published)
{
    VideoThreads.push_back(std::make_unique<TVideoThread>(tab, code, tabRecord, Visits));
    VideoThreads.back()->Thumbnails = Thumbnails;
    VideoThreads.back()->Start(replaying, refresh, std::move(published));
}

void TLoadSet::StartChannel(int tab, const std::string& target, const TTabPage& tabRecord, bool replaying,
                            bool refresh, TLoadWorker::TPublished published)
{
    ChannelThreads.push_back(std::make_unique<TChannelThread>(tab, target, tabRecord, Visits));
    ChannelThreads.back()->Start(replaying, refresh, std::move(published));
}

void TLoadSet::StartWhatsNew(int tab, const std::string& target, std::vector<TListEntry> subscriptions,
                             const TTabPage& tabRecord, bool replaying, bool refresh,
                             TLoadWorker::TPublished published)
{
    WhatsNewThreads.push_back(
        std::make_unique<TWhatsNewThread>(tab, target, tabRecord, Visits, std::move(subscriptions)));
    WhatsNewThreads.back()->Start(replaying, refresh, std::move(published));
}

// The limit applies to each worker in turn, so two hung loads on one tab can take twice as long. A
// worker that outlasts it stays listed and bound.
void TLoadSet::StopTab(int tab, std::chrono::milliseconds limit)
{
    ForEachWorker([tab, limit](TLoadWorker& worker) {
        if (worker.IsBoundTo(tab) && worker.IsRunning()) {
            worker.StopRequested.Request();
            worker.WaitFinished(limit);
        }
    });
}

void TLoadSet::DetachTab(int tab)
{
    ForEachWorker([tab](TLoadWorker& worker) {
        if (worker.IsBoundTo(tab)) {
            worker.StopRequested.Request();
            // Collect and TakeOverResult skip negative indexes, so even a result that is already
            // finished stays out of the tabs.
            worker.TabIndex = -1;
        }
    });
}

void TLoadSet::SwapTabs(int a, int b)
{
    // Both tabs' loads are found before any is changed.
    std::vector<TLoadWorker*> atA, atB;
    ForEachWorker([&](TLoadWorker& worker) {
        if (worker.IsBoundTo(a))
            atA.push_back(&worker);
        else if (worker.IsBoundTo(b))
            atB.push_back(&worker);
    });
    for (TLoadWorker* worker : atA)
        worker->TabIndex = b;
    for (TLoadWorker* worker : atB)
        worker->TabIndex = a;
}

void TLoadSet::FollowClose(int closed)
{
    ForEachWorker([closed](TLoadWorker& worker) {
        // Closing tab 2 turns index 3 into 2 and leaves 1 and -1 alone. A worker still bound to 2
        // keeps that index and would deliver to the tab that moves into its place, so DetachTab
        // has to come first.
        if (!worker.TakenOver && worker.TabIndex > closed)
            --worker.TabIndex;
    });
}

std::deque<TListEntry> TLoadSet::Collect(const std::vector<std::shared_ptr<TTabPage>>& pages)
{
    ForEachWorker([&pages](TLoadWorker& worker) {
        if (worker.TabIndex >= 0 && size_t(worker.TabIndex) < pages.size())
            TakeOverResult(worker, *pages[size_t(worker.TabIndex)]);
    });
    // A worker pushes its visit before it sets Done, so the visit of each completed result taken
    // over above is already in the queue.
    return Visits.TakeAll();
}

void TLoadSet::StopAll(std::chrono::milliseconds limit)
{
    // The stop aborts each load's transfer at once, so hung loads cost one bound, not one each.
    ForEachWorker([](TLoadWorker& worker) {
        if (worker.IsRunning())
            worker.StopRequested.Request();
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    ForEachWorker([deadline](TLoadWorker& worker) {
        // With a limit of 3100 ms, a first worker that takes 3000 ms leaves 100 ms for the next.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        worker.WaitFinished(std::max(left, std::chrono::milliseconds(0)));
    });
}

void TLoadSet::FreeFinished()
{
    auto free = [](auto& workers) {
        for (const auto& worker : workers)
            if (worker->IsRunning())
                return;   // one unfinished worker keeps the whole list
        workers.clear();
    };
    free(SearchThreads);
    free(VideoThreads);
    free(ChannelThreads);
    free(WhatsNewThreads);
}

void TLoadSet::StopAndFreeAll()
{
    StopAll(StopWaitLimit);
    SearchThreads.clear();   // each waits for its thread to end
    VideoThreads.clear();
    ChannelThreads.clear();
    WhatsNewThreads.clear();
}
