// Closing the main window: loads and external programs end, then the session and the
// default playlist are written (after any write of the session still under way).

#include "app/tform1.h"
#include "foundation/settings.h"
#include "foundation/windows/messagebox.h"
#include "loading/thumbnailloader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

void TForm1::FormClose()
{
    if (Closed)
        return;
    Closed = true;
    SessionSave.Stop();
    for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4})
        if (timer)
            timer->stop();
    ThumbnailLoader.reset();
    Loads.StopAndFreeAll();
    ProcessPool.Clear();

    if (!MakeUserDir()) {
        ShowMessage(this, "Cannot save session and playlist.");
        return;
    }
    SaveSession();
    WriteDefaultPlaylist();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    // Closing the main window ends the program, whatever other windows are open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
