/*
 * Plain arithmetic that touches no widget: the page kind picks the slot sizes, and the item count,
 * fitting rows and scroll position give the rows to show.
 */
#include "browser/resultslayout.h"

#include <algorithm>

TSlotGeometry SlotGeometryFor(bool watchPage)
{
    return watchPage ? TSlotGeometry{94, 168, 102} : TSlotGeometry{138, 246, 146};
}

TSlotRows VisibleSlotRows(int itemCount, int visibleRows, int scrollPos)
{
    TSlotRows rows;
    visibleRows = std::max(visibleRows, 0);
    if (itemCount > visibleRows) {
        rows.ShowScrollBar = true;
        // With 20 items, 6 rows and position 50, the maximum and position are 14, and items 14 to
        // 19 show.
        rows.Maximum = itemCount - visibleRows;
        rows.ScrollPos = std::clamp(scrollPos, 0, rows.Maximum);
        rows.First = rows.ScrollPos;
        rows.Last = std::min(rows.ScrollPos + visibleRows - 1, itemCount - 1);
    } else {
        rows.ScrollPos = 0;
        rows.First = 0;
        rows.Last = itemCount - 1;
    }
    return rows;
}
