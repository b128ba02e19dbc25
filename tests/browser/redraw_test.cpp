// What another tab's finished load does to the tab the user is working in: nothing but a
// layout. The search box, the address box and the Description window keep their state.

#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include "dialogs/windows/tform2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

class RedrawTest : public MainWindowTest {
protected:
    // A search tab showing "first" with one result, whose video is served after a pause.
    void ShowFirst()
    {
        ServeSearch("first", NumberedResults("f", 1, Site.HttpOrigin()));
        Site.Serve("/watch?v=f0", DelayedAnswer(WatchPage("Later", "Later", "", {}), std::chrono::milliseconds(300)));
        Click(Form->newbtn);
        Search("first");
        ASSERT_TRUE(WaitForCaption(0, "first"));
    }
    // Opens the result in a background tab (a middle click) and waits until it has loaded.
    void LoadInAnotherTab()
    {
        Click(Form->infoimg[0], Qt::MiddleButton);
        ASSERT_EQ(Form->CurrentTab(), 0);
        ASSERT_TRUE(WaitForCaption(1, "Later"));
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(RedrawTest, TheSearchBoxBeingEditedKeepsItsCaretAndUndo)
{
    ShowFirst();
    ASSERT_TRUE(Form->search->hasFocus());
    QTest::keyClick(Form->search, Qt::Key_Home);
    QTest::keyClick(Form->search, Qt::Key_Right);
    QTest::keyClick(Form->search, Qt::Key_Right);
    QTest::keyClicks(Form->search, "X");
    LoadInAnotherTab();
    QTest::keyClicks(Form->search, "Y");
    EXPECT_EQ(Form->search->text().toStdString(), "fiXYrst");
    EXPECT_TRUE(Form->search->isUndoAvailable());
}

TEST_F(RedrawTest, TheAddressBoxKeepsTheFocusAndItsSelection)
{
    ShowFirst();
    Form->Edit2->setFocus();
    Form->Edit2->selectAll();
    LoadInAnotherTab();
    EXPECT_TRUE(Form->Edit2->hasFocus());
    EXPECT_EQ(Form->Edit2->selectedText(), Form->Edit2->text());
    EXPECT_FALSE(Form->Edit2->text().isEmpty());
}

TEST_F(RedrawTest, TheDescriptionOpensAtTheTopAndKeepsTheReadersPlace)
{
    std::string description;
    for (int line = 1; line <= 200; ++line)
        description += "Line " + std::to_string(line) + "<br />";
    Site.Serve("/watch?v=d1", 200, WatchPage("Long", "Long", description, NumberedResults("f", 1, Site.HttpOrigin())));
    ServeThumbnails(NumberedResults("f", 1, Site.HttpOrigin()));
    Site.Serve("/watch?v=f0", DelayedAnswer(WatchPage("Later", "Later", "", {}), std::chrono::milliseconds(300)));
    OpenVideo("d1");
    Click(Form->Button10);
    QPlainTextEdit* memo = Windows().Form2->Memo1;
    ASSERT_TRUE(WaitFor([&] { return memo->verticalScrollBar()->maximum() > 100; }));
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
    EXPECT_EQ(memo->textCursor().position(), 0);

    memo->verticalScrollBar()->setValue(80);
    ASSERT_TRUE(WaitFor([&] { return Form->infoimg[0]->isVisible(); }));
    LoadInAnotherTab();
    Form->RenderPage();   // also a real redraw of the same page
    EXPECT_EQ(memo->verticalScrollBar()->value(), 80);
}

TEST_F(RedrawTest, TheAddressBoxShowsTheStartOfTheAddressWhileAPageLoads)
{
    ServeSearch("paged", NumberedResults("p", 1, Site.HttpOrigin()), {{"q=paged&amp;page=2", "2"}});
    Site.Serve("/results?q=paged&page=2", DelayedAnswer(SearchResultsPage("page two", {}), std::chrono::milliseconds(300)));
    Click(Form->newbtn);
    Search("paged");
    ASSERT_TRUE(WaitForCaption(0, "paged"));
    ASSERT_TRUE(Form->search->hasFocus());
    Click(Form->PagerButtons[0]);   // the search box hides while the page loads
    ASSERT_EQ(Caption(0), "Loading...");
    EXPECT_FALSE(Form->Edit2->hasFocus());
    EXPECT_EQ(Form->Edit2->cursorPosition(), 0);
    ASSERT_TRUE(WaitForCaption(0, "page two"));
    EXPECT_EQ(Form->Edit2->cursorPosition(), 0);
    EXPECT_TRUE(Form->search->hasFocus());
}
