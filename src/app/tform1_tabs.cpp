// Opening, duplicating, moving and closing tabs; a tab is its caption, its record and the
// loads bound to it, kept in step.

#include "app/tform1.h"
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "foundation/siteaddresses.h"
#include "loading/channeladdress.h"
#include "loading/tabcaption.h"

#include <QPushButton>

void TForm1::ResizePages()
{
    const size_t count = size_t(std::max(TabCount(), 0));
    while (Pages.size() < count)
        Pages.push_back(std::make_shared<TTabPage>());
    Pages.resize(count);
}

void TForm1::NewTab(bool loading, bool activate)
{
    tabs->Tabs().Add(std::string(loading ? LoadingCaption : BlankCaption));
    ResizePages();
    TTabPage& page = *Pages.back();
    page.PlayerSlot = -1;
    page.DownloadSlot = -1;
    page.NavPos = -1;
    if (activate) {
        tabs->SetTabIndex(TabCount() - 1);
        RevealLastTab = true;
    }
    page.Done = !loading;
    page.CaptionSet = true;
    if (!loading)
        RenderPage();
}

void TForm1::OpenInNewTab(bool isVideo, const std::string& link, bool activate)
{
    NewTab(true, activate);
    const int tab = TabCount() - 1;
    if (isVideo) {
        StartVideo(link, tab);
    } else {
        // The search words show in the box before the results arrive.
        if (ListingKindOfTarget(link) == TListingKind::SearchResults)
            Pages[size_t(tab)]->SearchText = QueryFromSearchURL(link);
        StartSearch(link, tab);
    }
}

void TForm1::CloseTab(int index)
{
    if (TabCount() == 0 || index < 0 || index >= TabCount())
        return;
    CollectFinishedLoads();
    TTabPage& page = *Pages[size_t(index)];
    if (PlayerRunning(index))
        ProcessPool.Terminate(page.PlayerSlot);
    if (DownloadRunning(index))
        ProcessPool.Terminate(page.DownloadSlot);

    StopTabLoads(index);

    if (page.Done.load(std::memory_order_acquire) && !page.Failed) {
        if (page.IsWatchPage)
            emit TabClosed({page.VideoTitle, page.VideoCode, true});
        else
            emit TabClosed({page.Title, page.SearchURL, false});
    }

    // Records after the closed one move down by one, and so do the loads bound to them.
    Pages.erase(Pages.begin() + index);
    Loads.FollowClose(index);

    tabs->Tabs().Delete(index);
    ResizePages();

    if (TabCount() == 0 && !ClosingAllTabs)
        RenderPage();
}

void TForm1::MoveTab(int delta)
{
    const int c = CurrentTab();
    const int t = c + delta;
    if (c < 0 || t < 0 || t >= TabCount())
        return;
    CollectFinishedLoads();
    Loads.SwapTabs(c, t);
    std::swap(Pages[size_t(c)], Pages[size_t(t)]);
    const std::string captionC = tabs->Tabs()[c], toolTipC = tabs->Tabs().ToolTip(c);
    const std::string captionT = tabs->Tabs()[t], toolTipT = tabs->Tabs().ToolTip(t);
    tabs->Tabs().Set(c, captionT, toolTipT);
    tabs->Tabs().Set(t, captionC, toolTipC);
    tabs->SetTabIndex(t);
}

void TForm1::newbtnClick()
{
    NewTab(false, true);
    RenderPage();
}

void TForm1::tabsChange()
{
    if (!ClosingAllTabs) {
        // The strip reports every arrangement. When the current tab and its page are the
        // ones drawn last (another tab's caption changed, the strip was resized or
        // scrolled), the page is only laid out again: rebuilding it would move the focus
        // and reset the controls the user may be working in.
        if (CurrentTab() == RenderedTab && CurrentPage() == RenderedPage.lock().get())
            RelayoutAfterStripChange();
        else
            RenderPage();
    }
    if (TabCount() == 0)
        ClosingAllTabs = false;
}

void TForm1::tabsClose()
{
    CloseTab(tabs->ClosedTab());
}

void TForm1::Button25Click()
{
    const TTabPage* page = CurrentPage();
    if (!page)
        return;
    const bool watch = page->IsWatchPage;
    const std::string target = watch ? page->VideoCode : page->SearchURL;
    const std::string searchText = page->SearchText;
    NewTab(true, true);
    const int copy = TabCount() - 1;
    if (watch) {
        StartVideo(target, copy);
    } else {
        StartSearch(target, copy);
        Pages[size_t(copy)]->SearchText = searchText;
    }
    RenderPage();
}

void TForm1::Button26Click()
{
    if (TabCount() == 0)
        return;
    if (!ConfirmCloseAll || !ConfirmCloseAll())
        return;
    ProcessPool.TerminateAll();
    Loads.StopAll(TLoadSet::StopWaitLimit);
    ClosingAllTabs = true;
    while (TabCount() > 0)
        CloseTab(0);
    RenderPage();
    ClosingAllTabs = false;
}

void TForm1::RelayoutAfterStripChange()
{
    const int tab = CurrentTab();
    if (CurrentPage()) {
        Button17->setEnabled(tab > 0);
        Button18->setEnabled(tab < TabCount() - 1);
    }
    LayoutSlots();
}
