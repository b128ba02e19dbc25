#pragma once
// Every load of the main window's tabs: the search, video, channel and What's new workers,
// each bound to a tab by its index, and the visits their completed loads hand over. The tab operations (stop,
// detach, swap, close, collect) change the bindings here, in one place each, so a tab's
// loads follow it wherever it moves and a closed tab's loads write into nothing anyone reads.

#include "loading/loadworkers.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class TLoadSet {
public:
    // How long a stopped load is waited for (31 pauses of 100 ms).
    static constexpr std::chrono::milliseconds StopWaitLimit{3100};

    TLoadSet() = default;
    ~TLoadSet();   // StopAndFreeAll
    TLoadSet(const TLoadSet&) = delete;
    TLoadSet& operator=(const TLoadSet&) = delete;

    // Starts a load for tab `tab` at once; its record starts as a copy of `tabRecord`.
    void StartSearch(int tab, const std::string& url, const TTabPage& tabRecord, bool replaying, bool refresh,
                     TLoadWorker::TPublished published);
    void StartVideo(int tab, const std::string& code, const TTabPage& tabRecord, bool replaying, bool refresh,
                    TLoadWorker::TPublished published);
    // A channel target, and a What's new target over `subscriptions` (loading/channeladdress.h
    // tells them apart: ListingKindOfTarget).
    void StartChannel(int tab, const std::string& target, const TTabPage& tabRecord, bool replaying, bool refresh,
                      TLoadWorker::TPublished published);
    void StartWhatsNew(int tab, const std::string& target, std::vector<TListEntry> subscriptions,
                       const TTabPage& tabRecord, bool replaying, bool refresh, TLoadWorker::TPublished published);

    // Asks every running load bound to `tab` to stop and waits for each at most `limit`.
    void StopTab(int tab, std::chrono::milliseconds limit);
    // Every load bound to `tab` is asked to stop and from now on delivers to no tab.
    void DetachTab(int tab);
    // The loads of tabs `a` and `b` change places with their tabs (finished ones not yet
    // taken over included).
    void SwapTabs(int a, int b);
    // Tab `closed` is gone: the loads of the tabs after it move down by one.
    void FollowClose(int closed);
    // Moves every finished result into the record of the tab it is bound to (`pages` in tab
    // order) and returns the visits completed since the last call, in completion order.
    std::deque<TListEntry> Collect(const std::vector<std::shared_ptr<TTabPage>>& pages);
    // Asks every running load to stop, then waits for all of them against one deadline.
    void StopAll(std::chrono::milliseconds limit);
    // Frees the workers of a list once none of that list runs any more.
    void FreeFinished();
    // StopAll with StopWaitLimit, then frees every worker (joining its thread).
    void StopAndFreeAll();

    // Given to every load started from now on.
    TThumbnailHandling Thumbnails;

    // Oldest first; freed only by FreeFinished and the destructor.
    std::vector<std::unique_ptr<TSearchThread>> SearchThreads;
    std::vector<std::unique_ptr<TVideoThread>> VideoThreads;
    std::vector<std::unique_ptr<TChannelThread>> ChannelThreads;
    std::vector<std::unique_ptr<TWhatsNewThread>> WhatsNewThreads;

private:
    template <typename F>
    void ForEachWorker(F&& f)
    {
        for (auto& worker : SearchThreads)
            f(*worker);
        for (auto& worker : VideoThreads)
            f(*worker);
        for (auto& worker : ChannelThreads)
            f(*worker);
        for (auto& worker : WhatsNewThreads)
            f(*worker);
    }

    TVisitQueue Visits;   // declared before the lists: it outlives every worker
};
