// The player buttons of a watch page, the slot rule, and the watch that notices a player's end.

#include "foundation/windows/messagebox.h"
#include "app/tform1.h"
#include "foundation/settings.h"
#include "foundation/siteaddresses.h"
#include "playback/playurls.h"
#include "playback/startcommand.h"

#include <QPushButton>

bool TForm1::PlayerRunning(int tab) const
{
    if (tab < 0 || size_t(tab) >= Pages.size())
        return false;
    const int slot = Pages[size_t(tab)]->PlayerSlot;
    return slot >= 0 && ProcessPool.IsRunning(slot);
}

bool TForm1::DownloadRunning(int tab) const
{
    if (tab < 0 || size_t(tab) >= Pages.size())
        return false;
    const int slot = Pages[size_t(tab)]->DownloadSlot;
    return slot >= 0 && ProcessPool.IsRunning(slot);
}

int32_t TForm1::TakeProcessSlot()
{
    // A slot index a tab holds always names a process that tab started itself, so a
    // running-test, Stop or a tab's close never reaches another tab's or kind's process.
    const int32_t slot = ProcessPool.FindFreeSlot();
    for (const auto& page : Pages) {
        if (page->PlayerSlot == slot)
            page->PlayerSlot = -1;
        if (page->DownloadSlot == slot)
            page->DownloadSlot = -1;
    }
    return slot;
}

void TForm1::StartPlayer(int tab, const std::vector<std::string>& urls)
{
    TTabPage& page = *Pages[size_t(tab)];
    const int32_t slot = TakeProcessSlot();
    page.PlayerSlot = slot;
    StartCommand(*ProcessPool.At(slot), CurrentSettings().CMD, urls, {}, {},
                 [this] { ShowMessage(this, "Could not start external player."); });
    // Also after a failed start: the watch brings the buttons back at its next tick.
    page.Playing = true;
    Button9->setEnabled(false);
    Button28->setEnabled(false);
    Button31->setEnabled(false);
    Button19->setEnabled(true);
}

void TForm1::Button9Click()
{
    const TTabPage* page = CurrentPage();
    if (!page || !page->IsWatchPage)
        return;
    StartPlayer(CurrentTab(), {WatchPageURL(page->VideoCode)});
}

void TForm1::Button28Click()
{
    const TTabPage* page = CurrentPage();
    if (!page || !page->HasList)
        return;
    StartPlayer(CurrentTab(), ListMemberWatchURLs(page->ListMembers));
}

void TForm1::Button31Click()
{
    const TTabPage* page = CurrentPage();
    if (!page || !page->HasList)
        return;
    StartPlayer(CurrentTab(), ListMemberWatchURLs(page->ListMembers, ListPosition(page->ListMembers, page->VideoCode)));
}

void TForm1::Button19Click()
{
    if (const TTabPage* page = CurrentPage())
        ProcessPool.Terminate(page->PlayerSlot);
}

void TForm1::Timer1Timer()
{
    for (int tab = 0; size_t(tab) < Pages.size(); ++tab) {
        TTabPage& page = *Pages[size_t(tab)];
        if (!page.IsWatchPage)
            continue;
        const bool current = tab == CurrentTab();
        if (!PlayerRunning(tab) && page.Playing) {
            page.Playing = false;
            if (current && !Button9->isEnabled()) {
                Button9->setEnabled(true);
                Button28->setEnabled(true);
                Button31->setEnabled(true);
                Button19->setEnabled(false);
            }
        }
        if (current && !DownloadRunning(tab) && !Button23->isEnabled())
            Button23->setEnabled(true);
    }
}
