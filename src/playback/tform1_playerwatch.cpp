// Whether a tab's player or download runs, and the watch that notices their end.

#include "app/tform1.h"

#include <QPushButton>

// A tab out of range or with a negative slot counts as not running; the range is checked first
// because Pages is indexed next.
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

// Polls the watch pages. Playing still set without a running process means the player has ended
// since the last look; clearing it makes the change count once.
void TForm1::Timer1Timer()
{
    for (int tab = 0; size_t(tab) < Pages.size(); ++tab) {
        TTabPage& page = *Pages[size_t(tab)];
        if (!page.IsWatchPage)
            continue;
        const bool current = tab == CurrentTab();
        if (!PlayerRunning(tab) && page.Playing) {
            page.Playing = false;
            // The buttons are touched for the current tab only; a player ending in another tab
            // just clears that page's flag.
            if (current && !Button9->isEnabled()) {
                Button9->setEnabled(true);
                Button28->setEnabled(true);
                Button31->setEnabled(true);
                Button19->setEnabled(false);
            }
        }
        // Downloads need no flag here: the disabled button itself tells that there is something to
        // undo.
        if (current && !DownloadRunning(tab) && !Button23->isEnabled())
            Button23->setEnabled(true);
    }
}

void TForm1::Timer2Timer()
{
    // The downloader's output is collected here once downloads exist.
}
