/*
 * Picks the offscreen platform before constructing Qt's application, unless the environment
 * already names one.
 */
#include "support/testapp.h"

#include <QApplication>
#include <cstdlib>

QApplication& TestApplication()
{
    // QApplication keeps references to argc and argv, so both must outlive it.
    static int argc = 1;
    static char name[] = "qubo-tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);   // lives until the process ends
    return *app;
}
