// The Closed tabs window: finished pages of closed tabs, newest first without repeats,
// reopened with Control+Z or a double click.

#include "lists/listwindowfixture.h"

#include "browser/windows/tform11.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ClosedTabsTest : public ListWindowTest {
protected:
    TForm11& Closed() const { return *Windows().Form11; }
};

} // namespace

TEST_F(ClosedTabsTest, ControlZReopensTheNewestAndThenTheNext)
{
    ServeSearch("cats and dogs", NumberedResults("c", 1, Site.HttpOrigin()));
    ServeWatch("v1", "A video");
    Key(Qt::Key_Z, Qt::ControlModifier);   // nothing closed yet
    EXPECT_EQ(Form->TabCount(), 0);

    Click(Form->newbtn);                  // a blank tab is not recorded
    SearchInNewTab("cats and dogs");
    OpenVideo("v1");
    Click(Form->newbtn);
    Search("missing");                    // nor is a failed one
    ASSERT_TRUE(WaitForCaption(3, "Failed to load."));
    StartHangingSearch();                 // nor one still loading
    for (int tab = Form->TabCount() - 1; tab >= 0; --tab)
        Form->CloseTab(tab);
    ASSERT_EQ(Form->TabCount(), 0);
    // Closed last: the search page; it is the newest.
    EXPECT_EQ(Rows(Closed().ListBox1), (std::vector<std::string>{"[S] cats and dogs - YouTube", "[V] A video"}));

    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Caption(0), "Loading...");
    EXPECT_EQ(Page(0).SearchText, "cats and dogs");   // before its results arrive
    EXPECT_EQ(Rows(Closed().ListBox1), std::vector<std::string>{"[V] A video"});
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), 1);
    EXPECT_EQ(Page(1).VideoCode, "v1");
    EXPECT_EQ(Closed().ListBox1->count(), 0);
    ASSERT_TRUE(WaitForCaption(1, "A video"));
    ASSERT_TRUE(WaitForCaption(0, "cats and dogs"));
    EXPECT_EQ(Form->search->isVisible(), false);   // the watch tab is current
}

TEST_F(ClosedTabsTest, APageClosedAgainMovesToTheTopAndADoubleClickReopensIt)
{
    ServeSearch("one", NumberedResults("o", 1, Site.HttpOrigin()));
    Site.Serve("/watch?v=m1&list=PL", 200, WatchPage("M", "Member", "", {}, "L", {{"m1&amp;list=PL", "Member", "U"}}));
    SearchInNewTab("one");
    OpenVideo("m1&list=PL");
    SearchInNewTab("one");   // the same page in a second tab
    Form->CloseTab(0);
    Form->CloseTab(0);
    EXPECT_EQ(Rows(Closed().ListBox1), (std::vector<std::string>{"[P] Member", "[S] one - YouTube"}));
    Form->CloseTab(0);
    EXPECT_EQ(Rows(Closed().ListBox1), (std::vector<std::string>{"[S] one - YouTube", "[P] Member"}));

    Click(Form->Button33);
    ASSERT_TRUE(Closed().isVisible());
    Closed().ListBox1->clearSelection();
    Closed().ListBox1DblClick();   // no row selected: nothing
    EXPECT_EQ(Form->TabCount(), 0);

    DoubleClickRow(Closed().ListBox1, 1);
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Page(0).VideoCode, "m1&list=PL");
    EXPECT_TRUE(Closed().isVisible());
    EXPECT_EQ(Rows(Closed().ListBox1), std::vector<std::string>{"[S] one - YouTube"});
    ASSERT_TRUE(WaitForCaption(0, "M"));

    Closed().ListBox1->setCurrentRow(0);
    QTest::keyClick(Closed().ListBox1, Qt::Key_Return);
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Page(1).SearchURL, Site.HttpOrigin() + "/results?q=one");
    EXPECT_EQ(Closed().ListBox1->count(), 0);
}

TEST_F(ClosedTabsTest, CloseAllRecordsTheTabsInTabOrderAndTheFilterMatchesTitles)
{
    for (const char* words : {"alpha", "beta", "alpine"})
        ServeSearch(words, NumberedResults(words, 1, Site.HttpOrigin()));
    for (const char* words : {"alpha", "beta", "alpine"})
        SearchInNewTab(words);
    Click(Form->Button26);
    ASSERT_EQ(Form->TabCount(), 0);
    EXPECT_EQ(Rows(Closed().ListBox1),
              (std::vector<std::string>{"[S] alpine - YouTube", "[S] beta - YouTube", "[S] alpha - YouTube"}));

    QTest::keyClicks(Closed().Edit1, "al");
    EXPECT_EQ(Selected(Closed().ListBox1), 0);
    Click(Closed().Button2);   // ">"
    EXPECT_EQ(Selected(Closed().ListBox1), 2);
    Closed().Edit1->setText("[S]");   // the prefix is not part of the matched text
    EXPECT_EQ(Selected(Closed().ListBox1), -1);
}
