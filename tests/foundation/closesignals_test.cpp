// The signals of a logout, a shutdown, Control+C and a closed terminal close the program on
// its own thread, once each, leave a signal alone that was ignored at start, and never close
// it for a child that got one before it started its program.

#include "foundation/closesignals.h"
#include "support/testapp.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QThread>

#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

void (*Disposition(int signal))(int)
{
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

} // namespace

TEST(CloseSignals, EachSignalClosesOnTheWindowsThreadOnceAndItsHandlingComesBack)
{
    TestApplication();
    for (const int signal : TCloseSignals::Signals) {
        const auto before = Disposition(signal);
        int closes = 0;
        bool onThisThread = false;
        {
            TCloseSignals closing([&] {
                ++closes;
                onThisThread = QThread::currentThread() == qApp->thread();
            });
            // Sent to another thread of the process, as a signal may land on any of them.
            std::thread other([signal] { ::pthread_kill(::pthread_self(), signal); });
            other.join();
            ASSERT_TRUE(WaitFor([&] { return closes == 1; })) << signal;
            EXPECT_TRUE(onThisThread) << signal;
            // Given once: the same signal again would end the program at once.
            EXPECT_EQ(Disposition(signal), SIG_DFL) << signal;
        }
        EXPECT_EQ(Disposition(signal), before) << signal;
    }
}

TEST(CloseSignals, ASignalIgnoredAtStartStaysIgnored)
{
    TestApplication();
    // As under nohup.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &before);
    {
        TCloseSignals closing([] {});
        EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
        EXPECT_NE(Disposition(SIGTERM), SIG_DFL);
    }
    EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
    ::sigaction(SIGHUP, &before, nullptr);
}

TEST(CloseSignals, ASignalToAChildNotYetStartedEndsTheChildAndNotTheProgram)
{
    TestApplication();
    int closes = 0;
    TCloseSignals closing([&] { ++closes; });
    // Between fork and exec (a player being started) the child still has the handler.
    const pid_t child = ::fork();
    if (child == 0) {
        ::raise(SIGTERM);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // A byte the child wrote would be in the pipe by now.
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 0);
}
