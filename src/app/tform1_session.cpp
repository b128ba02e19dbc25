// The open tabs kept across runs: written shortly after they change and when the main window
// closes, restored at its first show.

#include "foundation/windows/messagebox.h"
#include "app/tform1.h"
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "browser/session.h"
#include "foundation/settings.h"
#include "foundation/wholefiles.h"

#include <QEvent>

namespace {

TSession SessionOf(bool maximized, const std::vector<std::shared_ptr<TTabPage>>& pages)
{
    TSession session;
    session.Maximized = maximized;
    for (const auto& page : pages)
        session.Tabs.push_back({page->IsWatchPage, page->IsWatchPage ? page->VideoCode : page->SearchURL});
    return session;
}

} // namespace

void TForm1::SaveSession()
{
    if (!ReplaceKeptFile(UserDir() + "session", SessionFileText(SessionOf(isMaximized(), Pages))))
        ShowMessage(this, "Cannot save session.");
}

std::optional<TFileContent> TForm1::SessionSnapshot() const
{
    // Before the first show the tabs are not restored yet: written now, they would be lost.
    if (FirstShow || Closed)
        return std::nullopt;
    return TFileContent{UserDir() + "session", SessionFileText(SessionOf(isMaximized(), Pages))};
}

void TForm1::SessionChanged()
{
    SessionSave.Changed();
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        SessionChanged();   // maximized or not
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
