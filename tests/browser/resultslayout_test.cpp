/*
 * Checks, from plain values and without a window, how a scroll position becomes a range of visible
 * rows and how a result becomes the text of its slot. The row test runs a table of item count,
 * visible rows and wanted position. The text test compares whole strings, so separators and blank
 * lines count too.
 */
#include "browser/resultslayout.h"
#include "browser/resultslottext.h"

#include <gtest/gtest.h>

TEST(VisibleSlotRows, ShowsTheScrollBarOnlyWhenRowsDoNotFitAndClampsThePosition)
{
    // Maximum is items - visible: 20 items in 8 rows give 12, and a wanted 17 is cut to it. Last
    // is First + visible - 1, or the final item if that comes sooner. With no row to show it is
    // First - 1, an empty range: 0 and -1 without items, 5 and 4 without visible rows.
    const struct { int items, visible, scroll; bool bar; int maximum, pos, first, last; } cases[] = {
        {0, 3, 0, false, 0, 0, 0, -1},
        {3, 3, 0, false, 0, 0, 0, 2},
        {4, 3, 0, true, 1, 0, 0, 2},
        {4, 3, 1, true, 1, 1, 1, 3},
        {20, 3, 17, true, 17, 17, 17, 19},
        // Scrolled to the end, then shown in a taller window: clamped, never past item 19.
        {20, 8, 17, true, 12, 12, 12, 19},
        {20, 25, 17, false, 0, 0, 0, 19},
        {20, 0, 5, true, 20, 5, 5, 4},
    };
    for (const auto& c : cases) {
        const TSlotRows rows = VisibleSlotRows(c.items, c.visible, c.scroll);
        EXPECT_EQ(rows.ShowScrollBar, c.bar) << c.items << " " << c.visible << " " << c.scroll;
        EXPECT_EQ(rows.Maximum, c.maximum) << c.items << " " << c.visible << " " << c.scroll;
        EXPECT_EQ(rows.ScrollPos, c.pos) << c.items << " " << c.visible << " " << c.scroll;
        EXPECT_EQ(rows.First, c.first) << c.items << " " << c.visible << " " << c.scroll;
        EXPECT_EQ(rows.Last, c.last) << c.items << " " << c.visible << " " << c.scroll;
    }
    EXPECT_EQ(SlotGeometryFor(false).Pitch, 146);
    EXPECT_EQ(SlotGeometryFor(true).Pitch, 102);
}

TEST(ResultSlotText, ListsAndVideosWithDecodedTitlesAndChannels)
{
    TResultItem video;
    video.Title = "Tom &amp; Jerry";
    video.Channel = "A&amp;B";
    video.Duration = "4:13";
    video.Age = "1 day ago";
    video.Views = "5 views";
    video.Snippet = "It&#39;s here";
    EXPECT_EQ(ResultSlotText(video, " - "), "Tom & Jerry\n\n4:13 | A&B - 1 day ago :: 5 views\n\nIt's here");
    EXPECT_EQ(ResultSlotText(video, ""), "Tom & Jerry\n\n4:13 | A&B1 day ago :: 5 views\n\nIt's here");

    TResultItem list;
    list.IsList = true;
    list.Title = "Mix";
    list.Channel = "YouTube";
    // The blanks and the line feed around the count are trimmed.
    list.VideoCount = "  50+ videos \n";
    EXPECT_EQ(ResultSlotText(list, " - "), "Mix\n\nYouTube - 50+ videos");
}
