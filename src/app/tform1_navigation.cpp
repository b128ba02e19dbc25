// Back, forward and refresh within a tab, and the read-only address box.

#include "app/tform1.h"
#include "foundation/displaytext.h"
#include "foundation/windows/utf8text.h"

#include <QLineEdit>
#include <QScrollBar>

void TForm1::GoHistory(int delta)
{
    TTabPage* page = CurrentPage();
    if (!page)
        return;
    const int position = page->NavPos + delta;
    if (position < 0 || size_t(position) >= page->NavSteps.size())
        return;
    NavigatingHistory = true;
    page->NavPos = position;
    const TNavStep step = page->NavSteps[size_t(position)];
    if (step.IsVideo)
        StartVideo(step.Target, CurrentTab());
    else
        StartSearch(step.Target, CurrentTab());
    SkipRelayout = true;
    ScrollBar1->setValue(step.ScrollPos);
    SkipRelayout = false;
    // The step's position holds even when the page shown until now had fewer rows; the
    // layout clamps it once the replayed page is there.
    page->ScrollPos = step.ScrollPos;
    page->NavSteps[size_t(position)].ScrollPos = step.ScrollPos;
    RenderPage();
    NavigatingHistory = false;
}

void TForm1::Refresh()
{
    const TTabPage* page = CurrentPage();
    if (!page || page->NavPos < 0 || !page->Done.load(std::memory_order_acquire))
        return;
    RefreshRequested = true;
    GoHistory(0);
}

void TForm1::Edit2Change()
{
    const TTabPage* page = CurrentPage();
    Edit2->setText(page ? Utf8(DisplayText(AddressOf(*page))) : QString());
}
