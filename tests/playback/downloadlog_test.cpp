// A downloader may print without end: the tab keeps the newest whole lines of it, and the
// Download window shows them without holding up the window.

#include "support/mainwindowfixture.h"
#include "support/standins.h"
#include "support/uistall.h"
#include "support/waitfor.h"

#include "dialogs/windows/tform6.h"
#include "playback/downloadlog.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <memory>

TEST(NewestLines, KeepsTheNewestBytesFromALineStart)
{
    const struct { std::string_view text; size_t limit; std::string_view kept; } cases[] = {
        {"one\ntwo\n", 8, "one\ntwo\n"},   // within the limit: all
        {"one\ntwo\n", 7, "two\n"},        // the cut falls inside "one"
        {"one\ntwo\nsix", 7, "two\nsix"},  // the cut falls just after a line break
        {"one\ntwo\nsix", 6, "six"},        // the last line need not be ended
        {"aa\rbb\rcc", 5, "bb\rcc"},        // a carriage return ends a line too
        {"aa\rbb\rcc", 4, "cc"},
        {"xxxxxxxxxx", 4, "xxxx"},           // one line longer than the limit: its end
        {"", 4, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(NewestLines(c.text, c.limit), c.kept) << c.text << " / " << c.limit;
}

TEST(AppendToDownloadLog, StaysWithinTheLimitWhateverComes)
{
    const std::string line = "[download]  42.0% of 10.00MiB at 1.00MiB/s ETA 00:06\n";
    std::string log;
    for (int i = 0; i < 20000; ++i)
        AppendToDownloadLog(log, line);
    EXPECT_LE(log.size(), DownloadLogLimit);
    EXPECT_GT(log.size(), DownloadLogLimit - line.size());
    EXPECT_EQ(log.substr(0, line.size()), line);   // begins with a whole line

    // A chunk larger than the limit replaces all that came before; of a line longer than the
    // limit nothing is kept once a whole line follows it.
    AppendToDownloadLog(log, std::string(DownloadLogLimit * 3, 'y'));
    EXPECT_EQ(log, std::string(DownloadLogLimit, 'y'));
    AppendToDownloadLog(log, "y\nlast\n");
    EXPECT_EQ(log, "last\n");

    // Small chunks after a short log are simply added.
    log = "a\n";
    AppendToDownloadLog(log, "b");
    AppendToDownloadLog(log, "c\n");
    EXPECT_EQ(log, "a\nbc\n");
}

TEST(DownloadLogForWindow, BreaksLongLinesAndKeepsTheNewestLines)
{
    const std::string run(DownloadLogDisplayLine, 'x');
    EXPECT_EQ(BreakLongLines(run), run);
    EXPECT_EQ(BreakLongLines(run + "y"), run + "\ny");
    EXPECT_EQ(BreakLongLines(run + "\n" + run + "\r\n"), run + "\n" + run + "\r\n");
    EXPECT_EQ(BreakLongLines(run + run + "z"), run + "\n" + run + "\nz");

    std::string many;
    for (int i = 0; i < DownloadWindowLines + 10; ++i)
        many += "line " + std::to_string(i) + "\r\n";
    const std::string shown = DownloadLogForWindow(many);
    // As many lines as the window holds, the empty one after the last line break included.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), DownloadWindowLines - 1);
    EXPECT_TRUE(shown.starts_with("line 11\r\n")) << shown.substr(0, 20);
    EXPECT_TRUE(shown.ends_with("line " + std::to_string(DownloadWindowLines + 9) + "\r\n"));
    EXPECT_EQ(DownloadLogForWindow("short\nlog"), "short\nlog");
}

using namespace std::chrono_literals;

namespace {

class DownloadFloodTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

} // namespace

// A downloader prints 20 MB at once (in lines, or as one line), then goes on talking.
TEST_P(DownloadFloodTest, KeepsTheNewestPartAndNeverHoldsUpTheWindow)
{
    const bool oneLine = GetParam();
    TStandInProgram downloader(Home, "downloader",
                               {.Talk = true, .Flood = 20 << 20, .FloodWithoutLineBreaks = oneLine});
    SetDownloaderCommand(downloader.Path() + " -o {TARGET} {URL}");
    Form->AskDownloadTarget = [this](const std::string&) { return Home + "/clip"; };
    ServeWatch("v1", "One");
    ServeWatch("v2", "Two");
    OpenVideo("v2");
    OpenVideo("v1");
    QPlainTextEdit* memo = Windows().Form6->Memo1;

    TUiStallWatch watch;
    Click(Form->Button23);
    // The flood passes through the pump's bounded reads: slow under the sanitizers.
    ASSERT_TRUE(WaitFor([&] { return Page(1).DownloadLog.find("progress 3 ") != std::string::npos; }, 90s));
    ASSERT_TRUE(WaitFor([&] { return memo->toPlainText().contains("progress 3 "); }, 90s));
    for (int i = 0; i < 3; ++i) {   // each switch shows the other tab's log whole
        Form->tabs->SetTabIndex(0);
        Form->tabs->SetTabIndex(1);
    }
    EXPECT_LT(watch.Longest(), UiStallBound);

    const std::string& log = Page(1).DownloadLog;
    EXPECT_LE(log.size(), DownloadLogLimit);
    // From the start of a line: the one long line is gone once lines follow it.
    EXPECT_TRUE(log.starts_with(oneLine ? "progress " : "downloading 0123456789 ")) << log.substr(0, 40);
    EXPECT_EQ(memo->toPlainText().toStdString(), DownloadLogForWindow(log));
    EXPECT_LE(memo->blockCount(), DownloadWindowLines);
    downloader.Release();
    ASSERT_TRUE(WaitFor([&] { return Page(1).DownloadLog.ends_with("\nfinished\n"); }));
}

INSTANTIATE_TEST_SUITE_P(LinesOrOneLine, DownloadFloodTest, ::testing::Bool());
