// The Bookmarks window: "B+" on the main window, Delete, Up, Down, opening, and the file
// "bookmarks" rewritten after every change.

#include "lists/listwindowfixture.h"

#include "browser/windows/tform11.h"
#include "foundation/windows/tform3.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform4.h"
#include "lists/windows/tform9.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <filesystem>

namespace {

class BookmarksTest : public ListWindowTest {
protected:
    TForm4& Bookmarks() const { return *Windows().Form4; }
    std::string BookmarksFile() const
    {
        WaitForListFiles();
        return FileContent(UserFile("bookmarks"));
    }
};

} // namespace

TEST_F(BookmarksTest, AddDeleteAndMoveFollowTheSelectionAndRewriteTheFile)
{
    ServeSearch("cats", NumberedResults("c", 1, Site.HttpOrigin()));
    ServeWatch("v1", "Video one");
    ServeWatch("v2", "Video two");
    SearchInNewTab("cats");
    ASSERT_TRUE(Form->Button15->isEnabled());
    Click(Form->Button15);
    Click(Form->Button15);   // twice: two equal bookmarks
    OpenVideo("v1");
    Click(Form->Button15);
    OpenVideo("v2");
    Click(Form->Button15);
    // The title of a watch page's bookmark is the page's title.
    EXPECT_EQ(Rows(Bookmarks().ListBox1), (std::vector<std::string>{"[S] cats - YouTube", "[S] cats - YouTube",
                                                                     "[V] Video one - YouTube", "[V] Video two - YouTube"}));
    const std::string cats = "0\ncats - YouTube\n" + Site.HttpOrigin() + "/results?q=cats\n";
    const std::string one = "1\nVideo one - YouTube\nv1\n", two = "1\nVideo two - YouTube\nv2\n";
    EXPECT_EQ(BookmarksFile(), cats + cats + one + two);

    Bookmarks().ListBox1->setCurrentRow(3);
    Click(Bookmarks().Button1);   // the last row: the row above is selected
    EXPECT_EQ(Selected(Bookmarks().ListBox1), 2);
    Bookmarks().ListBox1->setCurrentRow(1);
    Click(Bookmarks().Button1);   // a middle row: the row that moved up is selected
    EXPECT_EQ(Selected(Bookmarks().ListBox1), 1);
    EXPECT_EQ(BookmarksFile(), cats + one);

    // Up on the first row and Down on the last do nothing, and the file is not rewritten.
    const ino_t before = FileNumber(UserFile("bookmarks"));
    Bookmarks().ListBox1->setCurrentRow(0);
    Click(Bookmarks().Button2);
    Bookmarks().ListBox1->setCurrentRow(1);
    Click(Bookmarks().Button3);
    Bookmarks().ListBox1->clearSelection();
    Click(Bookmarks().Button2);
    EXPECT_EQ(FileNumber(UserFile("bookmarks")), before);

    Bookmarks().ListBox1->setCurrentRow(1);
    Click(Bookmarks().Button2);
    EXPECT_EQ(Selected(Bookmarks().ListBox1), 0);
    EXPECT_EQ(Rows(Bookmarks().ListBox1), (std::vector<std::string>{"[V] Video one - YouTube", "[S] cats - YouTube"}));
    EXPECT_EQ(BookmarksFile(), one + cats);

    Restart();
    EXPECT_EQ(Rows(Bookmarks().ListBox1), (std::vector<std::string>{"[V] Video one - YouTube", "[S] cats - YouTube"}));

    Bookmarks().ListBox1->setCurrentRow(0);
    Click(Bookmarks().Button1);
    Click(Bookmarks().Button1);
    EXPECT_EQ(Selected(Bookmarks().ListBox1), -1);
    EXPECT_EQ(BookmarksFile(), "");
}

TEST_F(BookmarksTest, ATabWithoutAStepAddsNothingAndTheFirstBookmarkMakesTheDirectory)
{
    std::filesystem::remove_all(Home + "/.qubo");
    Click(Form->newbtn);
    ASSERT_TRUE(Form->Button15->isEnabled());   // a blank tab counts as shown
    Click(Form->Button15);
    EXPECT_EQ(Bookmarks().ListBox1->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(Home + "/.qubo"));

    ServeSearch("dogs", NumberedResults("d", 1, Site.HttpOrigin()));
    SearchInNewTab("dogs");
    Click(Form->Button15);
    EXPECT_EQ(BookmarksFile(), "0\ndogs - YouTube\n" + Site.HttpOrigin() + "/results?q=dogs\n");
    // The history makes no directory; its message comes once the load's visit is recorded.
    ASSERT_TRUE(WaitFor([&] { return !Messages.empty(); }));
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot save history."});
    Messages.clear();

    // A per-user directory that cannot be made: the bookmark stays in memory.
    std::filesystem::remove_all(Home + "/.qubo");
    WriteFile(Home + "/.qubo", "not a directory");
    Click(Form->Button15);
    EXPECT_EQ(Messages, std::vector<std::string>{"Could not save bookmarks."});
    EXPECT_EQ(Bookmarks().ListBox1->count(), 2);
}

TEST_F(BookmarksTest, OpeningASearchBookmarkFillsTheSearchBoxOfItsNewTab)
{
    Site.Serve("/results?q=red+fox", 200, SearchResultsPage("red fox", {}));
    ServeWatch("v9", "Nine");
    // The last entry lacks its link line: it is not loaded, and the next change drops it.
    WriteFile(UserFile("bookmarks"), "0\nFoxes\n" + Site.HttpOrigin() + "/results?q=red+fox\n1\nNine\nv9\n1\nBroken\n");
    Restart();
    ASSERT_EQ(Rows(Bookmarks().ListBox1), (std::vector<std::string>{"[S] Foxes", "[V] Nine"}));
    Click(Form->Button16);
    ASSERT_TRUE(Bookmarks().isVisible());

    DoubleClickRow(Bookmarks().ListBox1, 0);
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Page(0).SearchText, "red fox");
    ASSERT_TRUE(WaitForCaption(0, "red fox"));
    EXPECT_EQ(Form->search->text().toStdString(), "red fox");
    EXPECT_EQ(Site.RequestCount("/results?q=red+fox"), 1);

    Bookmarks().ListBox1->setFocus();
    QTest::keyClick(Bookmarks().ListBox1, Qt::Key_Down);
    EXPECT_EQ(Selected(Bookmarks().ListBox1), 1);
    QTest::keyClick(Bookmarks().ListBox1, Qt::Key_Return);
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Page(1).VideoCode, "v9");
    ASSERT_TRUE(WaitForCaption(1, "Nine"));
    EXPECT_EQ(Bookmarks().ListBox1->count(), 2);   // the entry stays

    Bookmarks().ListBox1->setCurrentRow(1);
    Click(Bookmarks().Button2);
    EXPECT_EQ(BookmarksFile(), "1\nNine\nv9\n0\nFoxes\n" + Site.HttpOrigin() + "/results?q=red+fox\n");
}

TEST_F(BookmarksTest, PrefsHidesTheListWindowsAndBringsBackThoseThatWereOpen)
{
    ServeSearch("kept", NumberedResults("k", 1, Site.HttpOrigin()));
    SearchInNewTab("kept");
    Click(Form->Button15);
    Click(Form->Button16);
    Click(Form->Button32);
    ASSERT_TRUE(Bookmarks().isVisible() && Windows().Form10->isVisible());

    Click(Form->Button11);
    EXPECT_FALSE(Bookmarks().isVisible());
    EXPECT_FALSE(Windows().Form10->isVisible());
    EXPECT_FALSE(Form->isVisible());
    ASSERT_TRUE(Windows().Form3->close());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Bookmarks().isVisible());
    EXPECT_TRUE(Windows().Form10->isVisible());
    EXPECT_FALSE(Windows().Form11->isVisible());
    EXPECT_EQ(Rows(Bookmarks().ListBox1), std::vector<std::string>{"[S] kept - YouTube"});
    EXPECT_EQ(Rows(Windows().Form10->ListBox1), std::vector<std::string>{"[S] kept - YouTube"});
}

// "B+" and "P+" say beside themselves what became of the page, also when a second click adds
// it again.
TEST_F(BookmarksTest, BPlusAndPPlusSayWhatTheyAddedAndWhenItWasAlreadyTheLast)
{
    ServeWatch("v1", "Video one");
    OpenVideo("v1");
    const struct {
        QPushButton* button;
        const char* first;
        const char* again;
    } cases[] = {
        {Form->Button15, "Added to the bookmarks.", "Added again: it was already the last bookmark."},
        {Form->Button29, "Added to the custom playlist.",
         "Added again: it was already the last video of the custom playlist."},
    };
    for (const auto& c : cases) {
        Click(c.button);
        EXPECT_TRUE(WaitFor([&] { return QToolTip::text() == c.first; })) << QToolTip::text().toStdString();
        Click(c.button);
        EXPECT_TRUE(WaitFor([&] { return QToolTip::text() == c.again; })) << QToolTip::text().toStdString();
    }
    EXPECT_EQ(Rows(Bookmarks().ListBox1), (std::vector<std::string>{"[V] Video one - YouTube", "[V] Video one - YouTube"}));
    EXPECT_EQ(Windows().Form9->PlaylistItems.size(), 2u);
}
