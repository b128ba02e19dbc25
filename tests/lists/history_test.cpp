// The History window: every completed load, newest on top, without repeats, kept in the
// file "history" across runs.

#include "lists/listwindowfixture.h"

#include "lists/windows/tform10.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Drives the History window through real page loads and checks both its rows and the file behind
// it. The two run in opposite orders: row 0 is the newest entry, while the file starts with the
// oldest, so a visit that tops the window ends the file. A test serves its pages first, then loads
// them in tabs and compares rows, file text or reported messages. Where a stored file matters it
// is put in place before a restart, since the window reads it at start.
class HistoryTest : public ListWindowTest {
protected:
    TForm10& History() const { return *Windows().Form10; }
    // Waits for pending saves first; reading straight after a load could still find the previous
    // content.
    std::string HistoryFile() const
    {
        WaitForListFiles();
        return FileContent(UserFile("history"));
    }
    // One entry as the file holds it, three lines: kind, title, link. The words go into the link
    // unescaped, so this suits only single plain words, not "old words".
    std::string SearchEntry(const std::string& words) const
    {
        return "0\n" + words + " - YouTube\n" + Site.HttpOrigin() + "/results?q=" + words + "\n";
    }
};

} // namespace

TEST_F(HistoryTest, AVisitAgainMovesToTheTopOnScreenAndToTheEndOfTheFile)
{
    for (const char* words : {"a", "b", "c"})
        ServeSearch(words, NumberedResults(words, 1, Site.HttpOrigin()));
    WriteFile(UserFile("history"), SearchEntry("a") + SearchEntry("b") + SearchEntry("c"));
    Restart();
    EXPECT_EQ(Rows(History().ListBox1), (std::vector<std::string>{"[S] c - YouTube", "[S] b - YouTube", "[S] a - YouTube"}));

    SearchInNewTab("b");
    EXPECT_EQ(Rows(History().ListBox1), (std::vector<std::string>{"[S] b - YouTube", "[S] c - YouTube", "[S] a - YouTube"}));
    // "b" was the middle entry of a, b, c. It is taken out and put at the end, giving a, c, b,
    // with no second copy.
    EXPECT_EQ(HistoryFile(), SearchEntry("a") + SearchEntry("c") + SearchEntry("b"));

    // A failed load records nothing and leaves the file as it is.
    const ino_t before = FileNumber(UserFile("history"));
    Click(Form->newbtn);
    Search("missing");
    ASSERT_TRUE(WaitForCaption(Form->CurrentTab(), "Failed to load."));
    EXPECT_EQ(History().ListBox1->count(), 3);
    // A save replaces the file whole, which gives it a new file number. An equal number therefore
    // shows that nothing was saved, which equal content alone would not.
    EXPECT_EQ(FileNumber(UserFile("history")), before);
}

TEST_F(HistoryTest, ADoubleClickOrReturnOpensTheEntryOfItsRowInANewTab)
{
    for (const char* words : {"old words", "new"})
        ServeSearch(words, NumberedResults("r", 1, Site.HttpOrigin()));
    ServeWatch("v1", "A video");
    SearchInNewTab("old words");
    OpenVideo("v1");
    SearchInNewTab("new");
    ASSERT_EQ(Rows(History().ListBox1), (std::vector<std::string>{"[S] new - YouTube", "[V] A video", "[S] old words - YouTube"}));
    Click(Form->Button32);
    ASSERT_TRUE(History().isVisible());

    DoubleClickRow(History().ListBox1, 2);   // the bottom row: the oldest
    ASSERT_EQ(Form->TabCount(), 4);
    EXPECT_EQ(Form->CurrentTab(), 3);
    EXPECT_EQ(Caption(3), "Loading...");
    EXPECT_EQ(Page(3).SearchText, "old words");   // before its results arrive
    EXPECT_TRUE(History().isVisible());
    ASSERT_TRUE(WaitForCaption(3, "old words"));
    // The finished load counts as a new visit, so the entry leaves row 2 for row 0 and the other
    // two move down one. "A video" goes from row 1 to row 2.
    EXPECT_EQ(RowText(History().ListBox1, 0), "[S] old words - YouTube");

    History().ListBox1->setCurrentRow(2);   // now "[V] A video"
    QTest::keyClick(History().ListBox1, Qt::Key_Return);
    ASSERT_EQ(Form->TabCount(), 5);
    EXPECT_TRUE(Page(4).IsWatchPage);
    EXPECT_EQ(Page(4).VideoCode, "v1");
    ASSERT_TRUE(WaitForCaption(4, "A video"));
}

TEST_F(HistoryTest, ClearLeavesAnEmptyFileAndTheNextLoadWritesOneEntry)
{
    ServeSearch("x", NumberedResults("x", 1, Site.HttpOrigin()));
    ServeSearch("y", NumberedResults("y", 1, Site.HttpOrigin()));
    SearchInNewTab("x");
    ASSERT_EQ(History().ListBox1->count(), 1);
    Click(History().Button3);
    EXPECT_EQ(History().ListBox1->count(), 0);
    EXPECT_EQ(HistoryFile(), "");
    // Every save writes the whole list, so an "x" left in memory by the clearing would come back
    // to the file here.
    SearchInNewTab("y");
    EXPECT_EQ(HistoryFile(), SearchEntry("y"));
    // Started again with no tabs to restore, whose loads (from the cache, at once) would add
    // their own visits: the window shows what the file holds.
    Restart([&] { std::filesystem::remove(UserFile("session")); });
    EXPECT_EQ(Rows(History().ListBox1), std::vector<std::string>{"[S] y - YouTube"});
}

TEST_F(HistoryTest, AListMemberAndTheSameVideoAloneAreTwoEntriesAndLineBreaksStayInTheirLine)
{
    Site.Serve("/watch?v=v1&list=PL1", 200,
               WatchPage("One", "One", "", {}, "List", {{"v1&amp;list=PL1", "One", "U"}}));
    ServeWatch("v1", "One");
    ServeWatch("v2", "Two&#10;lines");
    OpenVideo("v1&list=PL1");
    OpenVideo("v1");
    OpenVideo("v2");
    // The title keeps its line break on screen, but the file gets a space instead: entries are
    // told apart by counting lines, and an extra one would shift all that follow.
    EXPECT_EQ(Rows(History().ListBox1), (std::vector<std::string>{"[V] Two\nlines", "[V] One", "[P] One"}));
    EXPECT_EQ(HistoryFile(), "1\nOne\nv1&list=PL1\n1\nOne\nv1\n1\nTwo lines\nv2\n");
}

TEST_F(HistoryTest, SavesThatFailAreReportedAtEveryLoad)
{
    ServeSearch("p", NumberedResults("p", 1, Site.HttpOrigin()));
    ServeSearch("q", NumberedResults("q", 1, Site.HttpOrigin()));
    std::filesystem::remove_all(Home + "/.qubo");   // the history does not create it
    SearchInNewTab("p");
    // Waiting here, before the second search, ties one message to each load.
    ASSERT_TRUE(WaitFor([&] { return Messages.size() == 1; }));
    SearchInNewTab("q");
    ASSERT_TRUE(WaitFor([&] { return Messages.size() == 2; }));
    EXPECT_EQ(Messages, (std::vector<std::string>{"Cannot save history.", "Cannot save history."}));
    EXPECT_EQ(History().ListBox1->count(), 2);   // kept in memory
}

TEST_F(HistoryTest, AFileThatCannotBeReadAtStartIsNeverOverwritten)
{
    ServeSearch("p", NumberedResults("p", 1, Site.HttpOrigin()));
    ASSERT_EQ(::mkfifo(UserFile("history").c_str(), 0600), 0);
    Restart();   // must not wait on the pipe
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot load history."});
    SearchInNewTab("p");
    // The message from the start is still in the list, so the failed save makes it two.
    ASSERT_TRUE(WaitFor([&] { return Messages.size() == 2; }));
    EXPECT_EQ(Messages.back(), "Cannot save history.");
    EXPECT_TRUE(std::filesystem::is_fifo(UserFile("history")));
    EXPECT_EQ(History().ListBox1->count(), 1);
}

TEST_F(HistoryTest, TheFilterSelectsMatchingRowsNewestFirstAndWraps)
{
    for (const char* words : {"Apple pie", "banana", "apple tart"})
        ServeSearch(words, NumberedResults("r", 1, Site.HttpOrigin()));
    for (const char* words : {"Apple pie", "banana", "apple tart"})
        SearchInNewTab(words);
    // The rows are "apple tart", "banana" and "Apple pie", so the capitals typed here match rows 0
    // and 2 whatever their case.
    QTest::keyClicks(History().Edit1, "APP");
    EXPECT_EQ(Selected(History().ListBox1), 0);   // "apple tart", the newest
    EXPECT_EQ(History().SearchPos, 0);
    Click(History().Button2);   // ">"
    EXPECT_EQ(Selected(History().ListBox1), 2);
    Click(History().Button2);   // wraps to the top
    EXPECT_EQ(Selected(History().ListBox1), 0);
    Click(History().Button1);   // "<" wraps to the bottom
    EXPECT_EQ(Selected(History().ListBox1), 2);

    History().Edit1->clear();   // an empty filter leaves the selection
    EXPECT_EQ(Selected(History().ListBox1), 2);
    // Without "IN" a title must begin with the typed text. "pie" stands inside "Apple pie", so no
    // row is left selected.
    QTest::keyClicks(History().Edit1, "pie");
    EXPECT_EQ(Selected(History().ListBox1), -1);
    // Ticking the box searches again at once, with no further keystroke, and now finds "pie"
    // within the title at row 2.
    Click(History().CheckBox1);   // "IN"
    EXPECT_EQ(Selected(History().ListBox1), 2);
}
