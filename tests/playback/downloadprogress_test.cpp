// How far a download has come: read from the downloader's progress lines, and shown as a bar,
// a line above it and the Download window's title.

#include "support/mainwindowfixture.h"
#include "support/standins.h"
#include "support/uistall.h"
#include "support/waitfor.h"

#include "dialogs/windows/tform6.h"
#include "playback/downloadlog.h"
#include "playback/downloadprogress.h"

#include <memory>
#include <optional>

namespace {

using enum TDownloadProgress::TStage;

// Builds the reading a test expects. PerMille counts tenths of a percent, so "42.3%" is 423 and
// 1000 is the whole file. Size and time left stay empty when the line gives none that can be
// understood, and NewFile keeps its default.
TProgressLine At(int32_t perMille, std::string size = {}, std::string timeLeft = {})
{
    return {.PerMille = perMille, .Size = std::move(size), .TimeLeft = std::move(timeLeft)};
}

// The other kind of reading: the line names a new output file, and the remaining fields keep their
// defaults.
const TProgressLine NewFile{.NewFile = true};

} // namespace

// Runs each sample line on its own through ParseProgressLine, which is handed no state, so the
// order of the table does not matter.
TEST(ParseProgressLine, ReadsTheLinesOfBothDownloaders)
{
    // An empty optional means that the line tells nothing about progress. A percentage is enough
    // for a reading: a size or time that cannot be read is left empty, it does not reject the
    // line. The percentage itself is strict: digits must follow its point, "%" must follow
    // directly, and 100.1% is already out of range. The space in "~ 12.34MiB" is dropped, so both
    // downloaders' estimates read "~12.34MiB".
    const struct { std::string_view line; std::optional<TProgressLine> read; } cases[] = {
        // youtube-dl
        {"[download] Destination: Live_at_5.mp4", NewFile},
        {"[download]   0.0% of 12.34MiB at 215.42KiB/s ETA 00:58", At(0, "12.34MiB", "00:58")},
        {"[download]  42.3% of 12.34MiB at 1.2MiB/s ETA 00:07", At(423, "12.34MiB", "00:07")},
        {"[download]  42.3% of ~12.34MiB at 1.2MiB/s ETA 00:07", At(423, "~12.34MiB", "00:07")},
        {"[download]  12.5% of 1.05GiB at  3.01MiB/s ETA 05:12:09", At(125, "1.05GiB", "05:12:09")},
        {"[download]  42.3% of 12.34MiB at Unknown speed ETA Unknown ETA", At(423, "12.34MiB")},
        {"[download]  42.3% of 12.34MiB at 1.2MiB/s ETA --:--", At(423, "12.34MiB")},
        {"[download] 100% of 12.34MiB in 00:03", At(1000, "12.34MiB")},
        {"[download] /home/me/Live_at_5.mp4 has already been downloaded", At(1000)},
        {"[download] Live_at_5.mkv has already been downloaded and merged", At(1000)},
        {"[download] Download completed", At(1000)},   // told to print no progress
        {"[download]    1.50MiB at  500.00KiB/s (00:00:03)", std::nullopt},   // no size known: no percentage
        // yt-dlp
        {"[download]  42.3% of ~ 12.34MiB at  1.20MiB/s ETA 00:07 (frag 3/10)", At(423, "~12.34MiB", "00:07")},
        {"[download]  42.3% of   12.34MiB at    1.20MiB/s ETA 00:07", At(423, "12.34MiB", "00:07")},
        {"[download]   3.1% of   85.13MiB at  Unknown B/s ETA Unknown", At(31, "85.13MiB")},
        {"[download] 100.0% of   12.34MiB at    3.50MiB/s ETA 00:00", At(1000, "12.34MiB", "00:00")},
        {"[download] 100% of   12.34MiB in 00:00:03 at 3.50MiB/s", At(1000, "12.34MiB")},
        {"[download] Destination: Clip [dQw4w9WgXcQ].f140.m4a", NewFile},
        {"[download] Clip [dQw4w9WgXcQ].mp4 has already been downloaded", At(1000)},
        {"[download] Downloading item 2 of 5", std::nullopt},
        {"\x1b[K[download] \x1b[0;94m 42.3%\x1b[0m of \x1b[0;33m12.34MiB\x1b[0m at 1MiB/s ETA \x1b[0;33m00:07\x1b[0m",
         At(423, "12.34MiB", "00:07")},   // told to use colours
        // Other programs' lines, and garbage
        {"", std::nullopt},
        {"[youtube] dQw4w9WgXcQ: Downloading webpage", std::nullopt},
        {"[Merger] Merging formats into \"Clip.mkv\"", std::nullopt},
        {"download  42.3% of 12.34MiB", std::nullopt},
        {"[download]", std::nullopt},
        {"[download] 42.3 % of 12.34MiB", std::nullopt},
        {"[download] 42.% of 12.34MiB", std::nullopt},
        {"[download] -5.0% of 12.34MiB", std::nullopt},
        {"[download] 100.1% of 12.34MiB", std::nullopt},
        {"[download] 250% of 12.34MiB", std::nullopt},
        {"[download] 99999999999999999999999999.9% of 1MiB", std::nullopt},
        {"[download] 1e3% of 1MiB", std::nullopt},
        {"[download] nan% of 1MiB", std::nullopt},
        {"[download]  42.3%", At(423)},
        {"[download]  42.3% of 12.34 MiB at 1MiB/s ETA 7", At(423)},   // a size and a time not understood
        {"[download]  42.3% of 999999999999999999999999999999MiB at 1MiB/s ETA 99999999999999999:00", At(423)},
        {"[download]  42.3% of 12.34MiBB at 1MiB/s ETA 00:7", At(423)},
        {"[download]  42.3% of 1.2.3MiB at 1MiB/s ETA 00:07:", At(423)}};
    for (const auto& c : cases) {
        const std::optional<TProgressLine> read = ParseProgressLine(c.line);
        EXPECT_EQ(read.has_value(), c.read.has_value()) << c.line;
        // Only two present readings can be compared; where just one is there, the check above has
        // already failed and dereferencing the other would be undefined.
        if (read && c.read) {
            EXPECT_EQ(*read, *c.read) << c.line << " -> " << read->PerMille << " " << read->Size << " " << read->TimeLeft;
        }
    }
}

// Chunks as a pipe gives them: lines ended by "\n", updates begun by "\r", lines split anywhere.
TEST(ReadDownloadProgress, TheNewestLineOfTheOutputSoFarCounts)
{
    // Each case feeds its chunks in order to one download and gives the state after the last of
    // them. A perMille of -1 means that no percentage is known, either because none was read or
    // because a new file has begun since.
    const struct {
        std::vector<std::string> chunks;
        int32_t perMille;
        std::string_view size, timeLeft;
    } cases[] = {
        {{"[download] Destination: clip.mp4\n[download]   1.0% of 5.00MiB at 1MiB/s ETA 00:04\n"}, 10, "5.00MiB", "00:04"},
        // Printed to a pipe, youtube-dl begins each update with "\r": the newest has not ended.
        {{"\r[download]  10.0% of 5.00MiB at 1MiB/s ETA 00:04\r[download]  20.0% of 5.00MiB at 1MiB/s ETA 00:03"},
         200, "5.00MiB", "00:03"},
        {{"\r[download]  10.0% of 5.00MiB at 1MiB/s ETA 00:04", "\r[download]  20.0% of 5.00MiB at 1MiB/s ETA 00:03"},
         200, "5.00MiB", "00:03"},
        // A line split between chunks is read whole once it ends.
        {{"[download]  4", "2.0% of 5.00MiB at 1MiB/s ETA 00:03\n"}, 420, "5.00MiB", "00:03"},
        {{"[download]  42.0% of 5.00MiB at 1MiB/s ETA 00:0", "3\n"}, 420, "5.00MiB", "00:03"},
        {{"[download]  42.0% of 5.0", "0MiB at 1M", "iB/s ETA 00:03\r\n"}, 420, "5.00MiB", "00:03"},
        {{"[download]  42.0% of 5.00MiB\r", "\n"}, 420, "5.00MiB", ""},
        // Other lines after a progress line leave it standing; a new file starts unknown.
        {{"[download] 100% of 5.00MiB in 00:05\n[Merger] Merging formats into \"clip.mkv\"\n"}, 1000, "5.00MiB", ""},
        {{"[download] 100% of 5.00MiB in 00:05\n", "[download] Destination: clip.f140.m4a\n"}, -1, "", ""},
        {{"[download] 100% of 5.00MiB in 00:05\n", "[download] Destination: clip.f140.m4a\n[download]   0.5% of ~ 1.00MiB"},
         5, "~1.00MiB", ""},
        // The end of a long line is no line start.
        {{std::string(ProgressLineLimit, 'x'), "[download]  30.0% of 1.00MiB\n"}, -1, "", ""},
        {{std::string(ProgressLineLimit, 'x'), "y\n[download]  30.0% of 1.00MiB\n"}, 300, "1.00MiB", ""},
        {{"no progress here", " nor here\nnor here\n"}, -1, "", ""}};
    for (const auto& c : cases) {
        // A fresh start for each case, since an unended line is carried in the progress from one
        // chunk to the next and would leak into the next case.
        TDownloadProgress progress = StartedDownloadProgress();
        std::string fed;
        for (const std::string& chunk : c.chunks) {
            ReadDownloadProgress(progress, chunk);
            // Gathers the chunks for the failure message, each cut to 60 characters because some
            // are as long as ProgressLineLimit.
            fed += "|" + chunk.substr(0, 60);
        }
        EXPECT_EQ(progress.PerMille, c.perMille) << fed;
        EXPECT_EQ(progress.Size, c.size) << fed;
        EXPECT_EQ(progress.TimeLeft, c.timeLeft) << fed;
        // Reading output does not end a download, not even at 100%: another file may follow, so
        // the stage stays Running until EndDownloadProgress is called.
        EXPECT_EQ(progress.Stage, Running) << fed;
    }
}

// The return value tells a caller whether the display needs renewing, so it must be true just when
// the percentage, size or time left differs from before.
TEST(ReadDownloadProgress, SaysWhetherWhatIsShownChanged)
{
    TDownloadProgress progress = StartedDownloadProgress();
    EXPECT_FALSE(ReadDownloadProgress(progress, "[youtube] abc: Downloading webpage\n"));
    EXPECT_FALSE(ReadDownloadProgress(progress, "[download]  4"));   // split before its percentage
    EXPECT_EQ(progress.PerMille, -1);
    // The kept "[download]  4" and this chunk join to "[download]  42.0% of 5.00MiB ...", which
    // gives 420 where nothing was known before.
    EXPECT_TRUE(ReadDownloadProgress(progress, "2.0% of 5.00MiB at 1MiB/s ETA 00:03\n"));
    // Only the speed differs from the last line, and speed is not among the values kept, so
    // nothing shown changes.
    EXPECT_FALSE(ReadDownloadProgress(progress, "[download]  42.0% of 5.00MiB at 2MiB/s ETA 00:03\n"));
    // The percentage is the same, but the time left went from 00:03 to 00:02, and that is shown.
    EXPECT_TRUE(ReadDownloadProgress(progress, "[download]  42.0% of 5.00MiB at 2MiB/s ETA 00:02\n"));
}

TEST(ReadDownloadProgress, ReadsOnlyTheEndOfWhatCameAndKeepsLittle)
{
    // A line that never ends: nothing of it is kept beyond the longest progress line.
    TDownloadProgress progress = StartedDownloadProgress();
    // The limit is checked after each chunk, not just at the end, so that growth in between would
    // be noticed too.
    for (int i = 0; i < 100; ++i) {
        ReadDownloadProgress(progress, std::string(DownloadLogLimit, 'x'));
        ASSERT_LE(progress.PartialLine.size(), ProgressLineLimit);
    }
    // The line break ends the endless line; what follows starts a line of its own and is read as
    // usual.
    ReadDownloadProgress(progress, "\n[download]  30.0% of 1.00MiB\n");
    EXPECT_EQ(progress.PerMille, 300);

    // A flood of other lines after a progress line in one chunk: only the chunk's end is read.
    std::string flood = "[download]  60.0% of 1.00MiB\n";
    // Fills the chunk up to at least DownloadLogLimit, which leaves the 60.0% line far ahead of
    // the part that is read.
    while (flood.size() < DownloadLogLimit)
        flood += "frame=  100 fps= 25 q=-1.0 size=    1024kB time=00:00:04.00\n";
    // The 300 comes from the line read before. Had the whole chunk been searched, the progress
    // would now be 600 and the call would return true.
    EXPECT_FALSE(ReadDownloadProgress(progress, flood));
    EXPECT_EQ(progress.PerMille, 300);
    // The same flood again, now with a progress line at its very end. That line counts although no
    // line break has ended it.
    flood += "[download]  61.0% of 1.00MiB";
    EXPECT_TRUE(ReadDownloadProgress(progress, flood));
    EXPECT_EQ(progress.PerMille, 610);

    // A chunk as long as the log (output before it may have been dropped unread): its start
    // is not taken to go on with the unended line.
    progress = StartedDownloadProgress();
    // Leaves "[download]  4" waiting as an unended line, for the next chunk to be wrongly joined
    // to.
    ReadDownloadProgress(progress, "[download]  4");
    std::string read = "2.0% of 5.00MiB\n";   // where the part that is read begins
    // Padded with line breaks to exactly ProgressScanBytes, so that the part read from the end of
    // the next chunk starts at the "2" of "2.0%".
    read.resize(ProgressScanBytes, '\n');
    // The filler brings the chunk to exactly DownloadLogLimit bytes. This relies on
    // ProgressScanBytes being no larger than that limit, as the unsigned subtraction would wrap
    // around otherwise.
    ReadDownloadProgress(progress, std::string(DownloadLogLimit - read.size(), 'x') + read);
    // Joining the waiting "[download]  4" to "2.0% of 5.00MiB" would have made 420 out of two
    // pieces that may not belong together.
    EXPECT_EQ(progress.PerMille, -1);
    ReadDownloadProgress(progress, "\n[download]  43.0% of 5.00MiB\n");
    EXPECT_EQ(progress.PerMille, 430);
}

TEST(DownloadProgressText, SaysWhereTheDownloadStands)
{
    // The text keeps the tenths, while the title drops them without rounding: 999 gives "99.9%"
    // and "Download 99%", so a title says 100% only at 1000. An ended download is "Done" only at
    // 1000; at any other known percentage it has stopped, and with none known it has just ended.
    // The first case, a default progress, stands for a tab without a download.
    const struct {
        TDownloadProgress progress;
        std::string_view text, title;
    } cases[] = {
        {{}, "", "Download"},
        {{.Stage = Running}, "Downloading", "Download"},
        {{.Stage = Running, .PerMille = 0, .Size = "1.00MiB"}, "0.0% of 1.00MiB", "Download 0%"},
        {{.Stage = Running, .PerMille = 423, .Size = "12.34MiB", .TimeLeft = "00:07"}, "42.3% of 12.34MiB, 00:07 left",
         "Download 42%"},
        {{.Stage = Running, .PerMille = 999, .Size = "~1.00GiB", .TimeLeft = "1:02:03"}, "99.9% of ~1.00GiB, 1:02:03 left",
         "Download 99%"},
        {{.Stage = Running, .PerMille = 1000}, "100%", "Download 100%"},
        {{.Stage = Ended, .PerMille = 1000, .Size = "12.34MiB"}, "Done: 100% of 12.34MiB", "Download 100%"},
        {{.Stage = Ended, .PerMille = 423, .Size = "12.34MiB"}, "Stopped at 42.3% of 12.34MiB", "Download stopped at 42%"},
        {{.Stage = Ended}, "Ended", "Download ended"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadProgressText(c.progress), c.text) << c.title;
        EXPECT_EQ(DownloadWindowTitle(c.progress), c.title) << c.text;
    }
}

// The return value says whether this call ended the download, so a second call on the same
// progress has nothing to report.
TEST(EndDownloadProgress, EndsOnlyARunningDownload)
{
    TDownloadProgress never;
    EXPECT_FALSE(EndDownloadProgress(never));
    EXPECT_EQ(never.Stage, None);

    TDownloadProgress progress = StartedDownloadProgress();
    ReadDownloadProgress(progress, "[download]  42.3% of 12.34MiB at 1.2MiB/s ETA 00:07");
    EXPECT_TRUE(EndDownloadProgress(progress));
    EXPECT_EQ(progress.Stage, Ended);
    // How far the download came is kept, since the text and title of a stopped download still name
    // it.
    EXPECT_EQ(progress.PerMille, 423);
    EXPECT_EQ(progress.TimeLeft, "");   // nothing is left to wait for
    EXPECT_FALSE(EndDownloadProgress(progress));
}

namespace {

class DownloadProgressWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Answers the question for a target file with a fixed path, so that a click on the
        // download button goes straight on.
        Form->AskDownloadTarget = [this](const std::string&) { return Home + "/clip"; };
        ServeWatch("v1", "One");
        ServeWatch("v2", "Two");
        ServeWatch("v3", "Three");
    }

    // Starts a download in the current tab with `downloader`.
    void Download(const TStandInProgram& downloader)
    {
        SetDownloaderCommand(downloader.Path() + " -o {TARGET} {URL}");
        Click(Form->Button23);
    }

    TForm6& Window() const { return *Windows().Form6; }
    std::string Title() const { return Window().windowTitle().toStdString(); }
    std::string Text() const { return Window().ProgressLabel->text().toStdString(); }
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // share, so a maximum of 0 marks an unknown percentage.
    bool Busy() const { return Window().ProgressBar->maximum() == 0; }
    // Returns -1 for a busy bar, as PerMille does for an unknown percentage; otherwise the bar
    // counts in tenths of a percent, up to 1000.
    int Value() const { return Busy() ? -1 : Window().ProgressBar->value(); }
    // The window shows `text` above a bar at `value` (-1: busy), titled `title`.
    bool Shows(const std::string& text, int value, const std::string& title) const
    {
        // A Qt widget counts as visible only while its window is shown too, so this also fails
        // when the Download window is closed.
        return Text() == text && Value() == value && Title() == title && Window().ProgressBar->isVisible();
    }
    // Used in failure messages, to tell which of the title, text or value was not as expected.
    std::string Showing() const { return Title() + " | " + Text() + " | " + std::to_string(Value()); }
};

} // namespace

// Takes one download through two files, with the output of one downloader and then the other,
// while the stall watch runs from before the click to the end.
TEST_F(DownloadProgressWindowTest, TheBarAndTitleFollowTheLinesOfBothDownloaders)
{
    TStandInProgram downloader(Home, "downloader", {.Relay = true});
    OpenVideo("v1");
    TUiStallWatch watch;
    Download(downloader);
    ASSERT_TRUE(Window().isVisible());
    // Checked without waiting: the window is open and busy as soon as the click returns, before
    // any output.
    EXPECT_TRUE(Shows("Downloading", -1, "Download")) << Showing();

    // youtube-dl, its updates begun by "\r" as it prints them to a pipe
    downloader.Say("[youtube] v1: Downloading webpage\n[download] Destination: /home/me/clip\n"
                   "\r[download]   0.0% of 12.34MiB at 215.42KiB/s ETA 00:58");
    // A known 0% differs from an unknown percentage: the bar leaves its busy state and stands at
    // 0.
    ASSERT_TRUE(WaitFor([&] { return Shows("0.0% of 12.34MiB, 00:58 left", 0, "Download 0%"); })) << Showing();
    downloader.Say("\r[download]  42.3% of 12.34MiB at 1.2MiB/s ETA 00:07");
    ASSERT_TRUE(WaitFor([&] { return Shows("42.3% of 12.34MiB, 00:07 left", 423, "Download 42%"); })) << Showing();
    downloader.Say("\r[download] 100% of 12.34MiB in 00:03\n");
    ASSERT_TRUE(WaitFor([&] { return Shows("100% of 12.34MiB", 1000, "Download 100%"); })) << Showing();

    // yt-dlp: the audio comes as a second file, its progress unknown at first
    downloader.Say("[download] Destination: clip.f140.m4a\n");
    // A new destination discards the 100% of the first file, so the bar goes from 1000 back to
    // busy.
    ASSERT_TRUE(WaitFor([&] { return Shows("Downloading", -1, "Download"); })) << Showing();
    downloader.Say("[download]  61.5% of ~  3.20MiB at    1.20MiB/s ETA 00:01 (frag 3/10)\n");
    ASSERT_TRUE(WaitFor([&] { return Shows("61.5% of ~3.20MiB, 00:01 left", 615, "Download 61%"); })) << Showing();
    downloader.Say("[download] 100% of    3.20MiB in 00:00:03 at 1.07MiB/s\n"
                   "[Merger] Merging formats into \"clip.mkv\"\n");
    downloader.Release();
    // The merger's line after the last 100% leaves the progress standing, so once the program has
    // ended this counts as done, not as stopped.
    ASSERT_TRUE(WaitFor([&] { return Shows("Done: 100% of 3.20MiB", 1000, "Download 100%"); })) << Showing();
    EXPECT_FALSE(Form->DownloadRunning(0));
    EXPECT_NE(Page(0).DownloadLog.find("[Merger]"), std::string::npos);
    EXPECT_LT(watch.Longest(), UiStallBound);
}

TEST_F(DownloadProgressWindowTest, ADownloaderThatPrintsNoProgressKeepsTheBarBusyUntilItEnds)
{
    TStandInProgram downloader(Home, "downloader", {.Talk = true});
    OpenVideo("v1");
    Download(downloader);
    // Waits for real output in the log first; otherwise the bar would be busy merely because
    // nothing had come yet. The space after the 5 keeps "progress 50" from matching.
    ASSERT_TRUE(WaitFor([&] { return Page(0).DownloadLog.find("progress 5 ") != std::string::npos; }));
    EXPECT_TRUE(Shows("Downloading", -1, "Download")) << Showing();
    downloader.Release();
    ASSERT_TRUE(WaitFor([&] { return !Form->DownloadRunning(0); }));
    // The value is 0, not -1: with no percentage ever known the bar must still stop being busy
    // once the download has ended.
    ASSERT_TRUE(WaitFor([&] { return Shows("Ended", 0, "Download ended"); })) << Showing();
}

// Each page keeps its own progress, and the window shows that of the current tab. The two
// downloads stand at different percentages, so a mix-up would show.
TEST_F(DownloadProgressWindowTest, TheWindowShowsTheCurrentTabsDownload)
{
    TStandInProgram first(Home, "first", {.Relay = true});
    TStandInProgram second(Home, "second", {.Relay = true});
    OpenVideo("v1");
    Download(first);
    first.Say("[download]  42.3% of 12.34MiB at 1.2MiB/s ETA 00:07\n");
    ASSERT_TRUE(WaitFor([&] { return Title() == "Download 42%"; })) << Showing();
    OpenVideo("v2");
    Download(second);
    second.Say("[download]  10.0% of ~ 1.00GiB at 5.00MiB/s ETA 03:24\n");
    ASSERT_TRUE(WaitFor([&] { return Shows("10.0% of ~1.00GiB, 03:24 left", 100, "Download 10%"); })) << Showing();

    // The first tab's download goes on, and stops short, while the second tab is shown.
    first.Say("[download]  50.0% of 12.34MiB at 1.2MiB/s ETA 00:06\n");
    // The first tab is not on show, so its progress is read from its page; the window would not
    // tell.
    ASSERT_TRUE(WaitFor([&] { return Page(0).DownloadProgress.PerMille == 500; }));
    first.Release();
    ASSERT_TRUE(WaitFor([&] { return Page(0).DownloadProgress.Stage == Ended; }));
    // Neither the new line nor the end of the hidden tab's download may touch what the window
    // shows.
    EXPECT_TRUE(Shows("10.0% of ~1.00GiB, 03:24 left", 100, "Download 10%")) << Showing();

    Form->tabs->SetTabIndex(0);
    // No waiting here: switching tabs renews the window before SetTabIndex returns. The download
    // ended at 500, short of 1000, hence "Stopped".
    EXPECT_TRUE(Shows("Stopped at 50.0% of 12.34MiB", 500, "Download stopped at 50%")) << Showing();
    Form->tabs->SetTabIndex(1);
    EXPECT_TRUE(Shows("10.0% of ~1.00GiB, 03:24 left", 100, "Download 10%")) << Showing();

    // A tab that never downloaded shows no bar, and the lines fill the window.
    OpenVideo("v3");
    EXPECT_EQ(Title(), "Download");
    EXPECT_FALSE(Window().ProgressBar->isVisible());
    // With the bar hidden the log takes the whole window, leaving no gap where the bar was.
    EXPECT_EQ(Window().Memo1->geometry(), Window().rect());
    Form->tabs->SetTabIndex(1);
    EXPECT_TRUE(Window().ProgressBar->isVisible());
    EXPECT_EQ(Window().Memo1->geometry().bottom(), Window().rect().bottom());
    // With the bar back, the log starts below it and still reaches the window's lower edge.
    EXPECT_GT(Window().Memo1->geometry().top(), Window().ProgressBar->geometry().bottom());
    second.Release();
}
