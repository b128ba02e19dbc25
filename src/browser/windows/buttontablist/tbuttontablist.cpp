/*
 * Draws a strip of tabs on a host widget, each a toggle with a close button on top, and a scroll
 * bar below. The captions lead: a change to them calls Rebuild, which adds or removes button pairs
 * at the end until the counts match, and UpdateLayout then writes texts and sizes anew. Buttons
 * thus belong to positions, not to particular tabs. Arrange shows the tabs that fit from the
 * scroll position on. A press selects a tab, while a close click is only reported, and removing
 * the tab is left to the handler.
 */
#include "browser/windows/buttontablist/tbuttontablist.h"

#include "browser/windows/buttontablist/tabtoggle.h"
#include "foundation/windows/utf8text.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Room for the close button, which sits on the left end of its toggle.
const QString CaptionPrefix = QStringLiteral("     ");
constexpr int TextPadding = 16;
constexpr int CloseButtonInset = 8;
const char* const CloseButtonText = "Close tab";

// A button that has left the list gives -1, which the callers take as nothing to do.
template <typename Button>
int IndexOf(const std::vector<QPointer<Button>>& buttons, const Button* button)
{
    const auto found = std::find(buttons.begin(), buttons.end(), button);
    return found == buttons.end() ? -1 : int(found - buttons.begin());
}

// A push button reads "&" as the mark of a keyboard shortcut; a title shows it as it is.
QString ButtonText(const QString& shown)
{
    QString text = shown;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}   // namespace

// Captions and tool tips share their index. Every change updates both vectors before Changed runs,
// because its handler lays out the strip from them.
void TTabCaptions::Add(std::string caption, std::string toolTip)
{
    Items.push_back(std::move(caption));
    ToolTips.push_back(std::move(toolTip));
    Changed();
}

void TTabCaptions::Insert(int index, std::string caption, std::string toolTip)
{
    // An index out of range goes to the nearer end here, while Delete and Set ignore one.
    const int at = std::clamp(index, 0, Count());
    Items.insert(Items.begin() + at, std::move(caption));
    ToolTips.insert(ToolTips.begin() + at, std::move(toolTip));
    Changed();
}

void TTabCaptions::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    Items.erase(Items.begin() + index);
    ToolTips.erase(ToolTips.begin() + index);
    Changed();
}

void TTabCaptions::Set(int index, std::string caption, std::string toolTip)
{
    if (index < 0 || index >= Count())
        return;
    Items[size_t(index)] = std::move(caption);
    ToolTips[size_t(index)] = std::move(toolTip);
    Changed();
}

void TTabCaptions::Clear()
{
    Items.clear();
    ToolTips.clear();
    Changed();
}

void TTabCaptions::Assign(std::vector<std::string> captions)
{
    Items = std::move(captions);
    ToolTips.assign(Items.size(), std::string());
    Changed();
}

void TTabCaptions::Changed()
{
    if (OnChange)
        OnChange();
}

TButtonTabList::TButtonTabList(QWidget* host) : Host(host)
{
    FTabs.OnChange = [this] { Rebuild(); };

    FTimer = new QTimer(Host);
    FTimer->setInterval(5);
    connect(FTimer, &QTimer::timeout, this, &TButtonTabList::TimerTick);

    FScrollBar = new QScrollBar(Qt::Horizontal, Host);
    FScrollBar->hide();
    FScrollBar->setRange(0, 0);
    FScrollBar->setPageStep(1);   // one tab per step, as with the arrows
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    FScrollBar->resize(FScrollBar->width(), ScrollBarHeight);
    connect(FScrollBar, &QScrollBar::valueChanged, this, &TButtonTabList::ScrollBarChange);
}

TButtonTabList::~TButtonTabList()
{
    // The buttons are children of the host, so they are deleted here rather than left on it. The
    // pointers are guarded: a button the host has already destroyed reads as null, and deleting
    // null does nothing.
    FTabs.OnChange = nullptr;
    for (auto& toggle : Toggles)
        delete toggle.data();
    for (auto& close : CloseButtons)
        delete close.data();
    Toggles.clear();
    CloseButtons.clear();
}

QPushButton* TButtonTabList::ToggleButton(int index) const
{
    // An index outside the strip throws std::out_of_range, a negative one too, since the cast
    // makes it huge.
    return Toggles.at(size_t(index));
}

QPushButton* TButtonTabList::CloseButton(int index) const
{
    return CloseButtons.at(size_t(index));
}

// The index is stored as given; one outside the strip presses nothing. OnChange is raised even
// when the index stays the same.
void TButtonTabList::SetTabIndex(int index)
{
    SetPressed(FTabIndex, false);
    FTabIndex = index;
    SetPressed(FTabIndex, true);
    RaiseChange();
}

void TButtonTabList::SetLeft(int left)
{
    FLeft = left;
    UpdateLayout();
}

void TButtonTabList::SetTop(int top)
{
    FTop = top;
    UpdateLayout();
}

void TButtonTabList::SetWidth(int width)
{
    FWidth = width;
    UpdateLayout();
}

int TButtonTabList::GetScrollMin() const
{
    return FScrollBar->minimum();
}

int TButtonTabList::GetScrollMax() const
{
    return FScrollBar->maximum();
}

void TButtonTabList::SetTabs(const std::vector<std::string>& captions)
{
    FTabs.Assign(captions);
    Rebuild();
}

void TButtonTabList::SetEnabled(bool enabled)
{
    // Kept for buttons made later, which take it in AppendButtons.
    FEnabled = enabled;
    for (auto& toggle : Toggles)
        toggle->setEnabled(enabled);
    for (auto& close : CloseButtons)
        close->setEnabled(enabled);
}

// Inserting before three tabs appends a fourth pair, and the layout shifts the captions along.
// When the count is unchanged, only texts and places are renewed and the strip does not scroll to
// its end.
void TButtonTabList::Rebuild()
{
    const int count = FTabs.Count();
    if (ButtonCount() < count) {
        while (ButtonCount() < count)
            AppendButtons();
        // A first single tab is selected here; several added at once leave the index as it was.
        if (count == 1) {
            FTabIndex = 0;
            SetPressed(0, true);
        }
        FChangeKind = 1;
    } else if (ButtonCount() > count) {
        while (ButtonCount() > count)
            RemoveLastButtons();
        // The selection is a position and moves only when it falls off the end: index 4 of five
        // tabs becomes 3 when one goes, and 0 becomes -1 when none is left.
        if (FTabIndex > count - 1) {
            FTabIndex = count - 1;
            SetPressed(FTabIndex, true);
        }
        FChangeKind = 2;
    }
    UpdateLayout();
}

void TButtonTabList::UpdateLayout()
{
    const int count = ButtonCount();
    const QFontMetrics metrics(count > 0 ? Toggles[0]->font() : Host->font());
    int closeTop = FTop;
    if (count == 0) {
        FScrollBar->hide();
    } else {
        const int toggleHeight = Toggles[0]->height();
        FScrollBar->setGeometry(FLeft, FTop + toggleHeight, FWidth, FScrollBar->height());
        FScrollBar->show();
        closeTop = FTop + (toggleHeight - CloseButtons[0]->height()) / 2;
    }

    for (int i = 0; i < count; ++i) {
        QPushButton* toggle = Toggles[size_t(i)];
        QPushButton* close = CloseButtons[size_t(i)];
        // Each tab starts at the right edge of the one before, so the loop must place them from
        // left to right.
        const int left = i == 0 ? FLeft : Toggles[size_t(i) - 1]->x() + Toggles[size_t(i) - 1]->width();
        const QString caption = QString::fromStdString(FTabs[i]);
        const QString shown = CaptionPrefix + caption;
        // No tab is wider than the strip, so the first one shown always fits, and the scroll
        // maximum below never passes the last tab.
        const int width = std::min(metrics.horizontalAdvance(shown) + TextPadding, FWidth);
        toggle->setText(ButtonText(shown));
        toggle->setAccessibleName(caption);   // without the room left for the close button
        toggle->setToolTip(PlainToolTip(QString::fromStdString(FTabs.ToolTip(i))));
        toggle->setGeometry(left, FTop, width, toggle->height());
        close->move(left + CloseButtonInset, closeTop);
    }

    if (count > 0) {
        // The smallest first visible tab from which all the remaining tabs fit.
        int sum = 0;
        int maximum = 0;
        // With widths 100, 80 and 60 in a strip of 150, the sums are 60, 140 and 240; tab 0 no
        // longer fits, so the maximum is 1. When all fit it stays 0.
        for (int j = count - 1; j >= 0; --j) {
            sum += Toggles[size_t(j)]->width();
            if (sum > FWidth) {
                maximum = j + 1;
                break;
            }
        }
        FScrollBar->setMaximum(maximum);
        if (FChangeKind == 1) {
            // Reveal the added tab without arranging twice. When the position already is the
            // maximum no change follows, and the flag swallows the next one instead.
            FSuppressArrange = true;
            FScrollBar->setValue(FScrollBar->maximum());
        }
    }

    // Arrange also raises OnChange, so a handler that sets the left, top or width would come back
    // here without end.
    Arrange();
    FChangeKind = 0;
}

void TButtonTabList::Arrange()
{
    const int count = ButtonCount();
    const int first = FScrollBar->value();
    for (int i = 0; i < std::min(first, count); ++i) {
        Toggles[size_t(i)]->hide();
        CloseButtons[size_t(i)]->hide();
    }

    int sum = 0;
    // With widths 100, 80 and 60, a strip of 150 and first at 1, the sums are 80 and 140 and both
    // tabs show. From 0 they are 100, 180 and 240: the sum only grows, so after one tab that does
    // not fit, the rest are hidden too.
    for (int i = std::max(first, 0); i < count; ++i) {
        QPushButton* toggle = Toggles[size_t(i)];
        QPushButton* close = CloseButtons[size_t(i)];
        const int left = i == first ? FLeft : Toggles[size_t(i) - 1]->x() + Toggles[size_t(i) - 1]->width();
        toggle->move(left, toggle->y());
        close->move(left + CloseButtonInset, close->y());
        sum += toggle->width();
        const bool visible = sum <= FWidth;
        toggle->setVisible(visible);
        close->setVisible(visible);
    }

    RaiseChange();
}

void TButtonTabList::ScrollTo(int position)
{
    // A flag left over from UpdateLayout would swallow this move. A position outside the bar's
    // range is ignored.
    FSuppressArrange = false;
    if (GetScrollMin() <= position && position <= GetScrollMax())
        FScrollBar->setValue(position);
}

void TButtonTabList::RevealTab(int index)
{
    // isVisibleTo asks whether the tab would show if the host did, so the answer also holds before
    // the window is open.
    if (index < 0 || index >= ButtonCount() || Toggles[size_t(index)]->isVisibleTo(Host))
        return;
    int first = FScrollBar->value();
    if (index < first) {
        first = index;
    } else {
        // The first position from which the tabs up to this one fit.
        int sum = 0;
        // With widths 100, 80 and 60 and a strip of 150, revealing tab 2 adds 60 and 80, stops at
        // 240, and gives position 1.
        for (int i = index; i >= 0; --i) {
            sum += Toggles[size_t(i)]->width();
            if (sum > FWidth)
                break;
            first = i;
        }
    }
    ScrollTo(std::min(first, GetScrollMax()));
}

void TButtonTabList::ToggleMouseDown(TTabToggle* toggle)
{
    const int index = IndexOf(Toggles, toggle);
    if (index < 0 || index == FTabIndex)
        return;
    // Only the old tab is changed here: the new one is toggled on by the button itself when the
    // click completes.
    SetPressed(FTabIndex, false);
    FTabIndex = index;
    RaiseChange();
}

// Qt also emits released when the pointer leaves the held button, where no toggle follows; the
// timer then presses the tab that the mouse down selected.
void TButtonTabList::ToggleMouseUp()
{
    FTimer->start();
}

// A click on the selected tab has just un-pressed it; press it again.
void TButtonTabList::TimerTick()
{
    SetPressed(FTabIndex, true);
    FTimer->stop();
}

void TButtonTabList::CloseBtnClick(QPushButton* close)
{
    ReportClose(IndexOf(CloseButtons, close));
}

void TButtonTabList::ToggleMiddleClick(TTabToggle* toggle)
{
    ReportClose(IndexOf(Toggles, toggle));
}

void TButtonTabList::ReportClose(int index)
{
    if (index < 0)
        return;
    // Set before the call, since the handler gets only the list and must read the index from it.
    // The call runs on a copy, so the handler may replace OnCloseBtnClick meanwhile.
    FClosedTab = index;
    if (auto handler = OnCloseBtnClick)
        handler(this);
}

void TButtonTabList::ScrollBarChange()
{
    if (!FSuppressArrange)
        Arrange();
    FSuppressArrange = false;
}

// The new pair has no place or text yet; UpdateLayout gives it both, and Arrange decides whether
// it shows.
void TButtonTabList::AppendButtons()
{
    auto* toggle = new TTabToggle(Host);
    toggle->setFocusPolicy(Qt::NoFocus);   // the search box keeps the keyboard
    toggle->setAutoDefault(false);
    toggle->setEnabled(FEnabled);
    toggle->resize(0, ToggleHeight);
    connect(toggle, &QPushButton::pressed, this, [this, toggle] { ToggleMouseDown(toggle); });
    connect(toggle, &QPushButton::released, this, &TButtonTabList::ToggleMouseUp);
    toggle->OnMiddleClick = [this, toggle] { ToggleMiddleClick(toggle); };

    auto* close = new QPushButton(Host);
    close->setFocusPolicy(Qt::NoFocus);
    close->setAutoDefault(false);
    close->setEnabled(FEnabled);
    close->resize(CloseButtonSize, CloseButtonSize);
    // The icon alone: a button frame would leave no room for it in 12 pixels. The plain close
    // icon, which the style takes from the icon theme ("window-close") where there is one; the
    // title bar's own is drawn framed and reads as a ticked check box at this size.
    close->setFlat(true);
    close->setIcon(close->style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, close));
    close->setIconSize(QSize(CloseButtonSize, CloseButtonSize));
    close->setToolTip(CloseButtonText);
    close->setAccessibleName(CloseButtonText);
    close->raise();
    connect(close, &QPushButton::clicked, this, [this, close] { CloseBtnClick(close); });

    Toggles.emplace_back(toggle);
    CloseButtons.emplace_back(close);
}

// Closing the last tab by its own close button removes that button inside its click
// handler, so removed buttons vanish at once but are destroyed only after the event.
void TButtonTabList::RemoveLastButtons()
{
    // A button already destroyed is null but its entry is still popped, so both vectors keep the
    // same length.
    auto removeLast = [](auto& buttons) {
        if (QPushButton* button = buttons.back()) {
            button->hide();
            button->deleteLater();
        }
        buttons.pop_back();
    };
    removeLast(Toggles);
    removeLast(CloseButtons);
}

// Indexes outside the strip are ignored, so callers may pass -1 for no selection.
void TButtonTabList::SetPressed(int index, bool pressed)
{
    if (index >= 0 && index < ButtonCount())
        Toggles[size_t(index)]->setChecked(pressed);
}

void TButtonTabList::RaiseChange()
{
    if (auto handler = OnChange)
        handler(this);
}
