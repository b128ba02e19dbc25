/*
 * Exercises a tab strip that gives each caption a toggle button and a close button, with a scroll
 * bar beneath them. The tests edit the captions, scroll or click, then read back geometry,
 * visibility, pressed states and the number of change calls, which most of them reset just before
 * the step that matters. After a left click the strip's timer must run out before the pressed
 * states are read. A close click merely reports its tab, and the owner decides whether to delete
 * it. Buttons no longer needed are hidden at once but destroyed later, so a handler may delete a
 * tab during its own click.
 */
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "support/testapp.h"
#include "support/waitfor.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test an empty strip, 800 pixels wide and 24 down, on a host that is really on screen.
class TabStrip : public ::testing::Test {
protected:
    // The application object has to exist before the first widget. The host is shown and exposed
    // first because isVisible() is false for a child of a hidden window, which would spoil the
    // visibility checks.
    void SetUp() override
    {
        TestApplication();
        Host = std::make_unique<QWidget>();
        Host->resize(800, 200);
        Host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Host.get()));
        Strip = std::make_unique<TButtonTabList>(Host.get());
        Strip->SetTop(24);
        Strip->SetWidth(800);
        // Installed after the first SetTop and SetWidth, so placing the strip adds nothing to the
        // count.
        Strip->OnChange = [this](TButtonTabList* sender) {
            EXPECT_EQ(sender, Strip.get());
            ++Changes;
        };
    }

    // The strip was built on the host, so it goes first, while the host still exists.
    void TearDown() override
    {
        Strip.reset();
        Host.reset();
    }

    // What a toggle showing this caption is wide before the strip's width caps it.
    int NaturalWidth(const std::string& caption) const
    {
        // The probe is a child of the host, so it measures with the font a button there gets. The
        // five spaces are the room for the close button. The caption is measured with a single &,
        // although the button's text holds it doubled.
        QPushButton probe(Host.get());
        return QFontMetrics(probe.font()).horizontalAdvance("     " + QString::fromStdString(caption)) + 16;
    }

    void Add(const std::vector<std::string>& captions)
    {
        for (const std::string& caption : captions)
            Strip->Tabs().Add(caption);
    }

    // Also checks that a tab's two buttons are shown or hidden together, so one flag can stand for
    // both.
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < Strip->ButtonCount(); ++i) {
            EXPECT_EQ(Strip->ToggleButton(i)->isVisible(), Strip->CloseButton(i)->isVisible()) << i;
            shown.push_back(Strip->ToggleButton(i)->isVisible());
        }
        return shown;
    }

    std::vector<bool> Pressed() const
    {
        std::vector<bool> pressed;
        for (int i = 0; i < Strip->ButtonCount(); ++i)
            pressed.push_back(Strip->ToggleButton(i)->isChecked());
        return pressed;
    }

    // Needed after a left click or a press action before Pressed() is read. SetTabIndex and
    // removals put the pressed states right at once and need no wait.
    bool TimerIdle() const
    {
        return WaitFor([this] { return !Strip->Timer()->isActive(); });
    }

    // Declared before the strip, so the strip would be destroyed first even without TearDown.
    std::unique_ptr<QWidget> Host;
    std::unique_ptr<TButtonTabList> Strip;
    // Tests set this to 0 before a step. Some expect an exact count and others at least one call,
    // where a step may raise more than one.
    int Changes = 0;
};

TEST_F(TabStrip, FirstCaptionSelectsItselfAndLaterOnesScrollToTheEnd)
{
    const int w = NaturalWidth("Tab");
    // Room for exactly two tabs, so the third one forces a scroll.
    Strip->SetWidth(2 * w);
    Changes = 0;

    Strip->Tabs().Add("Tab");
    EXPECT_EQ(Strip->TabIndex(), 0);
    EXPECT_GE(Changes, 1);
    EXPECT_EQ(Pressed(), (std::vector<bool>{true}));
    EXPECT_TRUE(Strip->ScrollBar()->isVisible());

    Add({"Tab", "Tab"});
    EXPECT_EQ(Strip->TabIndex(), 0);
    EXPECT_EQ(Pressed(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Strip->ScrollMax(), 1);
    // New tabs scroll the strip to its end without regard to the selection: tab 0 stays selected
    // although it is now out of sight.
    EXPECT_EQ(Strip->ScrollBar()->value(), 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Strip->ToggleButton(1)->x(), 0);
    EXPECT_EQ(Strip->ChangeKind(), 0);
}

TEST_F(TabStrip, GeometryOfToggleCloseButtonAndScrollBar)
{
    Strip->SetLeft(10);
    Add({"First", "Tom & Jerry"});

    QPushButton* second = Strip->ToggleButton(1);
    EXPECT_EQ(second->text(), "     Tom && Jerry");   // shown as written, not as a shortcut
    EXPECT_EQ(second->width(), NaturalWidth("Tom & Jerry"));
    // Tabs stand side by side without a gap, so the second starts at the strip's left edge, 10,
    // plus the width of the first.
    EXPECT_EQ(second->geometry().topLeft(), QPoint(10 + NaturalWidth("First"), 24));
    EXPECT_EQ(second->height(), TButtonTabList::ToggleHeight);

    QPushButton* close = Strip->CloseButton(1);
    // The close button lies on top of its toggle, 8 pixels in from the left and centred in its
    // height, within the room the leading spaces keep free.
    EXPECT_EQ(close->geometry(), QRect(second->x() + 8, 24 + (TButtonTabList::ToggleHeight - 12) / 2, 12, 12));
    EXPECT_TRUE(close->text().isEmpty());

    EXPECT_EQ(Strip->ScrollBar()->geometry(),
              QRect(10, 24 + TButtonTabList::ToggleHeight, 800, TButtonTabList::ScrollBarHeight));
    EXPECT_LE(TButtonTabList::ToggleHeight + TButtonTabList::ScrollBarHeight, 68 - 24);   // above the page bar
}

TEST_F(TabStrip, ScrollMaximumIsTheFirstTabFromWhichTheRestFit)
{
    const int w = NaturalWidth("Tab");
    // With three tabs of width w, 3w holds them all, so the maximum is 0. One pixel less leaves
    // room for the last two, so it is 1, down to exactly 2w. At 2w - 1 just the last fits, and the
    // maximum is 2.
    const struct { int width, maximum; } cases[] = {
        {3 * w, 0}, {3 * w - 1, 1}, {5 * w / 2, 1}, {2 * w, 1}, {2 * w - 1, 2}, {w, 2}};
    for (const auto& c : cases) {
        // Cleared before the width changes, so no tabs or scroll position from the case before
        // affect this one.
        Strip->Tabs().Clear();
        Strip->SetWidth(c.width);
        Add({"Tab", "Tab", "Tab"});
        EXPECT_EQ(Strip->ScrollMax(), c.maximum) << c.width;
    }

    // Three tabs in room for two and a half.
    Strip->SetWidth(5 * w / 2);
    Strip->ScrollTo(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Strip->ToggleButton(1)->x(), 0);
    EXPECT_EQ(Strip->ToggleButton(2)->x(), w);
    EXPECT_EQ(Strip->CloseButton(2)->x(), w + 8);

    Changes = 0;
    Strip->ScrollTo(0);
    // The third tab would start at 2w with half a tab of room left. A tab that does not fit whole
    // is hidden, not cut off.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Strip->ToggleButton(0)->x(), 0);
    EXPECT_EQ(Changes, 1);

    Strip->ScrollTo(2);   // beyond the maximum: nothing moves
    EXPECT_EQ(Strip->ScrollBar()->value(), 0);
}

TEST_F(TabStrip, OverlongCaptionIsCutToTheStripWidth)
{
    Strip->SetWidth(100);
    // Without the cap this tab could not fit at any position and would stay hidden. Cut to 100
    // pixels it fills the strip exactly, which leaves nothing to scroll.
    Strip->Tabs().Add(std::string(200, 'W'));
    EXPECT_EQ(Strip->ToggleButton(0)->width(), 100);
    EXPECT_EQ(Shown(), (std::vector<bool>{true}));
    EXPECT_EQ(Strip->ScrollMax(), 0);
}

TEST_F(TabStrip, RemovingTabsKeepsOrClampsTheSelection)
{
    Add({"A", "B", "C", "D"});
    // C is selected at index 2. Deleting A leaves B, C, D, and the index stays 2, so the selection
    // passes to D.
    Strip->SetTabIndex(2);

    Strip->Tabs().Delete(0);   // the tab that moves into place becomes current
    EXPECT_EQ(Strip->TabIndex(), 2);
    EXPECT_EQ(Strip->Tabs()[2], "D");
    EXPECT_EQ(Strip->ToggleButton(2)->text(), "     D");
    EXPECT_EQ(Pressed(), (std::vector<bool>{false, false, true}));

    // A QPointer turns null when its object is destroyed, so the test can tell a hidden button
    // from a deleted one without touching freed memory.
    QPointer<QPushButton> removed = Strip->ToggleButton(2);
    Changes = 0;
    Strip->Tabs().Delete(2);   // the selected last tab
    EXPECT_EQ(Strip->TabIndex(), 1);
    EXPECT_EQ(Pressed(), (std::vector<bool>{false, true}));
    EXPECT_GE(Changes, 1);
    ASSERT_FALSE(removed.isNull());
    EXPECT_FALSE(removed->isVisible());

    Strip->Tabs().Clear();
    EXPECT_EQ(Strip->TabIndex(), -1);
    EXPECT_EQ(Strip->ButtonCount(), 0);
    EXPECT_FALSE(Strip->ScrollBar()->isVisible());

    // Carries out the pending deletions now, since the test does not return to an event loop.
    // Until then the button was hidden but still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull());
}

TEST_F(TabStrip, RenameAndSetTabsRelayOut)
{
    Add({"A", "B"});
    Changes = 0;
    Strip->Tabs().Set(0, "A much longer caption");
    EXPECT_GE(Changes, 1);
    EXPECT_EQ(Strip->ToggleButton(0)->width(), NaturalWidth("A much longer caption"));
    // The second tab has to move as well, because its position is the sum of the widths before it.
    EXPECT_EQ(Strip->ToggleButton(1)->x(), NaturalWidth("A much longer caption"));

    Strip->SetTabs({"X", "Y", "Z"});
    EXPECT_EQ(Strip->ButtonCount(), 3);
    EXPECT_EQ(Strip->ToggleButton(2)->text(), "     Z");
    // Replacing the whole list keeps a selection that is still in range: index 0 now means X.
    EXPECT_EQ(Strip->TabIndex(), 0);
}

TEST_F(TabStrip, ClickingTheSelectedTabKeepsItPressedWithoutChange)
{
    Add({"First tab", "Second tab"});
    Changes = 0;
    // Clicking a checked button would normally release it. The strip has to press it again, which
    // is why the state is read after the timer has stopped.
    QTest::mouseClick(Strip->ToggleButton(0), Qt::LeftButton);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Strip->TabIndex(), 0);
    ASSERT_TRUE(TimerIdle());
    EXPECT_EQ(Pressed(), (std::vector<bool>{true, false}));
}

TEST_F(TabStrip, ClickingAnotherTabSelectsIt)
{
    Add({"First tab", "Second tab"});
    // The strip uses -1 for no selection, so -2 can remain only if the handler was not called.
    int indexSeen = -2;
    Strip->OnChange = [&](TButtonTabList* sender) {
        ++Changes;
        // Read inside the handler, to prove that the new index is already in place when the owner
        // is told.
        indexSeen = sender->TabIndex();
    };
    Changes = 0;
    QTest::mouseClick(Strip->ToggleButton(1), Qt::LeftButton);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(indexSeen, 1);
    EXPECT_EQ(Strip->TabIndex(), 1);
    ASSERT_TRUE(TimerIdle());
    EXPECT_EQ(Pressed(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Host->focusWidget(), nullptr);   // the strip takes no keyboard focus
}

TEST_F(TabStrip, DisabledStripIgnoresClicks)
{
    Strip->Tabs().Add("First tab");
    Strip->SetEnabled(false);
    // Added while the strip is disabled, to show that new buttons take over its state and not just
    // those present when it was switched off.
    Strip->Tabs().Add("Second tab");
    EXPECT_FALSE(Strip->ToggleButton(0)->isEnabled());
    EXPECT_FALSE(Strip->CloseButton(1)->isEnabled());

    Changes = 0;
    QTest::mouseClick(Strip->ToggleButton(1), Qt::LeftButton);
    EXPECT_EQ(Strip->TabIndex(), 0);
    EXPECT_EQ(Changes, 0);

    Strip->SetEnabled(true);
    EXPECT_TRUE(Strip->ToggleButton(1)->isEnabled());
    EXPECT_TRUE(Strip->CloseButton(0)->isEnabled());
}

TEST_F(TabStrip, CloseButtonOnlyReportsTheTab)
{
    Add({"First tab", "Second tab", "Third tab"});
    int reported = -1;
    Strip->OnCloseBtnClick = [&](TButtonTabList* sender) { reported = sender->ClosedTab(); };
    Changes = 0;
    // Neither the captions, the selection nor the change count may move: the handler receives the
    // index through ClosedTab(), and here it does nothing with it.
    QTest::mouseClick(Strip->CloseButton(1), Qt::LeftButton);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(Strip->ClosedTab(), 1);
    EXPECT_EQ(Strip->Tabs().Count(), 3);
    EXPECT_EQ(Strip->TabIndex(), 0);
    EXPECT_EQ(Changes, 0);
}

// The owner removes the tab from inside the close button's own click.
TEST_F(TabStrip, ClosingTheLastTabFromItsOwnCloseButton)
{
    Add({"First tab", "Second tab"});
    Strip->SetTabIndex(1);
    // This deletes the tab whose button is still delivering its click. Destroying the button on
    // the spot would leave Qt working on a dead object, so it may only be hidden here.
    Strip->OnCloseBtnClick = [](TButtonTabList* sender) { sender->Tabs().Delete(sender->ClosedTab()); };

    QPointer<QPushButton> close = Strip->CloseButton(1);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(Strip->Tabs().Count(), 1);
    EXPECT_EQ(Strip->TabIndex(), 0);
    ASSERT_FALSE(close.isNull());
    EXPECT_FALSE(close->isVisible());

    // The same again with the one tab left, which empties the strip and takes the selection to -1.
    close = Strip->CloseButton(0);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(Strip->Tabs().Count(), 0);
    EXPECT_EQ(Strip->TabIndex(), -1);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(close.isNull());
}

TEST_F(TabStrip, MovingOrResizingRelaysOutAndRaisesChange)
{
    Add({"First tab", "Second tab"});
    const int first = NaturalWidth("First tab");
    // The cases build on each other: the left edge of 30 still holds when the top moves to 40, and
    // both hold when the width changes. Changing the order of the rows changes the expected
    // values.
    const struct { const char* name; void (TButtonTabList::*set)(int); int value; QPoint toggle; int barWidth; } cases[] = {
        {"Left", &TButtonTabList::SetLeft, 30, {30 + first, 24}, 800},
        {"Top", &TButtonTabList::SetTop, 40, {30 + first, 40}, 800},
        {"Width", &TButtonTabList::SetWidth, 300, {30 + first, 40}, 300},
    };
    for (const auto& c : cases) {
        Changes = 0;
        (Strip.get()->*c.set)(c.value);
        EXPECT_GE(Changes, 1) << c.name;
        EXPECT_EQ(Strip->ToggleButton(1)->pos(), c.toggle) << c.name;
        EXPECT_EQ(Strip->CloseButton(1)->pos(),
                  c.toggle + QPoint(8, (TButtonTabList::ToggleHeight - 12) / 2)) << c.name;
        EXPECT_EQ(Strip->ScrollBar()->geometry(),
                  QRect(Strip->Left(), Strip->Top() + TButtonTabList::ToggleHeight, c.barWidth,
                        TButtonTabList::ScrollBarHeight)) << c.name;
    }

    // Narrower than the tabs: the scroll bar now has a range and the first tab gives way.
    Strip->SetWidth(NaturalWidth("Second tab"));
    // The strip now has room for one tab at a time, so the second can be reached by scrolling one
    // step. The position is still 0, which keeps the first tab in view.
    EXPECT_EQ(Strip->ScrollMax(), 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
}

// Adding while the position already is the maximum sets no position, so the flag stays and
// swallows the user's next scroll; ScrollTo clears it.
TEST_F(TabStrip, StaleSuppressArrangeSwallowsTheNextScroll)
{
    Add({"Tab", "Tab", "Tab"});   // all fit: maximum 0, position 0
    EXPECT_TRUE(Strip->SuppressArrange());

    Strip->SetWidth(NaturalWidth("Tab"));
    ASSERT_EQ(Strip->ScrollMax(), 2);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));

    Changes = 0;
    // Moves the bar as a user would. ScrollTo would not do here, because it clears the flag that
    // this step is meant to use up.
    Strip->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Strip->ScrollBar()->value(), 1);
    EXPECT_EQ(Changes, 0);
    // The bar stands at 1 while the buttons are still laid out for 0: the step was swallowed, and
    // the flag went with it.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(Strip->SuppressArrange());

    Strip->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The second step takes the position from 1 to 2 with the flag gone, so the buttons follow and
    // the last tab is shown.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));

    Strip->Tabs().Add("Tab");   // position moves to the new maximum: the flag is used up
    // Four tabs with room for one give a maximum of 3. The position really moves from 2 to 3,
    // unlike the first additions, which left it at 0.
    EXPECT_EQ(Strip->ScrollBar()->value(), 3);
    EXPECT_FALSE(Strip->SuppressArrange());

    Strip->Tabs().Clear();
    Add({"Tab"});
    EXPECT_TRUE(Strip->SuppressArrange());
    // The position is 0 already, so nothing scrolls, yet the call must still clear the flag.
    Strip->ScrollTo(0);
    EXPECT_FALSE(Strip->SuppressArrange());
}

// The close button shows the style's own close icon, not an empty box, and says what it does.
TEST_F(TabStrip, CloseButtonsDrawTheStylesCloseIconAndTabsAreNamedByTheirCaptions)
{
    Add({"First", "Tom & Jerry"});
    // Icons have no comparison of their own, so both are drawn at the button's size and compared
    // as images.
    const QImage styleIcon =
        Host->style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(TButtonTabList::CloseButtonSize).toImage();
    ASSERT_FALSE(styleIcon.isNull());
    for (int i = 0; i < 2; ++i) {
        QPushButton* close = Strip->CloseButton(i);
        ASSERT_FALSE(close->icon().isNull()) << i;
        EXPECT_EQ(close->icon().pixmap(TButtonTabList::CloseButtonSize).toImage(), styleIcon) << i;
        EXPECT_EQ(close->toolTip(), "Close tab") << i;
        EXPECT_EQ(close->accessibleName(), "Close tab") << i;
    }
    EXPECT_EQ(Strip->ToggleButton(1)->accessibleName(), "Tom & Jerry");   // without the room for the close button

    // Read as a page tab, selected when pressed; names follow renames and removals.
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(Strip->ToggleButton(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->role(), QAccessible::PageTab);
    EXPECT_EQ(second->text(QAccessible::Name), "Tom & Jerry");
    EXPECT_FALSE(second->state().selected);
    Strip->SetTabIndex(1);
    EXPECT_TRUE(second->state().selected);
    Strip->Tabs().Set(1, "Renamed");
    EXPECT_EQ(second->text(QAccessible::Name), "Renamed");
    Strip->Tabs().Delete(0);
    EXPECT_EQ(Strip->ToggleButton(0)->accessibleName(), "Renamed");

    // Its press action selects it, as a click does.
    Add({"Third"});
    QAccessibleInterface* third = QAccessible::queryAccessibleInterface(Strip->ToggleButton(1));
    ASSERT_NE(third->actionInterface(), nullptr);
    // Takes the path of assistive software instead of the mouse. As after a click, the pressed
    // states are read once the timer is idle.
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Strip->TabIndex(), 1);
    ASSERT_TRUE(TimerIdle());
    EXPECT_EQ(Pressed(), (std::vector<bool>{false, true}));
}

TEST_F(TabStrip, AMiddleClickOnATabOnlyReportsItsClosing)
{
    Add({"First tab", "Second tab", "Third tab"});
    std::vector<int> reported;
    Strip->OnCloseBtnClick = [&](TButtonTabList* sender) { reported.push_back(sender->ClosedTab()); };
    Changes = 0;
    QTest::mouseClick(Strip->ToggleButton(2), Qt::MiddleButton);
    EXPECT_EQ(reported, (std::vector<int>{2}));
    EXPECT_EQ(Strip->Tabs().Count(), 3);
    EXPECT_EQ(Strip->TabIndex(), 0);   // a middle click does not select
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Pressed(), (std::vector<bool>{true, false, false}));

    // Released away from the tab, or pressed elsewhere: nothing.
    QTest::mousePress(Strip->ToggleButton(1), Qt::MiddleButton);
    QTest::mouseRelease(Strip->ToggleButton(1), Qt::MiddleButton, Qt::NoModifier, QPoint(-4, -4));
    QTest::mouseRelease(Strip->ToggleButton(1), Qt::MiddleButton);
    EXPECT_EQ(reported, (std::vector<int>{2}));

    // The owner may remove the tab from inside the click.
    Strip->OnCloseBtnClick = [](TButtonTabList* sender) { sender->Tabs().Delete(sender->ClosedTab()); };
    // The button watched is the one at the end of the row, not the one clicked. Two captions are
    // left afterwards, so the third button is no longer needed and is hidden.
    QPointer<QPushButton> last = Strip->ToggleButton(2);
    QTest::mouseClick(Strip->ToggleButton(0), Qt::MiddleButton);
    EXPECT_EQ(Strip->Tabs().All(), (std::vector<std::string>{"Second tab", "Third tab"}));
    ASSERT_FALSE(last.isNull());
    EXPECT_FALSE(last->isVisible());
}

// A tooltip goes with its caption: it moves when tabs before it go and ends with a new caption.
TEST_F(TabStrip, TooltipsStayWithTheirCaptions)
{
    Strip->Tabs().Add("A", "Tip of A");
    Strip->Tabs().Add("B", "Tip of B");
    Strip->Tabs().Insert(0, "Z");
    // Besides returning the tips, this checks that each button shows the tip the caption list
    // holds for it, so the two cannot drift apart unnoticed.
    auto tips = [this] {
        std::vector<std::string> shown;
        for (int i = 0; i < Strip->ButtonCount(); ++i) {
            EXPECT_EQ(Strip->ToggleButton(i)->toolTip().toStdString(), Strip->Tabs().ToolTip(i)) << i;
            shown.push_back(Strip->Tabs().ToolTip(i));
        }
        return shown;
    };
    EXPECT_EQ(tips(), (std::vector<std::string>{"", "Tip of A", "Tip of B"}));
    Strip->Tabs().Delete(1);
    EXPECT_EQ(tips(), (std::vector<std::string>{"", "Tip of B"}));
    // Setting a caption without a tip clears the old one, so a tab that starts loading does not
    // keep the tip of its former page.
    Strip->Tabs().Set(1, "Loading...");
    EXPECT_EQ(tips(), (std::vector<std::string>{"", ""}));
    Strip->Tabs().Set(0, "Z", "Tip of Z");
    // Replacing all captions drops the tip just given to Z, even though the first position is
    // filled again.
    Strip->SetTabs({"X", "Y"});
    EXPECT_EQ(tips(), (std::vector<std::string>{"", ""}));
}

TEST_F(TabStrip, RevealTabScrollsOnlyAsFarAsNeeded)
{
    const int w = NaturalWidth("Tab");
    Strip->SetWidth(2 * w);   // room for two of five
    Add({"Tab", "Tab", "Tab", "Tab", "Tab"});
    // Five tabs with room for two: position 3 shows the last pair.
    ASSERT_EQ(Strip->ScrollMax(), 3);
    // Position p shows tabs p and p + 1. From 3, revealing 2 makes it the first one shown, at
    // position 2. From 0, revealing 3 makes it the last one shown, also at position 2. Revealing 4
    // from 3, or 1 from 0, moves nothing because the tab is already in view.
    const struct { int from, reveal, position; } cases[] = {
        {3, 0, 0}, {3, 2, 2}, {3, 4, 3}, {0, 1, 0}, {0, 3, 2}, {0, 4, 3}, {1, 4, 3}};
    for (const auto& c : cases) {
        Strip->ScrollTo(c.from);
        Strip->RevealTab(c.reveal);
        EXPECT_EQ(Strip->ScrollBar()->value(), c.position) << c.from << " " << c.reveal;
        EXPECT_TRUE(Strip->ToggleButton(c.reveal)->isVisible()) << c.from << " " << c.reveal;
    }
}

}   // namespace

// A title from the site that looks like markup shows as it is, not as rich text.
TEST_F(TabStrip, ATooltipThatLooksLikeMarkupShowsAsItIs)
{
    // Qt draws a tooltip as rich text when it looks like markup, so such a title would turn bold
    // or ask for a picture unless its tags are escaped.
    Strip->Tabs().Add("A", "<b>bold</b> <img src=\"file:///etc/x.png\">");
    // Read from the button, since the escaped form is what has to reach Qt.
    const QString tip = Strip->ToggleButton(0)->toolTip();
    EXPECT_TRUE(tip.contains("&lt;b&gt;bold&lt;/b&gt;")) << tip.toStdString();
    EXPECT_FALSE(tip.contains("<img")) << tip.toStdString();
}
