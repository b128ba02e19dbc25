// The session file: the open tabs written when the main window closes and loaded again at
// the next start.

#include "browser/session.h"
#include "foundation/settings.h"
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
