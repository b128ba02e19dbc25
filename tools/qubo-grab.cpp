// Reads what an X window shows, for the real-window test and for screenshots:
//   qubo-grab WINDOW X Y         prints the colour at that point of the window as "r,g,b"
//   qubo-grab WINDOW --png FILE  saves the window as a PNG picture
// WINDOW is the X window id (decimal or 0x hexadecimal), as xdotool prints it.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qubo-grab WINDOW X Y | qubo-grab WINDOW --png FILE\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const WId window = WId(std::strtoull(argv[1], nullptr, 0));
    const QImage picture = app.primaryScreen()->grabWindow(window).toImage();
    if (picture.isNull()) {
        std::fprintf(stderr, "qubo-grab: cannot read window %s\n", argv[1]);
        return 1;
    }
    if (std::string(argv[2]) == "--png")
        return picture.save(argv[3], "PNG") ? 0 : 1;
    const QColor colour = picture.pixelColor(std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("%d,%d,%d\n", colour.red(), colour.green(), colour.blue());
    return 0;
}
