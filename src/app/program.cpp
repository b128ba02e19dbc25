#include "app/program.h"

#include "app/tform1.h"
#include "app/windows.h"
#include "foundation/closesignals.h"
#include "foundation/connectionpool.h"
#include "foundation/settings.h"
#include "foundation/siteaddresses.h"
#include "foundation/singleinstance.h"
#include "foundation/windows/windowhelpers.h"
#include "lists/localelower.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include <cstdio>

void RaiseForLaterStart(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    ShowAndRaise(window);
}

int RunProgram(int, char** argv)
{
    // Decided before anything else: a later start reads and writes none of the files, and
    // does not even open a window.
    SetUserDir(UserDirForHome(QDir::homePath().toStdString()));
    MakeUserDir();
    TSingleInstance instance(UserDir());
    if (!instance.IsFirst()) {
        if (!instance.RunningOneAnswered())
            std::fprintf(stderr, "QUBO already runs for %s and does not answer.\n", UserDir().c_str());
        return 0;
    }

    // The program has no command-line options of its own; Qt sees only the program name.
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication app(argumentCount, arguments);
    UseUserLocale();   // the list filter folds the user's capitals
    SiteOrigin();      // QUBO_SITE_ORIGIN is read once, here, before any worker runs
    int status = 0;
    // A signal during the start is answered once the event loop runs; neither a signal nor a
    // later start reaches a window that is gone.
    QPointer<TForm1> main;
    {
        TCloseSignals closeSignals([&main] {
            if (main)
                main->close();
            QCoreApplication::quit();   // also should the window ever refuse to close
        });
        TWindows windows;
        main = windows.Form1;
        instance.OnLaterStart([&main] {
            if (main)
                RaiseForLaterStart(main);
        });
        windows.Form1->show();   // after every window exists and the settings are loaded
        status = app.exec();
    }
    instance.OnLaterStart({});   // before the application object goes; the lock stays to the end
    CloseAllConnections();
    return status;
}
