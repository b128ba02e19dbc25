// No process of a player or a downloader outlives its Stop, its tab or the program, helpers
// included, and ending them never holds up the window.

#include "support/mainwindowfixture.h"
#include "support/programwindows.h"
#include "support/standins.h"
#include "support/uistall.h"
#include "support/waitfor.h"

#include "lists/windows/tform9.h"

#include <QPushButton>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Long enough for SIGTERM, the kill a second later and the reaping, on a loaded machine.
constexpr std::chrono::milliseconds EndDeadline = 6s;

class ProcessGroupsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Form->AskDownloadTarget = [this](const std::string&) { return Home + "/clip"; };
    }
    void TearDown() override
    {
        for (const TStandInProgram* program : Programs) {
            program->Release();
            // Release alone may not reach everything a run started, so whatever still lives is
            // killed before the next test.
            program->KillLeftovers();
        }
        MainWindowTest::TearDown();
    }

    // A stand-in whose every run starts a helper; `stubborn` ones ignore SIGTERM.
    TStandInProgram& Program(const std::string& name, bool stubborn)
    {
        // Each program is held by pointer, so the references handed out stay valid when a later
        // call makes the vector grow.
        Owned.push_back(std::make_unique<TStandInProgram>(
            Home, name, TStandInProgram::TOptions{.Helper = true, .IgnoreTerm = stubborn}));
        Programs.push_back(Owned.back().get());
        return *Owned.back();
    }
    static std::vector<pid_t> ProcessesOf(const TStandInProgram& program)
    {
        // Helpers and the programs that started them, over all runs so far.
        std::vector<pid_t> pids = program.HelperPids();
        for (const TStandInRun& run : program.Runs())
            pids.push_back(run.Pid);
        return pids;
    }
    static bool AllEnded(const TStandInProgram& program)
    {
        // With no process recorded yet this is true at once, so tests wait for HelpersStarted
        // before they stop anything.
        for (const pid_t pid : ProcessesOf(program))
            if (ProcessLives(pid))
                return false;
        return true;
    }
    static bool HelpersStarted(const TStandInProgram& program, size_t count)
    {
        return WaitFor([&] { return program.HelperPids().size() == count; });
    }

    std::vector<std::unique_ptr<TStandInProgram>> Owned;
    std::vector<const TStandInProgram*> Programs;
};

} // namespace

TEST_F(ProcessGroupsTest, StopEndsThePlayerWithItsHelpersWithoutBlockingTheWindow)
{
    ServeWatch("v1", "One");
    // Both ways of ending are tried: by SIGTERM alone, and by the kill that follows when SIGTERM
    // is ignored.
    for (const bool stubborn : {false, true}) {
        SCOPED_TRACE(stubborn ? "ignores SIGTERM" : "ends on SIGTERM");
        const TStandInProgram& player = Program(stubborn ? "stubborn-player" : "player", stubborn);
        SetPlayerCommand(player.Path() + " {URL}");
        OpenVideo("v1");
        Click(Form->Button9);
        ASSERT_TRUE(HelpersStarted(player, 1));

        // Times only the click, which must return without waiting for the processes to end. A Stop
        // that waited for the stubborn player would take about a second.
        EXPECT_LT(TimeOnUiThread([&] { Click(Form->Button19); }), UiStallBound);
        if (stubborn) {   // killed a second later; until then it still plays
            EXPECT_TRUE(Form->PlayerRunning(Form->CurrentTab()));
        }
        EXPECT_TRUE(WaitFor([&] { return AllEnded(player); }, EndDeadline));
        // The buttons come back on their own once the whole group has gone, with no further click.
        EXPECT_TRUE(WaitFor([&] { return Form->Button9->isEnabled() && !Form->Button19->isEnabled(); }));
    }
}

TEST_F(ProcessGroupsTest, ClosingATabEndsItsPlayerAndDownloadWithTheirHelpers)
{
    // Player and downloader ignore SIGTERM, so they certainly outlive the call that closes the tab
    // and show whether it waits for them.
    const TStandInProgram& player = Program("player", true);
    const TStandInProgram& downloader = Program("downloader", true);
    const TStandInProgram& otherPlayer = Program("other-player", false);
    SetDownloaderCommand(downloader.Path() + " -o {TARGET} {URL}");
    ServeWatch("v1", "One");
    ServeWatch("v2", "Two");
    OpenVideo("v1");
    SetPlayerCommand(player.Path() + " {URL}");
    Click(Form->Button9);
    Click(Form->Button23);
    OpenVideo("v2");
    // The command is read when Play is clicked, so changing it here gives the second tab a player
    // of its own and leaves the first one running.
    SetPlayerCommand(otherPlayer.Path() + " {URL}");
    Click(Form->Button9);
    ASSERT_TRUE(HelpersStarted(player, 1) && HelpersStarted(downloader, 1) && HelpersStarted(otherPlayer, 1));
    // Read before the tab is closed, since Page(0) is the other tab's page afterwards.
    const int32_t downloadSlot = Page(0).DownloadSlot;

    EXPECT_LT(TimeOnUiThread([&] { Form->CloseTab(0); }), UiStallBound);
    // The slot is not handed out again while its group lives.
    EXPECT_TRUE(Form->ProcessPool.IsRunning(downloadSlot));
    EXPECT_TRUE(WaitFor([&] { return AllEnded(player) && AllEnded(downloader); }, EndDeadline));
    // A separate wait, because the slot becomes free only when the pool has noticed the end, which
    // may be a little after the processes have gone.
    EXPECT_TRUE(WaitFor([&] { return !Form->ProcessPool.IsRunning(downloadSlot); }));
    for (const pid_t pid : ProcessesOf(otherPlayer))   // the other tab's player plays on
        EXPECT_TRUE(ProcessLives(pid)) << pid;
}

// The Custom playlist window has its own play and stop buttons and a player that belongs to no
// tab, so its Stop is tested separately.
TEST_F(ProcessGroupsTest, TheCustomPlaylistsStopEndsItsPlayerWithItsHelpers)
{
    const TStandInProgram& player = Program("player", true);
    SetPlayerCommand(player.Path() + " {URL}");
    TForm9& playlist = *Windows().Form9;
    playlist.AddItem({"One", "c1"});
    Click(playlist.Button5);
    ASSERT_TRUE(HelpersStarted(player, 1));

    EXPECT_LT(TimeOnUiThread([&] { Click(playlist.Button6); }), UiStallBound);
    EXPECT_TRUE(WaitFor([&] { return AllEnded(player); }, EndDeadline));
    EXPECT_TRUE(WaitFor([&] { return playlist.Button5->isEnabled() && !playlist.Button6->isEnabled(); }));
}

// Covers each kind of owner at once: a tab's player, the playlist's player, and downloads in two
// tabs. The player ends on SIGTERM while the downloader has to be killed.
TEST_F(ProcessGroupsTest, ClosingTheProgramLeavesNoProcessOfItsPlayersAndDownloads)
{
    const TStandInProgram& player = Program("player", false);
    const TStandInProgram& downloader = Program("downloader", true);
    SetPlayerCommand(player.Path() + " {URL}");
    SetDownloaderCommand(downloader.Path() + " -o {TARGET} {URL}");
    ServeWatch("v1", "One");
    ServeWatch("v2", "Two");
    OpenVideo("v1");
    Click(Form->Button9);
    Click(Form->Button23);
    OpenVideo("v2");
    Click(Form->Button23);
    Windows().Form9->AddItem({"One", "c1"});
    Click(Windows().Form9->Button5);   // the Custom playlist's own player
    // Two runs of each program, each with a helper, make eight processes that have to be gone
    // after the close.
    ASSERT_TRUE(HelpersStarted(player, 2) && HelpersStarted(downloader, 2));

    // The close waits (a bounded time) until they have gone.
    Restart([&] {
        // Checked at once, without WaitFor: by the time this runs the close must already have seen
        // every process end.
        for (const TStandInProgram* program : {&player, &downloader})
            for (const pid_t pid : ProcessesOf(*program))
                EXPECT_FALSE(ProcessLives(pid)) << pid;
    });
}
