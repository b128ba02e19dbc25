// External programs lead a process group of their own: the group counts as running until its
// last process has gone, is ended whole, and is ended by the keeper when this program is
// killed. The page downloader leaves nothing of its program behind after a run.

#include "foundation/processgroup.h"

#include "foundation/fetcher.h"
#include "foundation/settings.h"
#include "support/inbackground.h"
#include "support/standins.h"
#include "support/testapp.h"
#include "support/waitfor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

// Long enough for SIGTERM, the kill a second later and the reaping, on a loaded machine.
constexpr std::chrono::milliseconds EndDeadline = 6s;

bool AllEnded(const TStandInProgram& program)
{
    std::vector<pid_t> pids = program.HelperPids();
    for (const TStandInRun& run : program.Runs())
        pids.push_back(run.Pid);
    for (const pid_t pid : pids)
        if (ProcessLives(pid))
            return false;
    return !pids.empty();
}

} // namespace

TEST(GroupProcess, AGroupThatOutlivesItsLeaderRunsUntilItIsEnded)
{
    TestApplication();
    QTemporaryDir dir;
    // The script ends at once and leaves its helper behind, as a wrapper that started a
    // downloader in the background would.
    const TStandInProgram program(dir.path().toStdString(), "wrapper", {.Hold = false, .Helper = true});
    TGroupProcess process;
    process.StartLeader(QString::fromStdString(program.Path()), {});
    ASSERT_TRUE(WaitFor([&] { return program.HelperPids().size() == 1 && process.state() == QProcess::NotRunning; }));
    EXPECT_TRUE(process.IsRunning());
    EXPECT_TRUE(ProcessLives(program.HelperPids()[0]));

    process.Terminate();
    EXPECT_TRUE(WaitFor([&] { return !process.IsRunning(); }, EndDeadline));
    EXPECT_FALSE(ProcessLives(program.HelperPids()[0]));
    program.KillLeftovers();
}

TEST(GroupProcess, TheGroupsOfAKilledProgramAreEndedByTheKeeper)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs this test again in a new process up to EXPECT_EXIT; both find the
    // stand-in by the folder's name.
    constexpr char Shared[] = "QUBO_KILLED_PROGRAM_TEST_DIR";
    QTemporaryDir made;
    if (!std::getenv(Shared))
        ::setenv(Shared, made.path().toLocal8Bit().constData(), 1);
    const std::string dir = std::getenv(Shared);
    // Ignoring SIGTERM, both need the keeper's SIGKILL.
    const TStandInProgram program(dir, "player", {.Helper = true, .IgnoreTerm = true});

    EXPECT_EXIT(
        {
            // What it starts must not hold the death test's report pipe: the test's end
            // would wait for theirs instead of failing.
            for (int fd = 3; fd < 1024; ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            TestApplication();
            TGroupProcess process;
            process.StartLeader(QString::fromStdString(program.Path()), {});
            WaitFor([&] { return program.HelperPids().size() == 1; });
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    ::unsetenv(Shared);
    ASSERT_EQ(program.HelperPids().size(), 1u);
    EXPECT_TRUE(WaitFor([&] { return AllEnded(program); }, EndDeadline));
    program.KillLeftovers();
}

TEST(PageDownloaderGroup, NothingOfTheProgramOutlivesItsRun)
{
    QTemporaryDir dir;
    const std::string cache = dir.path().toStdString() + "/cache/";
    std::filesystem::create_directory(cache);
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped while it runs" : "ends by itself");
        // A held run is stopped; the other ends at once, its helper still writing.
        const TStandInProgram program(dir.path().toStdString(), stopped ? "held" : "quick",
                                      {.Hold = stopped, .Helper = true});
        TSettings settings;
        settings.TMP = cache;
        settings.EDL = program.Path() + " -O {TARGET} {URL}";
        settings.UEDL = true;
        TStopFlag stop;
        TInBackground<bool> stopper([&] {
            if (stopped && WaitFor([&] { return program.HelperPids().size() == 1; }))
                stop.Request();
            return true;
        });
        RunPageDownloader(settings, "https://www.youtube.com/results?q=cats", cache + "page", &stop);
        ASSERT_TRUE(stopper.Finishes(20s));
        EXPECT_EQ(program.HelperPids().size(), 1u);
        EXPECT_TRUE(AllEnded(program));
        program.KillLeftovers();
    }
}
