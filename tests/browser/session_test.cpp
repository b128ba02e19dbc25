// The session file: the open tabs written shortly after they change and when the main window
// closes, and loaded again at the next start.

#include "browser/session.h"
#include "foundation/settings.h"
#include "lists/windows/tform9.h"
#include "support/mainwindowfixture.h"
#include "support/testfiles.h"
#include "support/waitfor.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

TEST(SessionFile, WritesTheStateThenAKindAndAValuePerTab)
{
    const TSession session{true, {{false, "https://s/results?q=a+b"}, {true, "abc&list=PL1"}, {false, ""}}};
    EXPECT_EQ(SessionFileText(session), "1\n0\nhttps://s/results?q=a+b\n1\nabc&list=PL1\n0\n\n");
    EXPECT_EQ(SessionFileText({false, {}}), "0\n");
    // A line break in a value (a page can carry "&#10;" in a watch link) cannot shift the lines.
    EXPECT_EQ(SessionFileText({false, {{true, "a\nb\r"}, {false, "u"}}}), "0\n1\na b \n0\nu\n");
}

TEST(SessionFile, ReadingSkipsBlankTabsAndAnUnfinishedPair)
{
    const struct {
        std::string bytes;
        bool maximized;
        std::vector<std::pair<bool, std::string>> tabs;
    } cases[] = {
        {"", false, {}},
        {"0\n", false, {}},
        {"\n", true, {}},
        {"x\n", true, {}},
        {"1", true, {}},
        {"0\n0\nhttps://s/results?q=a\n1\nabc\n", false, {{false, "https://s/results?q=a"}, {true, "abc"}}},
        {"0\n0\n\n1\nabc\n", false, {{true, "abc"}}},                  // a saved blank tab
        {"0\n1\nabc\n0\n", false, {{true, "abc"}}},                    // ends after a kind line
        {"0\n\nabc\nyes\ndef", false, {{true, "abc"}, {true, "def"}}},  // kinds other than "0" are videos
        // Saved with carriage returns before the line feeds: the same tabs.
        {"0\r\n0\r\nhttps://s/results?q=a\r\n1\r\nabc\r\n", false, {{false, "https://s/results?q=a"}, {true, "abc"}}},
        {"1\r\n0\r\n\r\n1\r\nabc", true, {{true, "abc"}}},
        {"0\r", false, {}},
    };
    for (const auto& c : cases) {
        const TSession session = ParseSessionFile(c.bytes);
        EXPECT_EQ(session.Maximized, c.maximized) << c.bytes;
        std::vector<std::pair<bool, std::string>> tabs;
        for (const TSessionTab& tab : session.Tabs)
            tabs.emplace_back(tab.IsWatchPage, tab.Value);
        EXPECT_EQ(tabs, c.tabs) << c.bytes;
    }
}

namespace {

class SessionTest : public MainWindowTest {
protected:
    std::string SessionFile() const { return FileContent(Home + "/.qubo/session"); }
    // The file holds `expected` within a couple of seconds, without a close.
    bool SessionBecomes(const std::string& expected) const
    {
        const bool became = WaitFor([&] { return SessionFile() == expected; }, TForm1::SessionSaveDelay + std::chrono::seconds(2));
        EXPECT_EQ(SessionFile(), expected);
        return became;
    }
};

} // namespace

TEST_F(SessionTest, TabsComeBackInOrderWithTheSearchWordsShownAtOnce)
{
    const std::string url = ServeSearch("cats and dogs", NumberedResults("c", 2, Site.HttpOrigin()));
    ServeWatch("v1&list=PL", "A video");
    Click(Form->newbtn);
    Search("cats and dogs");
    Click(Form->newbtn);   // a blank tab is saved, not restored
    OpenVideo("v1&list=PL");
    ASSERT_TRUE(WaitUntilIdle());
    Form->FormClose();
    EXPECT_EQ(SessionFile(), "0\n0\n" + url + "\n0\n\n1\nv1&list=PL\n");

    // The search answers late: its words show in the box before its results arrive.
    Site.Serve("/results?q=cats%20and%20dogs", DelayedAnswer(SearchResultsPage("cats and dogs", {}), std::chrono::milliseconds(400)));
    Restart();
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), 0);
    EXPECT_EQ(Caption(0), "Loading...");
    EXPECT_EQ(Page(0).SearchText, "cats and dogs");
    ASSERT_TRUE(WaitForCaption(0, "cats and dogs"));
    EXPECT_EQ(Form->search->text().toStdString(), "cats and dogs");
    ASSERT_TRUE(WaitForCaption(1, "A video"));
    EXPECT_EQ(Page(1).VideoCode, "v1&list=PL");
    EXPECT_FALSE(Form->isMaximized());

    // A later show restores nothing again.
    Form->hide();
    Form->show();
    EXPECT_EQ(Form->TabCount(), 2);
}

TEST_F(SessionTest, ASessionWithCarriageReturnsOpensItsTabsAndIsWrittenBackPlain)
{
    const std::string url = ServeSearch("cats", NumberedResults("c", 2, Site.HttpOrigin()));
    ServeWatch("v1", "A video");
    Restart([&] { WriteFile(Home + "/.qubo/session", "0\r\n0\r\n" + url + "\r\n1\r\nv1\r\n"); });
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_FALSE(Page(0).IsWatchPage);
    EXPECT_EQ(Page(0).SearchText, "cats");
    EXPECT_TRUE(Page(1).IsWatchPage);
    EXPECT_EQ(Page(1).VideoCode, "v1");
    ASSERT_TRUE(WaitForCaption(0, "cats"));
    ASSERT_TRUE(WaitForCaption(1, "A video"));
    EXPECT_FALSE(Form->isMaximized());
    Form->FormClose();
    EXPECT_EQ(SessionFile(), "0\n0\n" + url + "\n1\nv1\n");
}

TEST_F(SessionTest, AnyFirstLineButZeroMaximizes)
{
    for (const std::string first : {"", "x", "1"}) {
        Restart([&] { WriteFile(Home + "/.qubo/session", first + "\n"); });
        EXPECT_TRUE(Form->isMaximized()) << first;
        EXPECT_EQ(Form->TabCount(), 0);
    }
    Form->FormClose();
    EXPECT_EQ(SessionFile(), "1\n");
}

TEST_F(SessionTest, FailuresAreReportedAndTheProgramStillCloses)
{
    // A session that can be neither read nor replaced.
    Restart([&] {
        std::filesystem::remove(Home + "/.qubo/session");
        std::filesystem::create_directory(Home + "/.qubo/session");
    });
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot open session file."});
    Form->FormClose();
    EXPECT_EQ(Messages.back(), "Cannot save session.");

    // A FIFO named session is not waited on at start, and is replaced at the close.
    Restart([&] {
        std::filesystem::remove_all(Home + "/.qubo/session");
        ASSERT_EQ(::mkfifo((Home + "/.qubo/session").c_str(), 0600), 0);
    });
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot open session file."});
    Form->FormClose();
    EXPECT_EQ(SessionFile(), "0\n");

    Restart();
    SetUserDir(Home + "/missing/.qubo/");
    Messages.clear();
    Form->FormClose();
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot save session and playlist."});
    EXPECT_FALSE(std::filesystem::exists(Home + "/missing"));
}

TEST_F(SessionTest, ALoadDoneIsKeptWithinTheDelayWithoutAClose)
{
    const std::string cats = ServeSearch("cats", NumberedResults("c", 2, Site.HttpOrigin()));
    ServeWatch("v1&list=PL", "A video");
    Click(Form->newbtn);
    Search("cats");
    ASSERT_TRUE(WaitForCaption(0, "cats"));
    ASSERT_TRUE(SessionBecomes("0\n0\n" + cats + "\n"));
    OpenVideo("v1&list=PL");
    ASSERT_TRUE(SessionBecomes("0\n0\n" + cats + "\n1\nv1&list=PL\n"));

    // What the file holds is what the next start opens.
    Restart();
    ASSERT_EQ(Form->TabCount(), 2);
    ASSERT_TRUE(WaitForCaption(1, "A video"));
    EXPECT_EQ(Page(0).SearchURL, cats);
}

TEST_F(SessionTest, TabsOpenedMovedAndClosedAreFollowed)
{
    const std::string a = ServeSearch("a", NumberedResults("a", 1, Site.HttpOrigin()));
    const std::string b = ServeSearch("b", NumberedResults("b", 1, Site.HttpOrigin()));
    ServeWatch("v1", "A video");
    Click(Form->newbtn);
    Search("a");
    Click(Form->newbtn);
    Search("b");
    OpenVideo("v1");
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(SessionBecomes("0\n0\n" + a + "\n0\n" + b + "\n1\nv1\n"));

    Form->tabs->SetTabIndex(0);
    Click(Form->Button18);   // "T>": a after b
    ASSERT_TRUE(SessionBecomes("0\n0\n" + b + "\n0\n" + a + "\n1\nv1\n"));
    Key(Qt::Key_W, Qt::ControlModifier);   // closes a, the current tab
    ASSERT_TRUE(SessionBecomes("0\n0\n" + b + "\n1\nv1\n"));
    Click(Form->newbtn);   // a blank tab is kept as one, and not opened again
    ASSERT_TRUE(SessionBecomes("0\n0\n" + b + "\n1\nv1\n0\n\n"));
    Click(Form->tabs->CloseButton(0));
    ASSERT_TRUE(SessionBecomes("0\n1\nv1\n0\n\n"));
}

TEST_F(SessionTest, BackAndForwardAreFollowed)
{
    const std::string a = ServeSearch("a", NumberedResults("a", 1, Site.HttpOrigin()));
    const std::string b = ServeSearch("b", NumberedResults("b", 1, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("a");
    ASSERT_TRUE(WaitForCaption(0, "a"));
    Search("b");
    ASSERT_TRUE(WaitForCaption(0, "b"));
    ASSERT_TRUE(SessionBecomes("0\n0\n" + b + "\n"));
    Click(Form->Button12);   // Back
    ASSERT_TRUE(SessionBecomes("0\n0\n" + a + "\n"));
    ASSERT_TRUE(WaitForCaption(0, "a"));
    Click(Form->Button13);   // Forward
    ASSERT_TRUE(SessionBecomes("0\n0\n" + b + "\n"));
}

TEST_F(SessionTest, TheWindowsStateIsFollowed)
{
    Form->showMaximized();
    ASSERT_TRUE(SessionBecomes("1\n"));
    Form->showNormal();
    ASSERT_TRUE(SessionBecomes("0\n"));
}

TEST_F(SessionTest, NothingIsWrittenBeforeTheSessionIsRestored)
{
    // Changes before the first show (a resize, the window's state) must not write the tabs
    // of a session not yet opened over it.
    const std::string cats = ServeSearch("cats", NumberedResults("c", 2, Site.HttpOrigin()));
    const std::string saved = "0\n0\n" + cats + "\n";
    DestroyWindows();
    WriteFile(Home + "/.qubo/session", saved);
    CreateWindows();
    Form = Windows().Form1;
    Form->setWindowState(Qt::WindowMaximized);
    Form->SessionChanged();
    // The playlist's save has the same delay and starts later: once it has written, the
    // session's delay has run out too.
    Windows().Form9->AddItem({"p1", "After"});
    ASSERT_TRUE(WaitFor([&] { return FileContent(Home + "/.qubo/playlist") == "; QUBO playlist\nAfter\np1\n"; }));
    EXPECT_EQ(SessionFile(), saved);

    Form->show();
    ASSERT_EQ(Form->TabCount(), 1);
    ASSERT_TRUE(WaitForCaption(0, "cats"));
    ASSERT_TRUE(SessionBecomes("1\n0\n" + cats + "\n"));
}
