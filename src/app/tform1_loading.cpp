// Starting loads in tabs, noticing their end, stopping them, and freeing finished workers.

#include "app/tform1.h"
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "foundation/siteaddresses.h"
#include "loading/channeladdress.h"
#include "loading/loadfailure.h"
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
    // While all tabs are closed, every load has had its stop request and its time already.
    Loads.StopTab(tab, ClosingAllTabs ? std::chrono::milliseconds(0) : TLoadSet::StopWaitLimit);
    // A load that completed meanwhile still reaches its tab; whatever else is bound to it
    // is detached and from now on writes only into its own record.
    CollectFinishedLoads();
    Loads.DetachTab(tab);
}

TTabPage& TForm1::PrepareLoad(int tab)
{
    // A tab has one load writing for it: an earlier one is detached without waiting, since
    // its result is no longer wanted.
    CollectFinishedLoads();
    Loads.DetachTab(tab);
    TTabPage& page = *Pages[size_t(tab)];
    page.Failed = false;
    page.Shown = false;
    page.Done = false;
    page.CaptionSet = false;
    return page;
}

void TForm1::StartSearch(const std::string& url, int tab)
{
    if (tabs->Tabs()[tab] != std::string(LoadingCaption))
        tabs->Tabs().Set(tab, std::string(LoadingCaption));
    TTabPage& page = PrepareLoad(tab);
    // What the view shows while the load runs is set here, not by the worker.
    page.SearchURL = url;
    page.IsWatchPage = false;
    page.Listing = ListingKindOfTarget(url);

    // A channel's or What's new's target is kept where a search URL is (steps, session, lists),
    // so every start of a page that is no watch page comes here and goes by the target.
    switch (page.Listing) {
    case TListingKind::SearchResults:
        Loads.StartSearch(tab, url, page, NavigatingHistory, RefreshRequested, CompletionWakeUp(this));
        break;
    case TListingKind::ChannelVideos:
        Loads.StartChannel(tab, url, page, NavigatingHistory, RefreshRequested, CompletionWakeUp(this));
        break;
    case TListingKind::WhatsNew:
        Loads.StartWhatsNew(tab, url, SubscribedChannels ? SubscribedChannels() : std::vector<TListEntry>(), page,
                            NavigatingHistory, RefreshRequested, CompletionWakeUp(this));
        break;
    }
    RefreshRequested = false;   // the refresh belongs to this one load
}

void TForm1::StartVideo(const std::string& code, int tab)
{
    tabs->Tabs().Set(tab, std::string(LoadingCaption));
    TTabPage& page = PrepareLoad(tab);
    page.VideoCode = code;
    page.IsWatchPage = true;
    page.HasList = code.find("&list=") != std::string::npos;

    Loads.StartVideo(tab, code, page, NavigatingHistory, RefreshRequested, CompletionWakeUp(this));
    RefreshRequested = false;
}

void TForm1::searchKeyPress()
{
    if (!CurrentPage())
        return;
    CurrentPage()->ScrollPos = 0;   // new results start at the top, as a result or pager link does
    StartSearch(SearchPageURL(search->text().toStdString()), CurrentTab());
    RenderPage();
}

void TForm1::CollectFinishedLoads()
{
    for (const TListEntry& visit : Loads.Collect(Pages))
        emit VisitCompleted(visit);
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
        // A failed tab's tooltip is its reason.
        tabs->Tabs().Set(i, CaptionOfLoad(page.Failed, page.Refusal, page.Title),
                         page.Failed ? LoadFailureText(page.Failure, page.Refusal) : ToolTipOfLoad(false, page.Title));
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
    Loads.FreeFinished();
}
