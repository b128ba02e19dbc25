// Starting loads in tabs, noticing their end, stopping them, and freeing finished workers.

#include "app/tform1.h"
#include "browser/buttontablist/tbuttontablist.h"
#include "foundation/textroutines.h"
#include "lists/tform10.h"
#include "app/windows.h"
#include "loading/tabcaption.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

// A finished load wakes the completion watch at once: a queued call into the very step that
// Timer3Timer runs, so that order, hand-over and captions stay as the timer makes them.
// Timer3 still ticks as the fallback.
TLoadWorker::TPublished CompletionWakeUp(TForm1* form)
{
    QPointer<TForm1> self(form);
    return [self] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self)
                self->Timer3Timer();
        }, Qt::QueuedConnection);
    };
}

} // namespace

void TForm1::StopTabLoads(int tab)
{
    // Every load still bound to the tab, not only the first of each list: the running ones
    // are asked to stop and given the bounded time to end.
    // While all tabs are closed, every load has had its stop request and its time already.
    const std::chrono::milliseconds limit = ClosingAllTabs ? std::chrono::milliseconds(0) : StopWaitLimit;
    auto stop = [tab, limit](auto& workers) {
        for (auto& worker : workers)
            if (worker->IsBoundTo(tab) && worker->IsRunning()) {
                worker->StopRequested.Request();
                worker->WaitFinished(limit);
            }
    };
    stop(SearchThreads);
    stop(VideoThreads);
    // A load that completed meanwhile still reaches its tab; whatever else is bound to it
    // is detached and from now on writes only into its own record.
    CollectFinishedLoads();
    DetachWorkersOfTab(tab);
}

void TForm1::DetachWorkersOfTab(int tab)
{
    auto detach = [tab](auto& workers) {
        for (auto& worker : workers)
            if (worker->IsBoundTo(tab)) {
                worker->StopRequested.Request();
                worker->TabIndex = -1;
            }
    };
    detach(SearchThreads);
    detach(VideoThreads);
}

TTabPage& TForm1::PrepareLoad(int tab)
{
    // A tab has one load writing for it: an earlier one is detached without waiting, since
    // its result is no longer wanted.
    CollectFinishedLoads();
    DetachWorkersOfTab(tab);
    TTabPage& page = *Pages[size_t(tab)];
    page.Failed = false;
    page.Shown = false;
    page.Done = false;
    page.CaptionSet = false;
    return page;
}

void TForm1::StartSearch(const std::string& url, int tab)
{
    setEnabled(true);
    if (tabs->Tabs()[tab] != std::string(LoadingCaption))
        tabs->Tabs().Set(tab, std::string(LoadingCaption));
    TTabPage& page = PrepareLoad(tab);
    // What the view shows while the load runs is set here, not by the worker.
    page.SearchURL = url;
    page.IsWatchPage = false;

    SearchThreads.push_back(std::make_unique<TSearchThread>(tab, url, page));
    SearchThreads.back()->Start(NavigatingHistory, RefreshRequested, LoadStartDelay, CompletionWakeUp(this));
    RefreshRequested = false;   // the refresh belongs to this one load
}

void TForm1::StartVideo(const std::string& code, int tab)
{
    tabs->Tabs().Set(tab, std::string(LoadingCaption));
    TTabPage& page = PrepareLoad(tab);
    page.VideoCode = code;
    page.IsWatchPage = true;
    page.HasList = code.find("&list=") != std::string::npos;

    VideoThreads.push_back(std::make_unique<TVideoThread>(tab, code, page));
    VideoThreads.back()->Start(NavigatingHistory, RefreshRequested, LoadStartDelay, CompletionWakeUp(this));
    RefreshRequested = false;
}

void TForm1::searchKeyPress()
{
    if (!CurrentPage())
        return;
    setEnabled(false);
    CurrentPage()->ScrollPos = 0;   // new results start at the top, as a result or pager link does
    StartSearch(SearchPageURL(search->text().toStdString()), CurrentTab());
    RenderPage();
}

void TForm1::CollectFinishedLoads()
{
    auto takeOver = [this](auto& workers) {
        for (auto& worker : workers)
            if (worker->TabIndex >= 0 && size_t(worker->TabIndex) < Pages.size())
                TakeOverResult(*worker, *Pages[size_t(worker->TabIndex)]);
    };
    takeOver(SearchThreads);
    takeOver(VideoThreads);
    for (const TVisit& visit : CompletedVisits().TakeAll())
        RecordVisit(visit);
}

void TForm1::RecordVisit(const TVisit& visit)
{
    if (Windows().Form10)
        Windows().Form10->AddVisit(visit);
}

void TForm1::Timer3Timer()
{
    CollectFinishedLoads();
    if (TabCount() == 0)
        return;
    for (int i = 0; i < TabCount() && size_t(i) < Pages.size(); ++i) {
        TTabPage& page = *Pages[size_t(i)];
        if (!page.Done.load(std::memory_order_acquire) || page.CaptionSet)
            continue;
        page.CaptionSet = true;
        tabs->Tabs().Set(i, CaptionOfLoad(page.Failed, page.Refusal, page.Title));
        if (i == TabCount() - 1 && RevealLastTab) {
            RevealLastTab = false;
            tabs->ScrollTo(tabs->GetScrollMax());
        }
    }
    if (TTabPage* current = CurrentPage(); current && current->Done.load(std::memory_order_acquire) && !current->Shown)
        RenderPage();
}

void TForm1::Timer4Timer()
{
    CollectFinishedLoads();
    auto collect = [](auto& workers) {
        for (const auto& worker : workers)
            if (worker->IsRunning())
                return;   // one unfinished worker keeps the whole list
        workers.clear();
    };
    collect(SearchThreads);
    collect(VideoThreads);
}
