// The history and the bookmarks kept by writer threads: with 100,000 entries each, the start,
// a visit with the History window open, a filter keystroke, "B+", Delete, Up and Down never
// hold the window; the close waits for the last change; a write that fails on the writer's
// thread is reported as a failure found at once is.

#include "lists/listentry.h"
#include "lists/listwindowfixture.h"
#include "support/uistall.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>

namespace {

// Sanitizer builds run unoptimised code many times slower; a fifth of the entries still shows
// work that grows with every entry, within the bounds those builds allow.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int Many = 20'000;
#else
constexpr int Many = 100'000;
#endif

// Titles whose first words tell them apart, so the filter can find any one of them.
std::vector<TListEntry> Numbered(const std::string& kind, int count)
{
    std::vector<TListEntry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(1'000'000 + i);
        if (i % 10 == 0)
            entries.push_back({kind + " " + n + " - YouTube", "https://www.youtube.com/results?q=" + n, false});
        else
            entries.push_back({kind + " " + n + " a title of some length", "v" + n, true});
    }
    return entries;
}

class KeptLists : public ListWindowTest {
protected:
    TForm10& History() const { return *Windows().Form10; }
    TForm4& Bookmarks() const { return *Windows().Form4; }

    // What `action` holds the window for, its redraw included.
    static std::chrono::milliseconds Drawn(QWidget& window, const std::function<void()>& action)
    {
        return TimeOnUiThread([&] {
            action();
            window.repaint();
        });
    }
};

} // namespace

TEST_F(KeptLists, AHundredThousandEntriesInEachListNeverHoldTheWindow)
{
    Restart();
    const auto emptyStart = StartWork;
    const std::vector<TListEntry> history = Numbered("h", Many), bookmarks = Numbered("b", Many);
    Restart([&] { WriteFile(UserFile("history"), ListFileText(history)); });
    EXPECT_LE(StartWork - emptyStart, UiStallBound) << "the start with the history";
    const auto historyStart = StartWork;
    Restart([&] { WriteFile(UserFile("bookmarks"), ListFileText(bookmarks)); });
    EXPECT_LE(StartWork - historyStart, UiStallBound) << "the start with the bookmarks too";
    ASSERT_EQ(History().ListBox1->count(), Many);
    ASSERT_EQ(Bookmarks().ListBox1->count(), Many);
    History().show();
    Bookmarks().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&History()) && QTest::qWaitForWindowExposed(&Bookmarks()));
    EXPECT_EQ(RowText(History().ListBox1, 0), "[V] " + history.back().Title);

    // A load's visit, the History window open beside.
    ServeSearch("fresh", NumberedResults("f", 1, Site.HttpOrigin()));
    TUiStallWatch watch;
    SearchInNewTab("fresh");
    EXPECT_LE(watch.Longest(), UiStallBound) << "the visit";
    EXPECT_EQ(RowText(History().ListBox1, 0), "[S] fresh - YouTube");
    // The oldest entry visited again leaves the bottom row for the top.
    EXPECT_LE(Drawn(History(), [&] { History().AddVisit(history[0]); }), UiStallBound) << "the oldest again";
    EXPECT_EQ(RowText(History().ListBox1, 0), "[S] " + history[0].Title);
    EXPECT_EQ(RowText(History().ListBox1, Many), "[V] " + history[1].Title);

    // Each keystroke searches the rows down to the bottom one, the only match.
    History().Edit1->setFocus();
    for (const char key : std::string("h 1000001"))
        EXPECT_LE(Drawn(History(), [&] { QTest::keyClick(History().Edit1, key); }), UiStallBound) << key;
    EXPECT_EQ(Selected(History().ListBox1), Many);

    EXPECT_LE(Drawn(Bookmarks(), [&] { Click(Form->Button15); }), UiStallBound) << "B+";
    EXPECT_EQ(RowText(Bookmarks().ListBox1, Many), "[S] fresh - YouTube");
    Bookmarks().ListBox1->setCurrentRow(0);
    EXPECT_LE(Drawn(Bookmarks(), [&] { Click(Bookmarks().Button1); }), UiStallBound) << "Delete";
    EXPECT_EQ(Selected(Bookmarks().ListBox1), 0);
    EXPECT_EQ(RowText(Bookmarks().ListBox1, 0), "[V] " + bookmarks[1].Title);
    Bookmarks().ListBox1->setCurrentRow(Many / 2);
    EXPECT_LE(Drawn(Bookmarks(), [&] { Click(Bookmarks().Button2); }), UiStallBound) << "Up";
    EXPECT_LE(Drawn(Bookmarks(), [&] { Click(Bookmarks().Button3); }), UiStallBound) << "Down";
    EXPECT_LE(Drawn(Bookmarks(), [&] { Click(Bookmarks().Button3); }), UiStallBound) << "Down";
    EXPECT_EQ(Selected(Bookmarks().ListBox1), Many / 2 + 1);
    Bookmarks().Edit1->setFocus();
    for (const char key : "b " + std::to_string(1'000'000 + Many - 1))
        EXPECT_LE(Drawn(Bookmarks(), [&] { QTest::keyClick(Bookmarks().Edit1, key); }), UiStallBound) << key;
    EXPECT_EQ(Selected(Bookmarks().ListBox1), Many - 2);   // one deleted above it

    // The program closes right after the changes: the files hold every one of them.
    const std::vector<TListEntry> historyAtClose = History().HistoryEntries.OldestFirst();
    const std::vector<TListEntry> bookmarksAtClose = Bookmarks().BookmarkEntries;
    Restart();
    EXPECT_TRUE(FileContent(UserFile("history")) == ListFileText(historyAtClose));
    EXPECT_TRUE(FileContent(UserFile("bookmarks")) == ListFileText(bookmarksAtClose));
    EXPECT_EQ(History().ListBox1->count(), Many + 1);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(KeptLists, AWriteThatFailsOnTheWritersThreadIsReported)
{
    // Links into a folder that is not there: the files read as missing, and the checks made
    // at once pass, but no file can be written beside the files they lead to.
    Restart([&] {
        std::filesystem::create_symlink("gone/history", UserFile("history"));
        std::filesystem::create_symlink("gone/bookmarks", UserFile("bookmarks"));
    });
    ASSERT_TRUE(Messages.empty());
    ServeSearch("lost", NumberedResults("l", 1, Site.HttpOrigin()));
    SearchInNewTab("lost");
    ASSERT_TRUE(WaitFor([&] { return Messages.size() == 1; }));
    EXPECT_EQ(Messages.back(), "Cannot save history.");
    Click(Form->Button15);
    ASSERT_TRUE(WaitFor([&] { return Messages.size() == 2; }));
    EXPECT_EQ(Messages.back(), "Could not save bookmarks.");
    EXPECT_EQ(Bookmarks().ListBox1->count(), 1);   // kept in memory

    // Once the folder is there, the next change writes the whole list.
    std::filesystem::create_directory(UserFile("gone"));
    Click(Form->Button15);
    WaitForListFiles();
    EXPECT_EQ(FileContent(UserFile("gone/bookmarks")), ListFileText(Bookmarks().BookmarkEntries));
    EXPECT_EQ(Bookmarks().BookmarkEntries.size(), 2u);
    EXPECT_EQ(Messages.size(), 2u);
}
