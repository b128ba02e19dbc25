// The open tabs kept across runs: written when the main window closes, restored at its first
// show.

#include "foundation/windows/messagebox.h"
#include "app/tform1.h"
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "browser/session.h"
#include "foundation/atomicfile.h"
#include "foundation/settings.h"

#include <sys/stat.h>

void TForm1::SaveSession()
{
    TSession session;
    session.Maximized = isMaximized();
    for (const auto& page : Pages)
        session.Tabs.push_back({page->IsWatchPage, page->IsWatchPage ? page->VideoCode : page->SearchURL});
    if (!ReplaceKeptFileAtomically(UserDir() + "session", SessionFileText(session)))
        ShowMessage(this, "Cannot save session.");
}

void TForm1::RestoreSession()
{
    const std::string path = UserDir() + "session";
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) {
            ShowMessage(this, "Cannot open session file.");
        } else {
            const TSession session = ParseSessionFile(bytes);
            if (session.Maximized)
                setWindowState(windowState() | Qt::WindowMaximized);
            // Added without selecting them: the first becomes current, all load at once.
            for (const TSessionTab& tab : session.Tabs)
                OpenInNewTab(tab.IsWatchPage, tab.Value, false);
        }
    }
    RenderPage();
    tabs->ScrollTo(0);
    FirstShow = false;
}
