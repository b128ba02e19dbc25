#include "app/program.h"

#include "app/tform1.h"
#include "app/windows.h"
#include "foundation/connectionpool.h"
#include "lists/localelower.h"

#include <QApplication>

int RunProgram(int, char** argv)
{
    // The program has no command-line options of its own; Qt sees only the program name.
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication app(argumentCount, arguments);
    UseUserLocale();   // the list filter folds the user's capitals
    int status = 0;
    {
        TWindows windows;
        windows.Form1->show();   // after every window exists and the settings are loaded
        status = app.exec();
    }
    CloseAllConnections();
    return status;
}
