// Where the other windows open: over the main window, centred, the first time, however they come
// to be shown; where the user left them after that.

#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include "browser/windows/tform11.h"
#include "dialogs/windows/tform2.h"
#include "dialogs/windows/tform6.h"
#include "dialogs/windows/tform7.h"
#include "dialogs/windows/tform8.h"
#include "foundation/windows/tform3.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform4.h"
#include "lists/windows/tform5.h"
#include "lists/windows/tform9.h"

#include <QPushButton>
#include <QScreen>

#include <functional>

namespace {

int Distance(QPoint a, QPoint b)
{
    return (a - b).manhattanLength();
}

} // namespace

TEST_F(MainWindowTest, EachWindowFirstOpensCentredOverTheMainWindow)
{
    Form->setGeometry(40, 30, 700, 500);   // away from where the windows were designed to be
    ASSERT_TRUE(WaitFor([&] { return Form->geometry() == QRect(40, 30, 700, 500); }));
    const QPoint centre = Form->geometry().center();

    const struct { const char* name; std::function<void()> open; QWidget* window; } cases[] = {
        {"Bookmarks", [&] { Click(Form->Button16); }, Windows().Form4},
        {"History", [&] { Click(Form->Button32); }, Windows().Form10},
        {"Custom playlist", [&] { Click(Form->Button30); }, Windows().Form9},
        {"Open link", [&] { Click(Form->Button27); }, Windows().Form8},
        {"Closed tabs", [&] { Click(Form->Button33); }, Windows().Form11},
        {"About", [&] { Click(Form->Button24); }, Windows().Form7},
        // The page bar's buttons need a watch page; any other way of showing places them alike.
        {"Description", [&] { Windows().Form2->show(); }, Windows().Form2},
        {"List", [&] { Windows().Form5->show(); }, Windows().Form5},
        {"Download", [&] { emit Form->DownloadStarted(); }, Windows().Form6},
        {"Prefs", [&] { Click(Form->Button11); }, Windows().Form3},   // hides the main window
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.window->isVisible()) << c.name;
        c.open();
        ASSERT_TRUE(WaitFor([&] { return c.window->isVisible(); })) << c.name;
        EXPECT_LE(Distance(c.window->geometry().center(), centre), 2) << c.name;
        EXPECT_LE(Distance(c.window->frameGeometry().center(), Form->frameGeometry().center()), 2) << c.name;
    }
}

TEST_F(MainWindowTest, AWindowOpensOnTheScreenWhenTheMainWindowIsPartlyOffIt)
{
    const QRect screen = Form->screen()->availableGeometry();
    Form->move(screen.right() - 200, screen.bottom() - 100);
    ASSERT_TRUE(WaitFor([&] { return Form->x() == screen.right() - 200; }));
    for (QPushButton* button : {Form->Button16, Form->Button24}) {
        Click(button);
        QWidget* window = button == Form->Button16 ? static_cast<QWidget*>(Windows().Form4) : Windows().Form7;
        ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->windowTitle().toStdString();
    }
}

TEST_F(MainWindowTest, AMovedWindowOpensAgainWhereTheUserLeftIt)
{
    TForm4* bookmarks = Windows().Form4;
    Click(Form->Button16);
    ASSERT_TRUE(WaitFor([&] { return bookmarks->isVisible(); }));
    bookmarks->move(60, 70);
    ASSERT_TRUE(WaitFor([&] { return bookmarks->pos() == QPoint(60, 70); }));
    bookmarks->close();
    Form->move(Form->x() - 30, Form->y() - 20);   // the main window moving does not pull it along

    Click(Form->Button16);
    ASSERT_TRUE(WaitFor([&] { return bookmarks->isVisible(); }));
    EXPECT_EQ(bookmarks->pos(), QPoint(60, 70));
}
