// The rows the list windows show: the history's index against a plain search through the
// list, and the lowered titles kept beside the entries in step with them.

#include "foundation/displaytext.h"
#include "lists/localelower.h"
#include "lists/orderedentries.h"
#include "lists/recentlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <string>
#include <vector>

namespace {

// What the history did before its index: entries oldest first, searched from the oldest.
struct TPlainRecentList {
    std::vector<TListEntry> Entries;
    int Record(const TListEntry& entry)
    {
        const auto found = std::find(Entries.begin(), Entries.end(), entry);
        if (found == Entries.end()) {
            Entries.push_back(entry);
            return -1;
        }
        const int row = int(Entries.size()) - 1 - int(found - Entries.begin());
        std::rotate(found, found + 1, Entries.end());
        return row;
    }
    int Remove(const TListEntry& entry)
    {
        const auto found = std::find(Entries.begin(), Entries.end(), entry);
        if (found == Entries.end())
            return -1;
        const int row = int(Entries.size()) - 1 - int(found - Entries.begin());
        Entries.erase(found);
        return row;
    }
};

void ExpectSameRows(const TRecentList& list, const TPlainRecentList& plain, int step)
{
    ASSERT_EQ(list.Count(), int(plain.Entries.size())) << "step " << step;
    EXPECT_EQ(list.OldestFirst(), plain.Entries) << "step " << step;
    for (int row = 0; row < list.Count(); ++row)
        ASSERT_EQ(list.LoweredTitleAtRow(row), LocaleLower(list.AtRow(row).Title)) << "step " << step << " row " << row;
}

} // namespace

TEST(RecentList, TheIndexFindsWhatASearchFromTheOldestFinds)
{
    // Few different entries, so visits meet them again, files hold repeats, and entries differ
    // in one field only.
    std::vector<TListEntry> pool;
    for (const char* title : {"Alpha", "ALPHA", "beta"})
        for (const char* link : {"a", "b&list=PL"})
            for (const bool isVideo : {true, false})
                pool.push_back({title, link, isVideo});
    std::mt19937 random(20);
    TRecentList list;
    TPlainRecentList plain;
    for (int step = 0; step < 3000; ++step) {
        const TListEntry& entry = pool[random() % pool.size()];
        switch (random() % 8) {
        case 0:   // as a file with repeats is read
            list.Append(entry);
            plain.Entries.push_back(entry);
            break;
        case 1:
            ASSERT_EQ(list.Remove(entry), plain.Remove(entry)) << "step " << step;
            break;
        case 2:
            if (step % 500 == 2) {
                list.Clear();
                plain.Entries.clear();
            }
            break;
        default: {
            const int expected = plain.Record(entry);
            EXPECT_EQ(list.RowOf(entry), expected) << "step " << step;
            ASSERT_EQ(list.Record(entry), expected) << "step " << step;
            ASSERT_EQ(list.AtRow(0), entry);
        }
        }
        if (step % 50 == 0)
            ExpectSameRows(list, plain, step);
    }
    ExpectSameRows(list, plain, 3000);
}

TEST(OrderedEntries, TheLoweredTitlesFollowTheEntriesAndAreCutAsTheRowShowsThem)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8"));
    std::vector<TListEntry> entries = {{"Zebra", "z", true}, {std::string(3000, 'L'), "l", true}};
    TOrderedEntries rows(entries);
    EXPECT_EQ(rows.LoweredTitleAtRow(1), std::string(DisplayLimit, 'l'));   // what the row shows, lowered
    EXPECT_EQ(entries[1].Title.size(), 3000u) << "the entry keeps it whole";

    rows.Append({"Éclair", "e", false});
    rows.Swap(0, 2);
    EXPECT_TRUE(rows.Remove(1));
    EXPECT_FALSE(rows.Remove(2));
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(entries, (std::vector<TListEntry>{{"Éclair", "e", false}, {"Zebra", "z", true}}));
    EXPECT_EQ(rows.LoweredTitleAtRow(0), "éclair");
    EXPECT_EQ(rows.LoweredTitleAtRow(1), "zebra");
    std::setlocale(LC_ALL, previous.c_str());
}
