// The open tabs kept across runs: written when the main window closes, restored at its first
// show.

#include "foundation/windows/messagebox.h"
#include "app/tform1.h"
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "browser/session.h"
#include "foundation/settings.h"
#include "foundation/wholefiles.h"

void TForm1::SaveSession()
{
    TSession session;
    session.Maximized = isMaximized();
    for (const auto& page : Pages)
        session.Tabs.push_back({page->IsWatchPage, page->IsWatchPage ? page->VideoCode : page->SearchURL});
    if (!ReplaceKeptFile(UserDir() + "session", SessionFileText(session)))
        ShowMessage(this, "Cannot save session.");
}

void TForm1::RestoreSession()
{
    const TFileRead file = ReadWholeFile(UserDir() + "session");
    if (file.Read()) {
        const TSession session = ParseSessionFile(file.Bytes);
        if (session.Maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        // Added without selecting them: the first becomes current, all load at once.
        for (const TSessionTab& tab : session.Tabs)
            OpenInNewTab(tab.IsWatchPage, tab.Value, false);
    } else if (file.Status != TReadStatus::Missing) {
        ShowMessage(this, "Cannot open session file.");
    }
    RenderPage();
    tabs->ScrollTo(0);
    FirstShow = false;
}
