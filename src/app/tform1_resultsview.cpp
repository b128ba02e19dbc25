// The results view: the current tab's record drawn into the page bar, the twenty result
// slots and the windows that mirror the current tab.

#include "app/tform1.h"
#include "browser/resultslayout.h"
#include "browser/thumbnailpictures.h"
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "foundation/displaytext.h"
#include "foundation/fetcher.h"
#include "foundation/settings.h"
#include "foundation/siteaddresses.h"
#include "foundation/textroutines.h"
#include "foundation/windows/utf8text.h"
#include "loading/channeladdress.h"
#include "loading/loadfailure.h"
#include "loading/thumbnailloader.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

// Draws the current tab's record into the window's controls and turns clicks and scrolling back
// into changes of that record. RenderPage fills the controls from the record and ends in
// LayoutSlots, which only places the rows that fit at the record's scroll position; scrolling
// needs just that second step. A record's results are drawn only once its Done flag is set and it
// has not failed. The scroll position lives in the record, its current history step and the scroll
// bar, and the code here keeps the three equal. A click on a picture or a pager link starts a load
// first and then renders.
std::string TForm1::AddressOf(const TTabPage& page) const
{
    return page.IsWatchPage ? WatchPageURL(page.VideoCode) : page.SearchURL;
}

// The bar for no tab, a loading page or a failed one. RenderPage calls this before it enables the
// few buttons such a page keeps, since everything is disabled here.
void TForm1::HidePageBar()
{
    search->hide();
    for (QPushButton* button : PagerButtons)
        button->hide();
    for (QPushButton* button : {Button9, Button10, Button19, Button20, Button21, Button22, Button23, Button28, Button31})
        button->hide();
    Edit1->hide();
    HideChannelControls();
    for (QPushButton* button : {Button12, Button13, Button14, Button15, Button17, Button18, Button25, Button29})
        button->setEnabled(false);
}

namespace {

// A control is set only when its text changes: setting a line edit moves its caret to the
// end and drops its selection and undo history, which a user may be in the middle of.
void ShowLineText(QLineEdit* edit, const QString& text, bool caretAtStart)
{
    if (edit->text() == text)
        return;
    edit->setText(text);
    // setText leaves the caret at the end, so a long address or title would show its tail;
    // position 0 shows its beginning. The search box passes false and keeps the caret after the
    // words.
    if (caretAtStart)
        edit->setCursorPosition(0);
}

} // namespace

void TForm1::RenderPage()
{
    TTabPage* page = CurrentPage();
    RenderedTab = CurrentTab();
    // tabsChange compares these two with the current tab to choose between a full render and a
    // mere layout, so they are set before the early returns. The page is held weakly: a closed
    // tab's record is not kept alive by having been drawn.
    RenderedPage = page ? Pages[size_t(RenderedTab)] : nullptr;
    ShowLineText(Edit2, page ? Utf8(DisplayText(AddressOf(*page))) : QString(), true);
    if (!page) {
        HidePageBar();
        LayoutSlots();
        return;
    }

    const int tab = CurrentTab();
    const bool done = page->Done.load(std::memory_order_acquire);
    if (done)
        page->Shown = true;   // a failed page too: it is rendered once
    if (!done || page->Failed) {
        HidePageBar();
        // A failed page gets Button14 back, a loading one does not. The next two depend only on
        // the tab's place: of three tabs, the last (index 2) has Button18 disabled.
        Button14->setEnabled(done);
        Button17->setEnabled(tab > 0);
        Button18->setEnabled(tab < TabCount() - 1);
        LayoutSlots();
        return;
    }

    Button14->setEnabled(true);
    Button15->setEnabled(true);
    Button25->setEnabled(true);
    Button29->setEnabled(page->IsWatchPage);
    Button12->setEnabled(page->NavPos > 0);
    // The size is made an int before 1 is taken off, as an unsigned 0 would wrap. With no steps
    // and NavPos -1 the test is -1 < -1, so the button stays disabled.
    Button13->setEnabled(page->NavPos < int(page->NavSteps.size()) - 1);
    Button17->setEnabled(tab > 0);
    Button18->setEnabled(tab < TabCount() - 1);

    // Cut before it is decoded: the length of the description sets no work here.
    const std::string_view description = DisplayText(page->Description, DescriptionDisplayLimit);
    // Texts marked plain go out undecoded; decoding them would alter an entity that is meant
    // literally.
    emit DescriptionChanged(page->PlainTexts ? std::string(description) : DecodeEntities(description));

    // A channel or What's new page shows its name in the search box's place.
    search->setVisible(!page->IsWatchPage && page->Listing == TListingKind::SearchResults);
    ShowLineText(search, Utf8(DisplayText(page->SearchText)), false);

    page->ListPos = ListPosition(page->ListMembers, page->VideoCode);
    emit ListChanged(page->ListMembers, page->ListTitle, page->ListPos);

    std::string separator;
    if (!page->IsWatchPage) {
        for (int k = 0; k < int(PagerButtons.size()); ++k) {
            QPushButton* button = PagerButtons[size_t(k)];
            // PagerCount and the number of links are separate values, so both bound the index;
            // OpenPagerLink makes the same test.
            const bool used = k < page->PagerCount && size_t(k) < page->PagerLinks.size();
            if (used)
                button->setText(Utf8(DisplayText(page->PagerLinks[size_t(k)].Label)));
            button->setVisible(used);
        }
        separator = " - ";
        for (QPushButton* button : {Button9, Button10, Button19, Button20, Button21, Button22, Button23, Button28, Button31})
            button->hide();
        if (page->Listing == TListingKind::SearchResults)
            Edit1->hide();
    } else {
        for (QPushButton* button : PagerButtons)
            button->hide();
        const bool playing = PlayerRunning(tab);
        Button9->show();
        Button9->setEnabled(!playing);
        Button10->show();
        Button19->show();
        // Opposite of Button9, as in StartPlayer. Timer1Timer brings the buttons back after a
        // player's end only if it finds Button9 disabled.
        Button19->setEnabled(!Button9->isEnabled());
        for (QPushButton* button : {Button20, Button21, Button22})
            button->setVisible(page->HasList);
        // In a list of five, position 0 disables Button21 and position 4 disables Button22.
        Button21->setEnabled(page->ListPos > 0);
        Button22->setEnabled(page->ListPos < int(page->ListMembers.size()) - 1);
        Button23->show();
        Button23->setEnabled(!DownloadRunning(tab));
        const QString title = Utf8(DisplayText(page->VideoTitle));
        ShowLineText(Edit1, title, true);
        Edit1->resize(QFontMetrics(Label1->font()).horizontalAdvance(title) + 10, Edit1->height());
        Edit1->show();
        for (QPushButton* button : {Button28, Button31}) {
            button->setVisible(page->HasList);
            button->setEnabled(!playing);
        }
    }

    ShowChannelControls(*page);

    // Sent for results pages too, so that the log window does not go on showing another tab's
    // download.
    emit DownloadLogChanged(page->DownloadLog);
    emit DownloadProgressChanged(page->DownloadProgress);

    const std::string cacheDir = CurrentSettings().TMP;
    const QSize thumbnailSize = ThumbnailSlotSize(page->IsWatchPage);
    std::vector<TThumbnailRequest> missing;
    if (page->ItemCount > 0)
        CreateSlots();
    // Fills the slot of every item, not just the rows in view, so scrolling never has to fill one.
    for (int k = 0; k < page->ItemCount && k < SlotCount && size_t(k) < page->Items.size(); ++k) {
        const TResultItem& item = page->Items[size_t(k)];
        // Drawing only looks decoded pictures up; a missing one is read or fetched, and
        // decoded, in the background.
        const std::optional<QImage> picture = ThumbnailPictures->Find(cacheDir, item.Code, thumbnailSize);
        ShowThumbnail(k, picture.value_or(QImage()));
        if (!picture)
            AddMissingThumbnail(missing, item, thumbnailSize);

        ShowSlotTextAndLink(k, *page, item, separator);
    }
    // FormClose resets the loader, after which a render requests nothing.
    if (ThumbnailLoader)
        ThumbnailLoader->Request(std::move(missing));   // together, so they are fetched side by side
    LayoutSlots();

    // The scroll bar reports a change only if its value differs, and ScrollBar1Change then lowers
    // the flag. Raised without a change, it would stay up and the next real scroll would not be
    // laid out.
    SkipRelayout = ScrollBar1->value() != page->ScrollPos;
    ScrollBar1->setValue(page->ScrollPos);

    if (search->isVisible())
        search->setFocus();
}

void TForm1::ShowThumbnail(int slot, const QImage& image)
{
    QLabel* picture = infoimg[size_t(slot)];
    // Cleared first, so a null image leaves the slot empty instead of showing the previous item's
    // picture.
    picture->clear();
    if (!image.isNull())
        picture->setPixmap(QPixmap::fromImage(image));
}

void TForm1::AddMissingThumbnail(std::vector<TThumbnailRequest>& missing, const TResultItem& item, QSize size)
{
    if (item.Code.empty() || item.ThumbURL.empty())
        return;
    // The insertion fails while the same code and size is under way, so rendering again or an item
    // listed twice asks once. The size is part of the key because it depends on the kind of page.
    if (ThumbnailsOnTheirWay.insert({item.Code, {size.width(), size.height()}}).second)
        missing.push_back({item.Code, item.ThumbURL, size});
}

void TForm1::ThumbnailArrived(const std::string& code, QSize size, const QImage& picture)
{
    // Erased before the tests below: a picture that is no longer wanted must still free its key,
    // or it could not be requested again.
    ThumbnailsOnTheirWay.erase({code, {size.width(), size.height()}});
    const TTabPage* page = CurrentPage();
    if (!page || !page->Done.load(std::memory_order_acquire) || page->Failed
        || ThumbnailSlotSize(page->IsWatchPage) != size)
        return;
    // Runs through all items without stopping at a match, since one request may serve several
    // slots with the same code.
    for (int k = 0; k < page->ItemCount && k < SlotCount && size_t(k) < page->Items.size(); ++k)
        if (page->Items[size_t(k)].Code == code)
            ShowThumbnail(k, picture);
}

void TForm1::LayoutSlots()
{
    PlaceChannelControls();
    TTabPage* page = CurrentPage();
    // A failed page shows no slot, only its reason: its items may be those of an unfinished
    // scrape.
    const bool done = page && page->Done.load(std::memory_order_acquire);
    if (!done || page->Failed) {
        // An empty range, which hides every slot.
        ShowSlots(0, -1);
        ScrollBar1->hide();
        ShowFailureLine(done ? page : nullptr);
        return;
    }
    ShowFailureLine(nullptr);

    const TSlotGeometry geometry = SlotGeometryFor(page->IsWatchPage);
    // Whole rows only: a height of 650 with a pitch of 100 gives 6.
    VisibleRows = ScrollBar1->height() / geometry.Pitch;
    const int itemCount = std::min(page->ItemCount, int(std::min<size_t>(page->Items.size(), SlotCount)));
    const TSlotRows rows = VisibleSlotRows(itemCount, VisibleRows, page->ScrollPos);
    // A clamped position also goes into the history step, so that going back replays the one
    // really shown.
    if (rows.ScrollPos != page->ScrollPos) {
        page->ScrollPos = rows.ScrollPos;
        if (page->NavPos >= 0 && size_t(page->NavPos) < page->NavSteps.size())
            page->NavSteps[size_t(page->NavPos)].ScrollPos = rows.ScrollPos;
    }
    {
        // The scroll bar follows the clamped position without reporting a change: a
        // change raised here would hand the previous tab's position to this page.
        const QSignalBlocker quiet(ScrollBar1);
        ScrollBar1->setMaximum(rows.Maximum);
        ScrollBar1->setValue(rows.ScrollPos);
    }
    ScrollBar1->setVisible(rows.ShowScrollBar);
    // Counted from the right edge: a width of 800, a picture of 120 and a bar of 16 give 662. The
    // text then runs from 4 to 658, which leaves a gap of 4 before the picture.
    const int thumbnailLeft = width() - geometry.ThumbnailWidth - ScrollBar1->width() - 2;
    if (rows.First <= rows.Last)
        CreateSlots();
    for (int k = rows.First; k <= rows.Last; ++k) {
        // Rows count from the first visible one: with First 3 and a pitch of 100, slot 5 lies 200
        // below the bar's top.
        const int top = (k - rows.First) * geometry.Pitch + ScrollBar1->y();
        infoimg[size_t(k)]->setGeometry(thumbnailLeft, top, geometry.ThumbnailWidth, geometry.Height);
        infotext[size_t(k)]->setGeometry(4, top, thumbnailLeft - 8, geometry.Height);
    }
    ShowSlots(rows.First, rows.Last);
}

void TForm1::ShowSlots(int first, int last)
{
    if (!infotext[0])
        return;   // none made yet, so none shown
    // Only slots whose visibility changes are touched: hiding the text box that has the
    // focus, even for a moment, would move the focus away.
    for (int k = 0; k < SlotCount; ++k) {
        const bool visible = k >= first && k <= last;
        infotext[size_t(k)]->setVisible(visible);
        infoimg[size_t(k)]->setVisible(visible);
    }
}

// Null hides the line. The label is made at the first failure, belongs to the window and is reused
// afterwards.
void TForm1::ShowFailureLine(const TTabPage* failedPage)
{
    if (!failedPage) {
        if (FailureLine)
            FailureLine->hide();
        return;
    }
    if (!FailureLine) {
        FailureLine = new QLabel(this);
        FailureLine->setTextFormat(Qt::PlainText);   // a host is never markup
        FailureLine->setWordWrap(true);
        FailureLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    FailureLine->setText(Utf8(LoadFailureText(failedPage->Failure, failedPage->Refusal)));
    // At least 1, as a very narrow window would make it negative. The height below depends on this
    // width and on the text, so both are set before it is asked for.
    const int lineWidth = std::max(width() - 8 - ScrollBar1->width(), 1);
    FailureLine->setGeometry(4, ScrollBar1->y() + 4, lineWidth, FailureLine->heightForWidth(lineWidth));
    FailureLine->show();
}

void TForm1::ScrollBar1Change()
{
    if (TabCount() > 0) {
        if (TTabPage* page = CurrentPage()) {
            page->ScrollPos = ScrollBar1->value();
            if (page->NavPos >= 0 && size_t(page->NavPos) < page->NavSteps.size())
                page->NavSteps[size_t(page->NavPos)].ScrollPos = ScrollBar1->value();
        }
        // GoHistory and RenderPage raise the flag when they set the bar and do the layout
        // themselves; it holds for one change.
        if (!SkipRelayout)
            LayoutSlots();
    }
    SkipRelayout = false;
}

void TForm1::infoimg_mousedown(int slot, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        PressedSlot = slot;
}

void TForm1::infoimg_mouseup(int slot, Qt::MouseButton button, QPoint position)
{
    if (button == Qt::RightButton)
        return;
    const QLabel* picture = infoimg[size_t(slot)];
    // The widget that got the press also gets the release, even outside its bounds; dragging off
    // the picture cancels the click.
    if (position.x() < 0 || position.x() >= picture->width() || position.y() < 0 || position.y() >= picture->height()) {
        PressedSlot = -1;
        return;
    }
    if (slot != PressedSlot)
        return;
    TTabPage* current = CurrentPage();
    if (!current || slot >= current->ItemCount || size_t(slot) >= current->Items.size())
        return;
    // A copy, because with the left button the record it comes from is the one changed for the new
    // load.
    const TResultItem item = current->Items[size_t(slot)];

    int target = -1;
    if (button == Qt::LeftButton) {
        target = CurrentTab();
        // The left button replaces this page, so its player and download end; the middle button
        // leaves them running.
        if (PlayerRunning(target))
            ProcessPool.Terminate(current->PlayerSlot);
        if (DownloadRunning(target))
            ProcessPool.Terminate(current->DownloadSlot);
    } else if (button == Qt::MiddleButton) {
        RevealLastTab = true;
        NewTab(true, false);
        // NewTab appends without selecting, so the new tab is the last one. The current tab then
        // has a neighbour to its right, hence Button18, and is not drawn again.
        target = TabCount() - 1;
        Button18->setEnabled(true);
    } else {
        return;
    }
    TTabPage& page = *Pages[size_t(target)];
    page.IsWatchPage = true;
    page.ScrollPos = 0;
    page.HasList = item.IsList;
    StartVideo(item.Code, target);
    if (button == Qt::LeftButton)
        RenderPage();
}

void TForm1::OpenPagerLink(int k)
{
    TTabPage* page = CurrentPage();
    if (!page || k >= page->PagerCount || size_t(k) >= page->PagerLinks.size())
        return;
    StartSearch(PagerLinkTarget(page->PagerLinks[size_t(k)]), CurrentTab());
    page->ScrollPos = 0;
    RenderPage();
}

void TForm1::searchChange()
{
    // Typed words are kept in the record, from which RenderPage restores them when the user
    // returns to this tab.
    if (TTabPage* page = CurrentPage())
        page->SearchText = search->text().toStdString();
}
