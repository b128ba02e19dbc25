// Channels in the main window: a channel's name as a link (in the result slots and beside a
// watch page's title), the page bar of a channel or What's new page, "S+" and its note, and
// opening a channel or What's new.

#include "app/tform1.h"
#include "browser/resultslottext.h"
#include "foundation/displaytext.h"
#include "foundation/windows/utf8text.h"
#include "lists/addnotes.h"
#include "loading/channeladdress.h"
#include "loading/whatsnew.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int PageBarTop = 68;
constexpr int PageBarHeight = 25;
constexpr int Gap = 4;
// The name in the search box's place ends before the first paging button.
constexpr int HeadingLeft = 8;
constexpr int HeadingRight = 332;
constexpr int TitleLineLeft = 368;
constexpr int OwnerLinkMaxWidth = 240;
constexpr int PagerLeft = 336;
constexpr int PagerPitch = 40;
constexpr int NoteMilliseconds = 4000;

// Hands the events of the objects it is installed on to a function.
class TEventHook final : public QObject {
public:
    explicit TEventHook(std::function<bool(QObject*, QEvent*)> hook) : Hook(std::move(hook)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return Hook(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> Hook;
};

// True when `point` (viewport coordinates) lies on one of the characters [start, end) of the
// box's text. The nearest caret position alone would also count a point beside the name.
bool PointIsOnText(const QPlainTextEdit* box, QPoint point, int start, int end)
{
    const int nearest = box->cursorForPosition(point).position();
    for (const int at : {nearest - 1, nearest}) {
        if (at < start || at >= end)
            continue;
        QTextCursor before(box->document());
        before.setPosition(at);
        QTextCursor after = before;
        after.movePosition(QTextCursor::NextCharacter);
        const QRect left = box->cursorRect(before), right = box->cursorRect(after);
        // The last character of a line ends where its own width says.
        const int rightEdge = right.top() == left.top()
                                  ? right.left()
                                  : left.left() + box->fontMetrics().horizontalAdvance(box->document()->characterAt(at));
        if (point.y() >= left.top() && point.y() <= left.bottom() && point.x() >= std::min(left.left(), rightEdge)
            && point.x() < std::max(left.left(), rightEdge))
            return true;
    }
    return false;
}

} // namespace

void TForm1::CreateChannelControls()
{
    OwnerLink = new QLabel(this);
    OwnerLink->hide();
    OwnerLink->setTextFormat(Qt::RichText);
    OwnerLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Tab reaches it (a frame shows it has the focus) and Return or Space opens it.
    OwnerLink->setFocusPolicy(Qt::TabFocus);
    OwnerLink->setStyleSheet("QLabel { border: 1px solid transparent; } QLabel:focus { border-color: palette(highlight); }");
    OwnerLink->setAccessibleName("Channel");
    connect(OwnerLink, &QLabel::linkActivated, this, [this] {
        if (const TTabPage* page = CurrentPage())
            OpenChannel(page->ChannelLink, false);
    });

    ListingNote = new QLabel(this);
    ListingNote->hide();

    auto* subscribeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    connect(subscribeKey, &QShortcut::activated, this, &TForm1::SubscribeButtonClick);

    // A channel's name in a slot is a link drawn into the slot's own text: a press and a
    // release on it open the channel, the pointer shows a hand over it; anywhere else the
    // text box behaves as before.
    ChannelLinkFilter = std::make_unique<TEventHook>([this](QObject* watched, QEvent* event) {
        if (watched == OwnerLink)
            return OwnerLinkEvent(event);
        for (int k = 0; k < SlotCount; ++k) {
            QWidget* viewport = infotext[size_t(k)]->viewport();
            if (watched != viewport)
                continue;
            if (event->type() == QEvent::MouseMove) {
                const TSlotChannel& channel = SlotChannels[size_t(k)];
                const bool onLink = !channel.Link.empty()
                                    && PointIsOnText(infotext[size_t(k)],
                                                     static_cast<QMouseEvent*>(event)->position().toPoint(),
                                                     channel.Start, channel.Start + channel.Length);
                const Qt::CursorShape wanted = onLink ? Qt::PointingHandCursor : SlotTextCursor;
                if (viewport->cursor().shape() != wanted)
                    viewport->setCursor(wanted);
                return false;
            }
            return SlotTextMouseEvent(k, event);
        }
        return false;
    });
    OwnerLink->installEventFilter(ChannelLinkFilter.get());
}

void TForm1::HookSlotTexts()
{
    SlotTextCursor = infotext[0]->viewport()->cursor().shape();
    for (QPlainTextEdit* box : infotext) {
        box->viewport()->setMouseTracking(true);
        box->viewport()->installEventFilter(ChannelLinkFilter.get());
        box->document()->setUndoRedoEnabled(false);   // read only: its texts are never undone
    }
}

void TForm1::ShowSlotTextAndLink(int slot, const TTabPage& page, const TResultItem& item, const std::string& separator)
{
    const TResultSlotText text = ResultSlotTextWithChannel(item, separator, page.PlainTexts);
    // A channel's own page names itself on every row: no link that only loads it again.
    const bool linked = text.ChannelLength > 0 && !item.ChannelLink.empty()
                        && !(page.Listing == TListingKind::ChannelVideos && item.ChannelLink == page.ChannelLink);
    const std::string_view whole = text.Text;
    const QString before = Utf8(whole.substr(0, linked ? text.ChannelStart : whole.size()));
    const QString name = linked ? Utf8(whole.substr(text.ChannelStart, text.ChannelLength)) : QString();
    const QString after = linked ? Utf8(whole.substr(text.ChannelStart + text.ChannelLength)) : QString();

    QPlainTextEdit* box = infotext[size_t(slot)];
    TSlotChannel& shown = SlotChannels[size_t(slot)];
    QString all = before + name + after;
    // Set only when it changes: a box keeps its layout across redraws.
    if (shown.Text != all || shown.Link.empty() == linked || (linked && shown.Length != name.size())) {
        shown.Text = std::move(all);
        box->clear();
        QTextCursor cursor(box->document());
        cursor.beginEditBlock();
        cursor.insertText(before, QTextCharFormat());
        shown.Start = cursor.position();
        if (linked) {
            QTextCharFormat link;
            link.setForeground(palette().link());
            link.setFontUnderline(true);
            cursor.insertText(name, link);
            cursor.insertText(after, QTextCharFormat());
        }
        cursor.endEditBlock();
        shown.Length = linked ? int(name.size()) : 0;
    }
    shown.Link = linked ? item.ChannelLink : std::string();
    QTextCursor caret = box->textCursor();
    caret.setPosition(0);
    box->setTextCursor(caret);
}

bool TForm1::SlotTextMouseEvent(int slot, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::MouseButtonRelease)
        return false;
    const QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
    const TSlotChannel& channel = SlotChannels[size_t(slot)];
    const bool onLink =
        !channel.Link.empty()
        && PointIsOnText(infotext[size_t(slot)], mouse->position().toPoint(), channel.Start, channel.Start + channel.Length);
    const bool button = mouse->button() == Qt::LeftButton || mouse->button() == Qt::MiddleButton;
    if (press) {
        PressedChannelSlot = onLink && button ? slot : -1;
        return PressedChannelSlot >= 0;   // the text box starts no selection on the link
    }
    const bool opens = onLink && button && PressedChannelSlot == slot;
    PressedChannelSlot = -1;
    if (!opens)
        return false;
    const std::string link = channel.Link;   // opening redraws the slots
    OpenChannel(link, mouse->button() == Qt::MiddleButton);
    return true;
}

bool TForm1::OwnerLinkEvent(QEvent* event)
{
    // The label opens its link on a left click itself; Return and Space open it in this tab, a
    // middle click in a new tab.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
            return false;
        if (const TTabPage* page = CurrentPage())
            OpenChannel(page->ChannelLink, false);
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::MiddleButton)
        return false;
    if (event->type() == QEvent::MouseButtonRelease && OwnerLink->rect().contains(mouse->position().toPoint()))
        if (const TTabPage* page = CurrentPage())
            OpenChannel(page->ChannelLink, true);
    return true;
}

void TForm1::HideChannelControls()
{
    SubscribeButton->hide();
    OwnerLink->hide();
    ListingNote->hide();
}

void TForm1::ShowChannelControls(const TTabPage& page)
{
    const bool listing = !page.IsWatchPage && page.Listing != TListingKind::SearchResults;
    const bool subscribable = SubscriptionOf(page).has_value();
    const QFontMetrics titleFont(Label1->font());

    if (page.IsWatchPage)
        TitleLineWidth = Edit1->width();   // the renderer made it as wide as its title
    if (listing) {
        // No search box here: it would search the whole site, not this channel. Its place
        // shows what the page lists.
        const QString heading = Utf8(DisplayText(page.Title));
        if (Edit1->text() != heading) {
            Edit1->setText(heading);
            Edit1->setCursorPosition(0);
        }
        const int room = HeadingRight - HeadingLeft - (subscribable ? 32 + Gap : 0);
        Edit1->setGeometry(HeadingLeft, PageBarTop, std::min(titleFont.horizontalAdvance(heading) + 10, room),
                           PageBarHeight);
        Edit1->show();
    } else if (page.IsWatchPage) {
        Edit1->move(TitleLineLeft, PageBarTop);
    }

    OwnerLink->setVisible(page.IsWatchPage && subscribable);
    if (!OwnerLink->isHidden()) {
        const QString name = Utf8(DisplayText(page.ChannelName.empty() ? page.ChannelLink : page.ChannelName));
        const QString cut = OwnerLink->fontMetrics().elidedText(name, Qt::ElideRight, OwnerLinkMaxWidth);
        const QString text = "<a href=\"channel\">" + cut.toHtmlEscaped() + "</a>";
        if (OwnerLink->text() != text) {
            OwnerLink->setText(text);
            OwnerLink->setToolTip(PlainToolTip(name));
        }
    }
    SubscribeButton->setVisible(subscribable);

    const std::string failed = page.Listing == TListingKind::WhatsNew && !page.IsWatchPage
                                   ? FailedChannelsText(page.FailedChannels)
                                   : std::string();
    // In the page bar after the pager, where it costs no row of results.
    ListingNote->setVisible(!failed.empty());
    ListingNoteText = Utf8(DisplayText(failed));
    ListingNote->setToolTip(PlainToolTip(ListingNoteText));
    ListingNote->move(PagerLeft + PagerPitch * std::clamp(page.PagerCount, 0, MaxPagerLinks), PageBarTop);
    PlaceChannelControls();
}

void TForm1::PlaceChannelControls()
{
    if (!OwnerLink->isHidden()) {
        // The title line leaves room for the channel and S+ within the window.
        const int ownerWidth = OwnerLink->sizeHint().width();
        const int room = width() - TitleLineLeft - Gap - ownerWidth - Gap - 32 - 8;
        Edit1->resize(std::clamp(room, 0, TitleLineWidth), Edit1->height());
        OwnerLink->setGeometry(Edit1->x() + Edit1->width() + Gap, PageBarTop, ownerWidth, PageBarHeight);
    }
    if (!SubscribeButton->isHidden()) {
        const QWidget* before = OwnerLink->isHidden() ? static_cast<QWidget*>(Edit1) : OwnerLink;
        SubscribeButton->move(before->x() + before->width() + Gap, PageBarTop);
    }
    if (!ListingNote->isHidden()) {
        const int room = std::max(0, width() - ListingNote->x() - 8);
        const QString cut = ListingNote->fontMetrics().elidedText(ListingNoteText, Qt::ElideRight, room);
        if (ListingNote->text() != cut)
            ListingNote->setText(cut);
        ListingNote->resize(room, PageBarHeight);
    }
}

void TForm1::OpenChannel(const std::string& link, bool inNewTab)
{
    const std::string target = ChannelVideosURL(link);
    if (target.empty())
        return;
    if (inNewTab) {
        RevealLastTab = true;
        NewTab(true, false);
        const int tab = TabCount() - 1;
        Pages[size_t(tab)]->ScrollPos = 0;
        StartSearch(target, tab);
        Button18->setEnabled(true);
        return;
    }
    TTabPage* page = CurrentPage();
    if (!page)
        return;
    // As a thumbnail's click does: the tab shows another page, so its player and download end.
    const int tab = CurrentTab();
    if (PlayerRunning(tab))
        ProcessPool.Terminate(page->PlayerSlot);
    if (DownloadRunning(tab))
        ProcessPool.Terminate(page->DownloadSlot);
    page->ScrollPos = 0;
    StartSearch(target, tab);
    RenderPage();
}

void TForm1::OpenWhatsNew()
{
    OpenInNewTab(false, WhatsNewTarget(1), true);
    RenderPage();
}

void TForm1::SubscribeButtonClick()
{
    const TTabPage* page = CurrentPage();
    if (!page || !page->Done.load(std::memory_order_acquire) || page->Failed)
        return;
    if (const std::optional<TListEntry> channel = SubscriptionOf(*page))
        emit SubscribeRequested(*channel);
}

void TForm1::ShowSubscribeOutcome(const TListEntry& channel, TSubscribeOutcome outcome)
{
    ShowNote(SubscribeButton->isVisible() ? static_cast<QWidget*>(SubscribeButton) : SubscriptionsButton,
             Utf8(SubscribeNote(DisplayText(channel.Title), outcome)));
}

void TForm1::ShowNote(QWidget* beside, const QString& text)
{
    QToolTip::showText(beside->mapToGlobal(QPoint(0, beside->height())), text, beside, QRect(), NoteMilliseconds);
}
