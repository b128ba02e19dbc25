// Start-up, the fixed layout, the windows the toolbar opens, the wheel and closing.

#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include "dialogs/windows/tform2.h"
#include "dialogs/windows/tform7.h"
#include "dialogs/windows/tform8.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform4.h"

#include "foundation/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <filesystem>

// Drives the main window through its real buttons, wheel events and keys, and checks what can be
// seen afterwards in widgets, page data and files. Searches and watch pages are answered by the
// local site, so each test serves its pages before asking for them. Loading and drawing finish in
// the event loop, so tests wait for a visible result before relying on it. Two tests need a start
// of their own and first destroy the fixture's windows, because both sets use the same home
// directory.
TEST_F(MainWindowTest, HasItsCaptionSizeAndToolbar)
{
    EXPECT_EQ(Form->windowTitle().toStdString(), "QUBO v1.0.0-beta1");
    EXPECT_EQ(Form->size(), QSize(800, 550));
    EXPECT_EQ(Form->minimumSize(), QSize(400, 260));
    EXPECT_EQ(Form->Button12->geometry(), QRect(8, 4, 32, 17));
    EXPECT_EQ(Form->Button24->geometry(), QRect(648, 4, 32, 17));
    EXPECT_EQ(Form->Button12->toolTip().toStdString(), "Back (Alt+Left)");
    EXPECT_EQ(Form->Button31->toolTip().toStdString(), "Play all in list, from this video");
    EXPECT_EQ(Form->PagerButtons[7]->x(), 616);
    EXPECT_EQ(Form->ScrollBar1->geometry(), QRect(784, 102, 16, 448));
    EXPECT_EQ(Form->Edit2->width(), 800 - 728);   // after "S" (Subscriptions) at 688

    Form->resize(1000, 600);
    ASSERT_TRUE(WaitFor([&] { return Form->width() == 1000; }));
    EXPECT_EQ(Form->Edit2->width(), 1000 - 728);
    EXPECT_EQ(Form->ScrollBar1->geometry(), QRect(984, 102, 16, 498));
    EXPECT_EQ(Form->tabs->Width(), 1000);
}

// As the program starts: the windows only the user's actions reach, and the result slots, come
// once the main window has been drawn; those the first loads speak to, and the settings they
// need, are there before it shows, so the visits of a restored session loading from the cache
// at once are kept.
TEST_F(MainWindowTest, TheWindowsOnlyTheUserReachesComeOnceTheMainWindowIsDrawn)
{
    for (const char* words : {"one", "two"}) {
        ServeSearch(words, NumberedResults(words, 1, Site.HttpOrigin()));
        Click(Form->newbtn);
        Search(words);
        // Each search must have its caption before the next tab opens, so both pages are loaded
        // when the session is closed.
        ASSERT_TRUE(WaitForCaption(Form->CurrentTab(), words));
    }
    DestroyWindows();   // the session keeps both tabs, their pages are in the cache
    // Without the old history, the two entries expected below can only come from the restored
    // tabs' visits.
    std::filesystem::remove(Home + "/.qubo/history");

    TWindows windows;
    EXPECT_EQ(windows.Form3, nullptr);
    EXPECT_EQ(windows.Form4, nullptr);
    EXPECT_EQ(windows.Form1->infotext[0], nullptr);   // the result slots too
    ASSERT_NE(windows.Form10, nullptr);
    EXPECT_EQ(CurrentSettings().TMP, CacheDir());
    windows.Form1->show();
    // Showing only queues the first drawing. No events have been processed yet, so the later
    // windows must still be absent here; the wait below lets them be made.
    EXPECT_EQ(windows.Form4, nullptr);
    ASSERT_TRUE(WaitFor([&] { return windows.Form4 != nullptr && windows.Form11 != nullptr; }));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_TRUE(WaitFor([&] { return windows.Form10->ListBox1->count() == 2; }));
    // The slot pointer is tested first, because it stays null until the slots are made.
    EXPECT_TRUE(WaitFor([&] { return windows.Form1->infoimg[0] && windows.Form1->infoimg[0]->isVisible(); }));
    QTest::mouseClick(windows.Form1->Button16, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return windows.Form4->isVisible(); }));
}

TEST_F(MainWindowTest, AProgramClosedBeforeItsWindowWasDrawnStillWritesItsDefaultPlaylist)
{
    DestroyWindows();
    const std::string playlist = Home + "/.qubo/playlist";
    // The removal follows the teardown, since a playlist written by that close would make the
    // final check pass by itself.
    std::filesystem::remove(playlist);
    {
        // The inner block destroys the windows before the file is looked for.
        TWindows windows;   // never shown: the windows only the user reaches are not made yet
        ASSERT_EQ(windows.Form9, nullptr);
    }
    EXPECT_TRUE(std::filesystem::exists(playlist));
}

TEST_F(MainWindowTest, EveryWindowCarriesTheProgramIcon)
{
    EXPECT_FALSE(ProgramIcon().isNull());
    EXPECT_EQ(ProgramIcon().availableSizes().size(), 6);
    // The casts give the list one element type, which differing window classes would not let the
    // compiler deduce.
    for (QWidget* window : {static_cast<QWidget*>(Form), static_cast<QWidget*>(Windows().Form4),
                            static_cast<QWidget*>(Windows().Form7)})
        EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(MainWindowTest, EscapeClosesTheSmallWindows)
{
    const std::pair<QPushButton*, QWidget*> opened[] = {{Form->Button24, Windows().Form7}, {Form->Button27, Windows().Form8},
                                                        {Form->Button32, Windows().Form10}, {Form->Button16, Windows().Form4}};
    for (const auto& [button, window] : opened) {
        Click(button);
        // Waits until the window is active before sending the key.
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == window; }));
        QTest::keyClick(window, Qt::Key_Escape);
        // Checked without waiting: the window must be hidden by the time the key press has been
        // handled.
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
    }
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(MainWindowTest, ButtonsOpenTheirWindows)
{
    EXPECT_EQ(Windows().Form4->windowTitle().toStdString(), "Bookmarks");
    EXPECT_EQ(Windows().Form10->size(), QSize(433, 240));
    // The windows opened here are left open, so each later button has to work with the earlier
    // ones still showing.
    Click(Form->Button16);
    EXPECT_TRUE(Windows().Form4->isVisible());
    Click(Form->Button24);
    EXPECT_TRUE(Windows().Form7->isVisible());
    EXPECT_EQ(Windows().Form7->windowTitle().toStdString(), "About");
    Click(Form->Button32);
    EXPECT_TRUE(Windows().Form10->isVisible());
}

TEST_F(MainWindowTest, TheWheelScrollsOneRowPerNotchWhereverThePointerIs)
{
    ServeSearch("wheel", NumberedResults("w", 20, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("wheel");
    ASSERT_TRUE(WaitForCaption(0, "wheel"));
    ASSERT_TRUE(WaitFor([&] { return Form->ScrollBar1->isVisible(); }));

    auto wheel = [](QWidget* target, int delta) {
        // An angle delta of 120 is one notch, and a negative one scrolls down. The event is
        // delivered before sendEvent returns, so the position can be read at once.
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // The text's viewport is the widget under the pointer there. From 0, the position goes to 1,
    // then 2 over the image, back to 1 over the scroll bar, and to 0 over the window.
    wheel(Form->infotext[0]->viewport(), -120);
    EXPECT_EQ(Page(0).ScrollPos, 1);
    wheel(Form->infoimg[1], -120);
    EXPECT_EQ(Page(0).ScrollPos, 2);
    wheel(Form->ScrollBar1, 120);
    EXPECT_EQ(Page(0).ScrollPos, 1);
    wheel(Form, 120);
    wheel(Form, 120);   // the scroll bar stops at 0
    EXPECT_EQ(Page(0).ScrollPos, 0);
}

TEST_F(MainWindowTest, TheDescriptionWindowShowsTheDecodedDescription)
{
    ServeSearch("desc", NumberedResults("d", 1, Site.HttpOrigin()));
    Site.Serve("/watch?v=d0", 200, WatchPage("Talk", "Talk", "It&#39;s <b>here</b><BR />Tom &amp; Jerry", {}));
    Click(Form->newbtn);
    Search("desc");
    ASSERT_TRUE(WaitFor([&] { return Form->infoimg[0]->isVisible(); }));
    Click(Form->infoimg[0]);
    ASSERT_TRUE(WaitForCaption(0, "Talk"));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    // The page keeps its entities encoded: the bold tags are dropped and the BR becomes a line
    // break. Only the window's text is decoded, so "&#39;" turns into an apostrophe there.
    EXPECT_EQ(Page(0).Description, "It&#39;s here\nTom &amp; Jerry");
    // The text is already in place before the button shows the window.
    EXPECT_EQ(Windows().Form2->Memo1->toPlainText().toStdString(), "It's here\nTom & Jerry");
    Click(Form->Button10);
    EXPECT_TRUE(Windows().Form2->isVisible());
}

TEST_F(MainWindowTest, ClosingTheWindowStopsARunningLoadAndFreesIt)
{
    StartHangingSearch();
    QElapsedTimer clock;
    // Started once the search is hanging, so only the close is timed.
    clock.start();
    Form->close();
    EXPECT_LT(clock.elapsed(), 2000);
    // No wait here: the close itself must have emptied the list before returning.
    EXPECT_TRUE(Form->Loads.SearchThreads.empty());
}
