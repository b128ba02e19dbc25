// A kept file written shortly after it changes, on a thread of its own: one write for the
// changes of a moment, the newest content, never two writes at once, and a window that keeps
// answering while a write hangs.

#include "foundation/deferredsave.h"
#include "support/testapp.h"
#include "support/testfiles.h"
#include "support/uistall.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds Delay{30};

// A stand-in for the file: what each write was given, how many ran at once, and a gate that
// holds writes while it is closed.
class TRecordingWrites {
public:
    TDeferredSave::TWrite Write()
    {
        return [this](const std::string& path, std::string_view bytes) {
            const int running = ++Running;
            int seen = MostAtOnce.load();
            while (running > seen && !MostAtOnce.compare_exchange_weak(seen, running)) {
            }
            Started.fetch_add(1);
            while (Held.load())
                std::this_thread::yield();
            {
                const std::lock_guard guard(Lock);
                Contents.push_back(path + ":" + std::string(bytes));
            }
            --Running;
            return Succeed.load();
        };
    }
    std::vector<std::string> Written() const
    {
        const std::lock_guard guard(Lock);
        return Contents;
    }
    size_t Count() const { return Written().size(); }

    std::atomic<bool> Held{false};
    std::atomic<bool> Succeed{true};
    std::atomic<int> Started{0};
    std::atomic<int> MostAtOnce{0};

private:
    mutable std::mutex Lock;
    std::vector<std::string> Contents;
    std::atomic<int> Running{0};
};

class DeferredSave : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }

    // The snapshot: the current text, counted each time it is taken.
    TDeferredSave::TSnapshot Snapshot()
    {
        return [this]() -> std::optional<TFileContent> {
            ++Snapshots;
            if (Text.empty())
                return std::nullopt;
            return TFileContent{"f", Text};
        };
    }

    std::string Text = "a";
    int Snapshots = 0;
    TRecordingWrites Writes;
};

} // namespace

TEST_F(DeferredSave, ManyChangesMakeOneWriteOfTheNewestAndTheSameContentIsNotWrittenAgain)
{
    TDeferredSave save(Delay, Snapshot(), Writes.Write());
    for (const char* text : {"a", "b", "c"}) {
        Text = text;
        save.Changed();
    }
    ASSERT_TRUE(WaitFor([&] { return Writes.Count() == 1; }));
    EXPECT_EQ(Writes.Written(), std::vector<std::string>{"f:c"});
    EXPECT_EQ(Snapshots, 1);

    // A change that leaves the content as it is (a tab switch, a resize) writes nothing.
    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return Snapshots == 2; }));
    Text = "d";
    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return Writes.Count() == 2; }));
    EXPECT_EQ(Writes.Written().back(), "f:d");

    // Nothing to write (the owner is not ready): nothing is written.
    Text.clear();
    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return Snapshots == 4; }));
    EXPECT_EQ(Writes.Count(), 2u);
}

TEST_F(DeferredSave, AStreamOfChangesStillGetsWrittenWithinTheDelay)
{
    // Changes keep coming faster than the delay; a delay started again at each change would
    // never write while they last.
    TDeferredSave save(Delay, Snapshot(), Writes.Write());
    QTimer changes;
    changes.setInterval(2);
    int count = 0;
    QObject::connect(&changes, &QTimer::timeout, [&] {
        Text = "t" + std::to_string(++count);
        save.Changed();
    });
    changes.start();
    EXPECT_TRUE(WaitFor([&] { return Writes.Count() >= 2; }));
    changes.stop();
}

TEST_F(DeferredSave, AHangingWriteHoldsUpNeitherTheWindowNorTheNewestContent)
{
    TDeferredSave save(Delay, Snapshot(), Writes.Write());
    Writes.Held = true;
    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return Writes.Started == 1; }));

    // While the first write hangs, more changes come: the window keeps answering, and only the
    // newest of them is written once the disk is back.
    TUiStallWatch watch;
    for (const char* text : {"b", "c", "d"}) {
        Text = text;
        save.Changed();
        const int taken = Snapshots;
        ASSERT_TRUE(WaitFor([&] { return Snapshots == taken + 1; }));
    }
    EXPECT_LT(watch.Longest(), UiStallBound);
    EXPECT_EQ(Writes.Count(), 0u);
    Writes.Held = false;
    ASSERT_TRUE(WaitFor([&] { return Writes.Count() == 2; }));
    EXPECT_EQ(Writes.Written(), (std::vector<std::string>{"f:a", "f:d"}));
    EXPECT_EQ(Writes.MostAtOnce, 1);
}

TEST_F(DeferredSave, AFailedWriteIsTriedAgainAtTheNextChange)
{
    TDeferredSave save(Delay, Snapshot(), Writes.Write());
    Writes.Succeed = false;
    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return Writes.Count() == 1; }));
    Writes.Succeed = true;
    save.Changed();   // the same content: the file may not hold it
    ASSERT_TRUE(WaitFor([&] { return Writes.Count() == 2; }));
    EXPECT_EQ(Writes.Written(), (std::vector<std::string>{"f:a", "f:a"}));
}

TEST_F(DeferredSave, StopWaitsForTheWriteUnderWayAndNoWriteComesAfterIt)
{
    TDeferredSave save(Delay, Snapshot(), Writes.Write());
    Writes.Held = true;
    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return Writes.Started == 1; }));
    Text = "b";
    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return Snapshots == 2; }));   // "b" waits behind the hanging write

    std::atomic<bool> stopping{false};
    std::thread release([&] {
        while (!stopping.load())
            std::this_thread::yield();
        Writes.Held = false;
    });
    stopping = true;
    save.Stop();
    // The write under way has ended (and "b" was dropped, unless it got in first): the owner
    // now writes the file itself, and no write of this one comes after.
    const std::vector<std::string> atStop = Writes.Written();
    release.join();
    ASSERT_FALSE(atStop.empty());
    EXPECT_EQ(atStop.front(), "f:a");
    EXPECT_EQ(Writes.Started, int(atStop.size()));
    Text = "c";
    save.Changed();
    TDeferredSave later(Delay, Snapshot(), Writes.Write());   // the same delay, started after
    later.Changed();
    ASSERT_TRUE(WaitFor([&] { return Writes.Count() == atStop.size() + 1; }));
    EXPECT_EQ(Writes.Written().back(), "f:c");
    EXPECT_EQ(Snapshots, 3);   // the stopped one took none
}

TEST_F(DeferredSave, ByDefaultAKeptFileIsReplacedKeepingItsModeAndAMissingDirectoryIsMade)
{
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/.qubo";
    const std::string path = dir + "/session";
    std::string text = "one\n";
    TDeferredSave save(Delay, [&] { return std::optional<TFileContent>({path, text}); });

    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return FileContent(path) == "one\n"; }));
    struct stat info {};
    ASSERT_EQ(::stat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    text = "two\n";
    save.Changed();
    ASSERT_TRUE(WaitFor([&] { return FileContent(path) == "two\n"; }));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    save.Stop();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}
