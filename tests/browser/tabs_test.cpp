// Opening, moving, duplicating and closing tabs while loads run.

#include "support/mainwindowfixture.h"
#include "support/waitfor.h"


#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The load starts in tab 2 and ends in tab 1, since closing tab 0 moves the later records down
// while the answer is still on its way. The result has to follow its record: delivered by the old
// index 2, it would land past the end of the two tabs left.
TEST_F(MainWindowTest, ClosingATabOnTheLeftDeliversARunningLoadIntoItsMovedRecord)
{
    // The 400 ms must outlast the close below; an answer that came sooner would leave no running
    // load to move.
    Site.Serve("/results?q=slow", DelayedAnswer(SearchResultsPage("slow", NumberedResults("s", 2, Site.HttpOrigin())), std::chrono::milliseconds(400)));
    for (int i = 0; i < 3; ++i)
        Click(Form->newbtn);
    Search("slow");
    ASSERT_EQ(Caption(2), "Loading...");

    Click(Form->tabs->CloseButton(0));
    ASSERT_EQ(Form->TabCount(), 2);
    ASSERT_TRUE(WaitForCaption(1, "slow"));
    EXPECT_EQ(Page(1).ItemCount, 2);
    EXPECT_EQ(Page(1).SearchURL, Site.HttpOrigin() + "/results?q=slow");
    // The blank neighbour must get nothing of the load; " - " is the caption of a tab without a
    // page.
    EXPECT_EQ(Page(0).ItemCount, 0);
    EXPECT_EQ(Caption(0), " - ");
}

TEST_F(MainWindowTest, MovingALoadingTabDeliversIntoTheMovedTab)
{
    Site.Serve("/results?q=moving", DelayedAnswer(SearchResultsPage("moving", NumberedResults("v", 3, Site.HttpOrigin())), std::chrono::milliseconds(400)));
    Click(Form->newbtn);
    Click(Form->newbtn);
    // With the first of two tabs selected there is a neighbour on the right alone, so Button17 is
    // off and Button18 on. Button18 swaps the tab with that neighbour and the selection goes
    // along, which is why the loading tab is then expected at 1.
    Form->tabs->SetTabIndex(0);
    Search("moving");
    EXPECT_FALSE(Form->Button17->isEnabled());   // nothing on the left
    ASSERT_TRUE(Form->Button18->isEnabled());
    Click(Form->Button18);
    EXPECT_EQ(Form->CurrentTab(), 1);
    EXPECT_EQ(Caption(1), "Loading...");
    ASSERT_TRUE(WaitForCaption(1, "moving"));
    EXPECT_EQ(Page(1).ItemCount, 3);
    EXPECT_EQ(Page(0).ItemCount, 0);
    EXPECT_EQ(Caption(0), " - ");
}

TEST_F(MainWindowTest, ClosingKeepsTheSelectedPositionAndEndsEmpty)
{
    for (const char* name : {"a", "b", "c", "d"})
        ServeSearch(name, NumberedResults(name, 1, Site.HttpOrigin()));
    for (const char* name : {"a", "b", "c", "d"}) {
        Click(Form->newbtn);
        Search(name);
        ASSERT_TRUE(WaitForCaption(Form->CurrentTab(), name));
    }
    // The selection keeps its position, not its tab. With a, b, c, d and index 2 on c, closing a
    // leaves b, c, d, and index 2 is now d. When the last position itself goes, the index drops by
    // one, to c at 1.
    Form->tabs->SetTabIndex(2);   // "c"
    Click(Form->tabs->CloseButton(0));
    ASSERT_EQ(Form->TabCount(), 3);
    EXPECT_EQ(Caption(0), "b");
    EXPECT_EQ(Form->CurrentTab(), 2);
    EXPECT_EQ(Page(2).Title, "d - YouTube");

    Key(Qt::Key_W, Qt::ControlModifier);   // the current, last tab: the new last one is current
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), 1);
    EXPECT_EQ(Page(1).Title, "c - YouTube");

    // These close c and then b, so b is the tab closed last and the one Control+Z must open again
    // below.
    Key(Qt::Key_W, Qt::ControlModifier);
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Form->TabCount(), 0);
    EXPECT_TRUE(Form->Pages.empty());
    EXPECT_FALSE(Form->ClosingAllTabs);
    EXPECT_FALSE(Form->search->isVisible());
    EXPECT_FALSE(Form->Button14->isEnabled());
    Key(Qt::Key_W, Qt::ControlModifier);   // no tab: nothing
    EXPECT_EQ(Form->TabCount(), 0);
    Key(Qt::Key_Z, Qt::ControlModifier);   // the tab closed last comes back
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Page(0).SearchURL, Site.HttpOrigin() + "/results?q=b");
}

TEST_F(MainWindowTest, ClosingATabWhoseLoadHangsReturnsPromptly)
{
    StartHangingSearch();

    // Just the key press is timed, so the time the search took to start does not count against the
    // bound.
    QElapsedTimer clock;
    clock.start();
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_LT(clock.elapsed(), 2000);   // the transfer is aborted, not waited out
    EXPECT_EQ(Form->TabCount(), 0);
}

TEST_F(MainWindowTest, ClosingAllTabsWithHungLoadsStopsThemAllAtOnce)
{
    for (const std::string words : {"h1", "h2", "h3", "h4"})
        Site.Serve("/results?q=" + words, HangingAnswer());
    for (const std::string words : {"h1", "h2", "h3", "h4"}) {
        Click(Form->newbtn);
        Search(words);
    }
    // The four requests must have reached the site before the close. A load that had not yet sent
    // anything would not be hanging, and the time bound would prove nothing about stopping it.
    ASSERT_TRUE(WaitFor([&] { return Site.Requests().size() == 4; }));

    QElapsedTimer clock;
    clock.start();
    Click(Form->Button26);
    EXPECT_LT(clock.elapsed(), 2000);   // not four bounds of 3.1 s one after the other
    EXPECT_EQ(Form->TabCount(), 0);
    // The click may return while workers are still coming to an end, so their end is waited for
    // apart from the timed part.
    EXPECT_TRUE(WaitFor([&] {
        for (const auto& worker : Form->Loads.SearchThreads)
            if (worker->IsRunning())
                return false;
        return true;
    }));
}

TEST_F(MainWindowTest, DuplicatingCopiesTheSearchOrTheVideo)
{
    ServeSearch("dup", NumberedResults("d", 2, Site.HttpOrigin()));
    ServeWatch("d0", "First video");
    Click(Form->newbtn);
    Search("dup");
    ASSERT_TRUE(WaitForCaption(0, "dup"));
    // The caption can change before the button is enabled, and a disabled button ignores a click,
    // so the test waits for both.
    ASSERT_TRUE(WaitFor([&] { return Form->Button25->isEnabled(); }));

    Click(Form->Button25);
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), 1);
    EXPECT_EQ(Page(1).SearchText, "dup");
    ASSERT_TRUE(WaitForCaption(1, "dup"));
    EXPECT_EQ(Page(1).SearchURL, Page(0).SearchURL);
    EXPECT_EQ(Page(1).NavSteps.size(), 1u);   // its own steps, not the original's
    EXPECT_EQ(Form->search->text().toStdString(), "dup");

    // The first result's picture opens its video in the copy, tab 1, while tab 0 stays on the
    // search. The next duplicate is therefore made from a watch page and must carry the video code
    // instead of a search.
    Click(Form->infoimg[0]);
    ASSERT_TRUE(WaitForCaption(1, "First video"));
    ASSERT_TRUE(WaitFor([&] { return Form->Button25->isEnabled(); }));
    Click(Form->Button25);
    ASSERT_EQ(Form->TabCount(), 3);
    ASSERT_TRUE(WaitForCaption(2, "First video"));
    EXPECT_EQ(Page(2).VideoCode, "d0");
    EXPECT_TRUE(Page(2).IsWatchPage);
}

TEST_F(MainWindowTest, CloseAllAsksFirst)
{
    ServeSearch("x", NumberedResults("x", 1, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("x");
    Click(Form->newbtn);
    ASSERT_TRUE(WaitForCaption(0, "x"));

    // Refusing must leave both tabs open, though the question was asked and counted.
    CloseAllAnswer = false;
    Click(Form->Button26);
    EXPECT_EQ(CloseAllQuestions, 1);
    EXPECT_EQ(Form->TabCount(), 2);

    CloseAllAnswer = true;
    Click(Form->Button26);
    EXPECT_EQ(CloseAllQuestions, 2);
    EXPECT_EQ(Form->TabCount(), 0);
    EXPECT_FALSE(Form->ClosingAllTabs);
    EXPECT_FALSE(Form->search->isVisible());

    Click(Form->Button26);   // no tabs: no question
    EXPECT_EQ(CloseAllQuestions, 2);
}

TEST_F(MainWindowTest, ShortcutsOpenAndRefreshTabs)
{
    Key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Caption(0), " - ");
    Key(Qt::Key_R, Qt::ControlModifier);   // a blank tab has no step to refresh
    EXPECT_EQ(Caption(0), " - ");

    ServeSearch("fresh", NumberedResults("r", 1, Site.HttpOrigin()));
    Search("fresh");
    ASSERT_TRUE(WaitForCaption(0, "fresh"));
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Caption(0), "Loading...");
    ASSERT_TRUE(WaitForCaption(0, "fresh"));
    // One request is the search and one is Control+R: a refresh asks the site again instead of
    // showing the results it already has.
    EXPECT_EQ(Site.RequestCount("/results?q=fresh"), 2);
}

TEST_F(MainWindowTest, AMiddleClickOnATabClosesItAsItsCloseButtonDoes)
{
    ServeSearch("kept", NumberedResults("k", 1, Site.HttpOrigin()));
    ServeSearch("closed", NumberedResults("c", 1, Site.HttpOrigin()));
    for (const char* words : {"kept", "closed"}) {
        Click(Form->newbtn);
        Search(words);
        ASSERT_TRUE(WaitForCaption(Form->CurrentTab(), words));
    }
    Form->tabs->SetTabIndex(0);
    // Tab 1 is clicked while tab 0 is current, so the tab under the pointer has to close, not the
    // current one.
    Click(Form->tabs->ToggleButton(1), Qt::MiddleButton);
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Caption(0), "kept");
    EXPECT_EQ(Form->CurrentTab(), 0);
    // Recorded as closed, so Control+Z brings it back.
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Form->TabCount(), 2);
    ASSERT_TRUE(WaitForCaption(1, "closed"));
}

// A caption cut short shows the whole title as its tooltip; the tooltip moves with its tab and
// ends when the tab loads another page.
TEST_F(MainWindowTest, ACutCaptionShowsTheWholeTitleAsItsTooltip)
{
    // The caption keeps the first 20 bytes, "A title far longer t", and adds three dots. The " -
    // YouTube" ending of the page title appears in neither caption nor tooltip.
    const std::string title = "A title far longer than twenty bytes";
    ServeSearch("long title", NumberedResults("l", 1, Site.HttpOrigin()), {}, title + " - YouTube");
    ServeSearch("short", NumberedResults("s", 1, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("long title");
    ASSERT_TRUE(WaitForCaption(0, "A title far longer t..."));
    Click(Form->newbtn);
    Search("short");
    ASSERT_TRUE(WaitForCaption(1, "short"));
    auto toolTip = [&](int tab) { return Form->tabs->ToggleButton(tab)->toolTip().toStdString(); };
    EXPECT_EQ(toolTip(0), title);
    EXPECT_EQ(toolTip(1), "");
    EXPECT_EQ(Form->tabs->ToggleButton(0)->accessibleName().toStdString(), "A title far longer t...");

    Click(Form->Button17);   // the short one to the left
    EXPECT_EQ(toolTip(0), "");
    EXPECT_EQ(toolTip(1), title);

    // The long title sits at index 1 after the move. A new search there must drop its tooltip at
    // once, while the load is still running, or the old title would explain a page that is going
    // away.
    Form->tabs->SetTabIndex(1);
    Search("short");
    EXPECT_EQ(toolTip(1), "");   // "Loading..." explains itself
    ASSERT_TRUE(WaitForCaption(1, "short"));
    EXPECT_EQ(toolTip(1), "");
}
