// One QUBO per per-user directory: the lock the first start holds, the socket a later start
// asks on, and what happens when a run was killed, will not answer, or sits where locks
// cannot tell.

#include "foundation/singleinstance.h"
#include "support/inbackground.h"
#include "support/testapp.h"
#include "support/testfiles.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

struct TLaterStart {
    bool First = true;
    bool Answered = false;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        ASSERT_TRUE(Temp.isValid());
    }

    // A later start on a thread of its own, while this thread's event loop lets the first
    // one answer.
    static TLaterStart StartLater(const std::string& dir, std::chrono::milliseconds patience = 3000ms)
    {
        TInBackground<TLaterStart> start([dir, patience] {
            const TSingleInstance later(dir, patience);
            return TLaterStart{later.IsFirst(), later.RunningOneAnswered()};
        });
        EXPECT_TRUE(start.Finishes(20s));
        return start.Get();
    }

    QTemporaryDir Temp;
    std::string Dir = Temp.path().toStdString() + "/";
};

} // namespace

TEST_F(SingleInstance, TheFirstStartIsAloneAndLaterOnesAreAnsweredAndRaiseIt)
{
    TSingleInstance first(Dir);
    ASSERT_TRUE(first.IsFirst());
    int raised = 0;
    first.OnLaterStart([&] { ++raised; });

    const TLaterStart later = StartLater(Dir);
    EXPECT_FALSE(later.First);
    EXPECT_TRUE(later.Answered);
    EXPECT_TRUE(WaitFor([&] { return raised == 1; }));

    // Several at once: each is answered.
    std::vector<std::unique_ptr<TInBackground<TLaterStart>>> starts;
    for (int k = 0; k < 4; ++k)
        starts.push_back(std::make_unique<TInBackground<TLaterStart>>([this] {
            const TSingleInstance another(Dir);
            return TLaterStart{another.IsFirst(), another.RunningOneAnswered()};
        }));
    for (auto& start : starts) {
        ASSERT_TRUE(start->Finishes(20s));
        EXPECT_FALSE(start->Get().First);
        EXPECT_TRUE(start->Get().Answered);
    }
    EXPECT_GE(raised, 2);
    EXPECT_EQ(DirectoryEntries(Dir), (std::set<std::string>{"lock", "socket"}));
}

TEST_F(SingleInstance, WhenTheFirstEndsItsSocketGoesTheLockStaysAndTheNextStartIsFirst)
{
    {
        TSingleInstance first(Dir);
        ASSERT_TRUE(first.IsFirst());
    }
    EXPECT_EQ(DirectoryEntries(Dir), std::set<std::string>{"lock"});
    TSingleInstance next(Dir, 200ms);
    EXPECT_TRUE(next.IsFirst());
}

TEST_F(SingleInstance, ASocketLeftByAKilledRunIsReplaced)
{
    // Bound and closed without removing it, as a killed run leaves it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string path = Dir + "socket";
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);

    TSingleInstance first(Dir);
    ASSERT_TRUE(first.IsFirst());
    first.OnLaterStart([] {});
    const TLaterStart later = StartLater(Dir);
    EXPECT_FALSE(later.First);
    EXPECT_TRUE(later.Answered);
}

TEST_F(SingleInstance, ADirectoryTooLongForASocketAddressWorksAsAnyOther)
{
    const std::string dir = Dir + std::string(120, 'd') + "/";
    ASSERT_TRUE(fs::create_directory(dir));
    TSingleInstance first(dir);
    ASSERT_TRUE(first.IsFirst());
    first.OnLaterStart([] {});
    const TLaterStart later = StartLater(dir);
    EXPECT_FALSE(later.First);
    EXPECT_TRUE(later.Answered);
    EXPECT_EQ(DirectoryEntries(dir), (std::set<std::string>{"lock", "socket"}));
}

TEST_F(SingleInstance, AHolderThatDoesNotAnswerStillKeepsALaterStartOut)
{
    // Locked by a run that never listens (or is stopped): the later start gives up after its
    // patience, and is still not first.
    const int held = ::open((Dir + "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const TLaterStart later = StartLater(Dir, 200ms);
    EXPECT_FALSE(later.First);
    EXPECT_FALSE(later.Answered);
    ::close(held);
    EXPECT_EQ(DirectoryEntries(Dir), std::set<std::string>{"lock"});
}

TEST_F(SingleInstance, WhereTheLockCannotTellTheSocketStillDoes)
{
    // A lock file that cannot be locked (here a directory in its place; on a file system
    // without locks, flock fails the same way): a running QUBO that answers keeps the later
    // start out, and with none the start runs as before.
    auto first = std::make_unique<TSingleInstance>(Dir);
    ASSERT_TRUE(first->IsFirst());
    first->OnLaterStart([] {});
    fs::rename(Dir + "lock", Dir + "lock.old");
    fs::create_directory(Dir + "lock");
    const TLaterStart later = StartLater(Dir);
    EXPECT_FALSE(later.First);
    EXPECT_TRUE(later.Answered);

    first.reset();
    TSingleInstance alone(Dir, 200ms);
    EXPECT_TRUE(alone.IsFirst());
}

TEST_F(SingleInstance, AProgramTheFirstStartedDoesNotKeepItsLock)
{
    QProcess player;
    {
        TSingleInstance first(Dir);
        ASSERT_TRUE(first.IsFirst());
        player.start("/bin/sleep", {"30"});
        ASSERT_TRUE(player.waitForStarted());
    }
    // The player outlives the run that started it: the next start is first all the same.
    TSingleInstance next(Dir, 200ms);
    EXPECT_TRUE(next.IsFirst());
    player.kill();
    player.waitForFinished();
}
