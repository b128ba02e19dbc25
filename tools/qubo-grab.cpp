// Reads what an X window shows, for the real-window test and for screenshots:
//   qubo-grab WINDOW X Y         prints the colour at that point of the window as "r,g,b"
//   qubo-grab WINDOW --png FILE  saves the window as a PNG picture
// WINDOW is the X window id (decimal or 0x hexadecimal), as xdotool prints it.

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: qubo-grab WINDOW X Y | qubo-grab WINDOW --png FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Read before the application starts, so that a wrong call needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    const QCommandLineOption pngOption("png", "save the window as a PNG picture", "FILE");
    parser.addOption(pngOption);
    if (!parser.parse(arguments))
        return Usage();
    const QStringList given = parser.positionalArguments();
    const bool png = parser.isSet(pngOption);
    if (given.size() != (png ? 1 : 3))
        return Usage();
    bool valid = false;
    const WId window = WId(given[0].toULongLong(&valid, 0));
    if (!valid)
        return Usage();
    int x = 0;
    int y = 0;
    if (!png) {
        bool validY = false;
        x = given[1].toInt(&valid);
        y = given[2].toInt(&validY);
        if (!valid || !validY)
            return Usage();
    }

    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QImage picture = app.primaryScreen()->grabWindow(window).toImage();
    if (picture.isNull()) {
        std::fprintf(stderr, "qubo-grab: cannot read window %s\n", qPrintable(given[0]));
        return 1;
    }
    if (png)
        return picture.save(parser.value(pngOption), "PNG") ? 0 : 1;
    const QColor colour = picture.pixelColor(x, y);
    std::printf("%d,%d,%d\n", colour.red(), colour.green(), colour.blue());
    return 0;
}
