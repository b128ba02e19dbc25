// The floor the program's start-up and idle memory are measured against: a bare Qt Widgets
// window with the main window's toolbar row (the same seventeen buttons and the address box,
// at the same places) and nothing else, shown at the main window's place and size.

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare window");
    window.setGeometry(385, 230, 800, 550);
    window.setMinimumSize(400, 260);

    // As the main window starts with no tab: those that need one disabled.
    const struct {
        const char* caption;
        const char* hint;
        bool enabled;
    } buttons[] = {{"<", "Back", false}, {">", "Forward", false}, {"R", "Refresh", false}, {"+", "New tab", true},
                   {"?", "Prefs", true}, {"B+", "Add to bookmarks", false}, {"B", "Bookmarks", true},
                   {"Dp", "Duplicate tab", false}, {"<T", "Move tab to left", false},
                   {"T>", "Move tab to right", false}, {"XA", "Close all tabs", true},
                   {"P+", "Add to custom playlist", false}, {"P", "Custom playlist", true}, {"H", "History", true},
                   {"XT", "Closed tabs", true}, {"W", "Open YT link", true}, {"A", "About", true}};
    int left = 8;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.caption, &window);
        button->setGeometry(left, 4, 32, 17);
        button->setToolTip(b.hint);
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(b.enabled);
        left += 40;
    }
    auto* address = new QLineEdit(&window);
    address->setGeometry(688, 4, 108, 17);
    QFont font = address->font();
    font.setPixelSize(8);
    address->setFont(font);

    window.show();
    return app.exec();
}
