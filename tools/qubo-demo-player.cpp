// A stand-in player for the demo: a small window that shows the watch URLs it was given and
// "plays" each for a few seconds, one after the other, then exits (as a player would at the
// end of its list). Stop in QUBO terminates it.
//   qubo-demo-player URL...

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList urls = app.arguments().mid(1);

    QWidget window;
    window.setWindowTitle("QUBO demo player");
    window.resize(520, 260);
    auto* layout = new QVBoxLayout(&window);
    auto* heading = new QLabel(&window);
    auto* list = new QListWidget(&window);
    auto* progress = new QProgressBar(&window);
    layout->addWidget(heading);
    layout->addWidget(list);
    layout->addWidget(progress);
    list->addItems(urls);
    progress->setRange(0, 100);

    if (urls.isEmpty()) {
        heading->setText("Nothing to play: no URL was given.");
        QTimer::singleShot(4000, &app, &QApplication::quit);
    }
    int current = 0;
    int percent = 0;
    auto show = [&] {
        heading->setText(QString("Playing %1 of %2").arg(current + 1).arg(urls.size()));
        list->setCurrentRow(current);
        progress->setValue(percent);
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        percent += 2;
        if (percent > 100) {
            percent = 0;
            if (++current >= urls.size()) {
                app.quit();
                return;
            }
        }
        show();
    });
    if (!urls.isEmpty()) {
        show();
        tick.start(100);   // five seconds a video
    }
    window.show();
    return app.exec();
}
