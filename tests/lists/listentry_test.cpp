// List entries: their row prefix, their three-line file form, and the newest-first and
// user-ordered lists built on them.

#include "foundation/filelines.h"
#include "lists/listentry.h"
#include "lists/orderedlist.h"
#include "lists/playlist.h"
#include "lists/recentlist.h"

#include <gtest/gtest.h>

TEST(ListEntry, RowTextTakesItsPrefixFromKindAndLink)
{
    const struct { TListEntry entry; std::string_view row; } cases[] = {
        {{"Song", "abc&list=PL1", true}, "[P] Song"},
        {{"Song", "abc", true}, "[V] Song"},
        {{"Song", "abc&List=PL1", true}, "[V] Song"},   // the test is case-sensitive
        {{"cats", "https://site/results?q=cats&list=x", false}, "[S] cats"},
        {{"", "", true}, "[V] "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryRowText(c.entry), c.row) << c.entry.Link;
}

TEST(ListEntry, KindLineZeroAloneIsASearchPage)
{
    const struct { std::string_view kind; bool isVideo; } cases[] = {
        {"0", false}, {"1", true}, {"", true}, {"00", true}, {"yes", true}, {" 0", true}};
    for (const auto& c : cases) {
        const auto entries = ParseListFile(std::string(c.kind) + "\nT\nL\n");
        ASSERT_EQ(entries.size(), 1u) << c.kind;
        EXPECT_EQ(entries[0].IsVideo, c.isVideo) << "kind line '" << c.kind << "'";
    }
}

TEST(ListEntry, FileGroupsThreeLinesAndIgnoresALeftOver)
{
    // Seven lines, blank ones included; the last has no line feed and is left over.
    const auto entries = ParseListFile("1\n\ncode1\n0\nWords\nhttps://site/results?q=w\nextra");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (TListEntry{"", "code1", true}));
    EXPECT_EQ(entries[1], (TListEntry{"Words", "https://site/results?q=w", false}));
    EXPECT_TRUE(ParseListFile("").empty());
    EXPECT_TRUE(ParseListFile("1\nonly two\n").empty());
    // A last line without its line feed still completes a group.
    EXPECT_EQ(ParseListFile("1\nT\nL").size(), 1u);
}

TEST(ListEntry, CarriageReturnsBeforeLineFeedsEndTheLine)
{
    const auto entries = ParseListFile("0\r\nWords\r\nhttps://site/results?q=w\r\n1\r\nT\rx\r\ncode\r");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (TListEntry{"Words", "https://site/results?q=w", false}));
    EXPECT_EQ(entries[1], (TListEntry{"T\rx", "code", true}));   // one inside a line stays
}

TEST(ListEntry, LineBreaksInsideATextAreWrittenAsBlanksAndKeepEveryLaterEntry)
{
    const std::vector<TListEntry> entries = {
        {"Two\nlines\r\nhere", "code1\n", true}, {"Next", "https://site/results?q=n", false}};
    const std::string text = ListFileText(entries);
    EXPECT_EQ(text, "1\nTwo lines  here\ncode1 \n0\nNext\nhttps://site/results?q=n\n");
    const auto read = ParseListFile(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1], entries[1]);
    EXPECT_EQ(ListFileText({}), "");
}

TEST(Playlist, FileNeedsTheExactHeaderAndTakesPairs)
{
    const struct { std::string bytes; std::optional<size_t> items; } cases[] = {
        {"; QUBO playlist\n", 0},
        {"; QUBO playlist\nT1\nc1\nT2\n", 1},                  // a single line left over
        {"; QUBO playlist\r\nT1\r\nc1\r\n", 1},
        {"; QUBO playlist\n\n\n; not a comment\nc2\n", 2},   // blank pairs and ";" lines count
        {"; QUBO playlist \nT1\nc1\n", std::nullopt},
        {"; qubo playlist\nT1\nc1\n", std::nullopt},
        {"", std::nullopt},
        {"\n; QUBO playlist\n", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto items = ParsePlaylistFile(c.bytes);
        ASSERT_EQ(items.has_value(), c.items.has_value()) << c.bytes;
        if (items) {
            EXPECT_EQ(items->size(), *c.items) << c.bytes;
        }
    }
    const auto items = ParsePlaylistFile("; QUBO playlist\nT1\nc1\n\nc2\n");
    EXPECT_EQ(items->at(0).Title, "T1");
    EXPECT_EQ(items->at(0).Code, "c1");
    EXPECT_EQ(items->at(1).Title, "");
}

TEST(Playlist, WritesTheHeaderAloneForAnEmptyListAndOneLinePerText)
{
    EXPECT_EQ(PlaylistFileText({}), "; QUBO playlist\n");
    EXPECT_EQ(PlaylistFileText({{"c1&list=X", "A\nB"}, {"", ""}}), "; QUBO playlist\nA B\nc1&list=X\n\n\n");
}

TEST(RecentList, AVisitAgainMovesItsEntryToTheTop)
{
    TRecentList list;
    const TListEntry a{"A", "a", true}, b{"B", "b", true}, c{"C", "c", true};
    for (const TListEntry& e : {a, b, c})
        EXPECT_EQ(list.Record(e), -1);
    EXPECT_EQ(list.AtRow(0), c);
    EXPECT_EQ(list.Record(b), 1);   // B was in the middle row
    EXPECT_EQ(list.AtRow(0), b);
    EXPECT_EQ(list.AtRow(1), c);
    EXPECT_EQ(list.AtRow(2), a);
    EXPECT_EQ(list.OldestFirst(), (std::vector<TListEntry>{a, c, b}));

    // Entries differing in one field are different; the first equal one moves.
    EXPECT_EQ(list.Record({"B", "b", false}), -1);
    list.Append(a);   // as a file with a repeat is read
    EXPECT_EQ(list.Record(a), 4);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.AtRow(1), a);

    EXPECT_EQ(list.Remove(c), 4);   // now the oldest
    EXPECT_EQ(list.Remove(c), -1);
    EXPECT_EQ(list.Count(), 4);
}

TEST(OrderedList, DeletingAndMovingFollowTheSelectionRules)
{
    EXPECT_EQ(SelectionAfterDelete(1, 2), 1);    // a middle row: the row that moved into its place
    EXPECT_EQ(SelectionAfterDelete(2, 2), 1);    // the last row: the new last row
    EXPECT_EQ(SelectionAfterDelete(0, 0), -1);   // the only row: none

    const struct { int selected, step, count, target; } moves[] = {
        {0, -1, 3, -1}, {2, +1, 3, -1}, {-1, +1, 3, -1}, {-1, -1, 3, -1}, {1, -1, 3, 0}, {1, +1, 3, 2}};
    for (const auto& m : moves)
        EXPECT_EQ(MoveTarget(m.selected, m.step, m.count), m.target) << m.selected << " " << m.step;
}
