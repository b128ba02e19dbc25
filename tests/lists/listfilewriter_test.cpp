// The list file's writer: its own copy of the list, the changes applied in order and the file
// replaced after them in the three-line form, bursts written together, failures told, and
// the close that waits for the last change.

#include "lists/listchange.h"
#include "lists/listentry.h"
#include "lists/listfilewriter.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

const TListEntry A{"A", "a", true}, B{"B", "https://site/results?q=b", false}, C{"C", "c&list=PL", true};

// The outcomes the writer told, from its thread.
class TOutcomes {
public:
    std::function<void(bool)> Callback()
    {
        return [this](bool saved) {
            const std::lock_guard lock(Lock);
            Told.push_back(saved);
        };
    }
    std::vector<bool> Seen() const
    {
        const std::lock_guard lock(Lock);
        return Told;
    }

private:
    mutable std::mutex Lock;
    std::vector<bool> Told;
};

class ListFileWriter : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Temporary.isValid()); }
    std::string Path(const std::string& name = "history") const { return Temporary.path().toStdString() + "/" + name; }

    QTemporaryDir Temporary;
    TOutcomes Outcomes;
};

} // namespace

TEST(ListChange, EachKindInFileOrderAndPositionsNotThereChangeNothing)
{
    using L = std::vector<TListEntry>;
    const struct { L before; TListChange change; L after; } cases[] = {
        {{A, B}, TListChange::Appended(C), {A, B, C}},
        {{A, B, C}, TListChange::MovedToEnd(0), {B, C, A}},
        {{A, B, C}, TListChange::MovedToEnd(2), {A, B, C}},
        {{A, B, C}, TListChange::Removed(1), {A, C}},
        {{A, B, C}, TListChange::Swapped(1, 2), {A, C, B}},
        {{A, B, C}, TListChange::Cleared(), {}},
        {{A, B}, TListChange::MovedToEnd(2), {A, B}},
        {{A, B}, TListChange::Removed(5), {A, B}},
        {{A, B}, TListChange::Swapped(0, 2), {A, B}},
    };
    for (const auto& c : cases) {
        L entries = c.before;
        ApplyChange(entries, c.change);
        EXPECT_EQ(entries, c.after) << int(c.change.Kind) << " at " << c.change.At;
    }
}

TEST_F(ListFileWriter, TheFileFollowsTheChangesFromTheLoadedListInTheThreeLineForm)
{
    TListFileWriter writer(Path(), Outcomes.Callback());
    // As loaded: line ends of another system, and a group cut short that is dropped.
    writer.StartFrom("1\r\nA\r\na\r\n0\nB\nhttps://site/results?q=b\n1\nBroken\n");
    EXPECT_FALSE(std::filesystem::exists(Path())) << "nothing is written before a change";

    writer.Hand(TListChange::Appended({"Two\nlines", "c&list=PL", true}));
    writer.Hand(TListChange::MovedToEnd(0));
    ASSERT_TRUE(writer.WaitUntilWritten(std::chrono::seconds(20)));
    EXPECT_EQ(FileContent(Path()), "0\nB\nhttps://site/results?q=b\n1\nTwo lines\nc&list=PL\n1\nA\na\n");
    EXPECT_EQ(CacheEntries(Temporary.path().toStdString()), std::set<std::string>{"history"}) << "no temporary left";

    writer.Hand(TListChange::Swapped(0, 2));
    writer.Hand(TListChange::Removed(1));
    ASSERT_TRUE(writer.Finish(std::chrono::seconds(20)));
    EXPECT_EQ(FileContent(Path()), "1\nA\na\n0\nB\nhttps://site/results?q=b\n");

    // After the close nothing is written any more.
    writer.Hand(TListChange::Cleared());
    EXPECT_TRUE(writer.WaitUntilWritten(std::chrono::seconds(1)));
    EXPECT_EQ(FileContent(Path()), "1\nA\na\n0\nB\nhttps://site/results?q=b\n");
    // Changes handed over together may share a write; every write succeeded.
    const std::vector<bool> seen = Outcomes.Seen();
    EXPECT_GE(seen.size(), 2u);
    EXPECT_LE(seen.size(), 4u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

TEST_F(ListFileWriter, ABurstOfChangesToALongListIsWrittenTogether)
{
    std::vector<TListEntry> entries;
    for (int i = 0; i < 100'000; ++i)
        entries.push_back({"Title " + std::to_string(i), "c" + std::to_string(i), true});
    TListFileWriter writer(Path(), Outcomes.Callback());
    writer.StartFrom(ListFileText(entries));
    for (int i = 0; i < 500; ++i) {
        const TListEntry added{"New " + std::to_string(i), "n" + std::to_string(i), true};
        writer.Hand(TListChange::Appended(added));
        entries.push_back(added);
    }
    ASSERT_TRUE(writer.WaitUntilWritten(std::chrono::seconds(60)));
    EXPECT_EQ(FileContent(Path()), ListFileText(entries));
    // Each write of 8 MB takes far longer than handing over all 500 changes.
    const std::vector<bool> seen = Outcomes.Seen();
    EXPECT_GE(seen.size(), 1u);
    EXPECT_LT(seen.size(), 50u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

TEST_F(ListFileWriter, AFailedWriteIsToldAndTheNextChangeWritesTheWholeList)
{
    const std::string dir = Temporary.path().toStdString() + "/missing";
    TListFileWriter writer(dir + "/bookmarks", Outcomes.Callback());
    writer.Hand(TListChange::Appended(A));
    ASSERT_TRUE(writer.WaitUntilWritten(std::chrono::seconds(20)));
    EXPECT_EQ(Outcomes.Seen(), std::vector<bool>{false});

    // A change that is not to be written (its save was refused at once) still counts.
    writer.Hand(TListChange::Appended(B), false);
    ASSERT_TRUE(writer.WaitUntilWritten(std::chrono::seconds(20)));
    EXPECT_EQ(Outcomes.Seen(), std::vector<bool>{false});

    std::filesystem::create_directory(dir);
    writer.Hand(TListChange::Appended(C));
    ASSERT_TRUE(writer.Finish(std::chrono::seconds(20)));
    EXPECT_EQ(Outcomes.Seen(), (std::vector<bool>{false, true}));
    EXPECT_EQ(FileContent(dir + "/bookmarks"), ListFileText({A, B, C}));
}
