#pragma once
// Where the result slots go: slot sizes by page kind, and which rows are shown.

struct TSlotGeometry {
    int Height;
    int ThumbnailWidth;
    int Pitch;            // height plus the gap of 8 pixels
};

TSlotGeometry SlotGeometryFor(bool watchPage);

struct TSlotRows {
    bool ShowScrollBar = false;
    int Maximum = 0;      // scroll bar maximum
    int ScrollPos = 0;    // the page's scroll position, clamped to 0 .. Maximum
    int First = 0;        // first and last item shown; Last < First when none
    int Last = -1;
};

// `visibleRows` rows fit; the scroll position is clamped before the last row is computed
// and the last row never passes the last item.
TSlotRows VisibleSlotRows(int itemCount, int visibleRows, int scrollPos);
