// The keys every browser has, and the mouse's back and forward buttons: they work whatever has
// the focus, act once, and do nothing where their action does not apply.

#include "lists/listwindowfixture.h"

#include "browser/windows/tform11.h"
#include "lists/windows/tform4.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

class BrowserKeysTest : public ListWindowTest {
protected:
    // Tab 0: the search "two" after the search "one" (a step back); tab 1: a watch page;
    // tab 2: blank, current.
    void OpenThreeTabs()
    {
        ServeSearch("one", NumberedResults("o", 2, Site.HttpOrigin()));
        ServeSearch("two", NumberedResults("t", 2, Site.HttpOrigin()));
        ServeWatch("v1", "A video");
        SearchInNewTab("one");
        Search("two");
        ASSERT_TRUE(WaitFor([&] { return Caption(0) == "two" && Page(0).Shown; }));
        OpenVideo("v1");
        Click(Form->newbtn);
        ASSERT_EQ(Form->TabCount(), 3);
    }

    // The page of the tab is shown (its load, if any, is done).
    bool Settled(int tab) const
    {
        return WaitFor([&] { return Caption(tab) != "Loading..." && Page(tab).Shown; });
    }

    // Where the keyboard is when a key comes: the search box, the address box, or nothing.
    enum class TFocus { Search, Address, Nothing };
    void PutFocus(TFocus focus)
    {
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        if (focus == TFocus::Search)
            Form->search->setFocus();
        else if (focus == TFocus::Address)
            Form->Edit2->setFocus();
    }

    // A press and a release of a mouse button over the widget.
    static void MouseButton(QWidget* target, Qt::MouseButton button)
    {
        const QPointF at = target->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
};

} // namespace

// Each key moves exactly one tab, round the ends, from wherever the keyboard is; a tab switch
// that hides the focused search box must not let the key act a second time.
TEST_F(BrowserKeysTest, TabKeysSelectTheNeighbourRoundTheEndsWhateverHasTheFocus)
{
    OpenThreeTabs();
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct { const char* name; int key; Qt::KeyboardModifiers modifiers; int from, to; } cases[] = {
        {"Ctrl+Tab", Qt::Key_Tab, control, 0, 1},
        {"Ctrl+Tab at the end", Qt::Key_Tab, control, 2, 0},
        {"Ctrl+Page Down", Qt::Key_PageDown, control, 1, 2},
        {"Ctrl+Page Down at the end", Qt::Key_PageDown, control, 2, 0},
        {"Ctrl+Shift+Tab", Qt::Key_Tab, controlShift, 1, 0},
        {"Ctrl+Shift+Tab at the start", Qt::Key_Tab, controlShift, 0, 2},
        {"Ctrl+Shift+Backtab", Qt::Key_Backtab, controlShift, 2, 1},
        {"Ctrl+Page Up", Qt::Key_PageUp, control, 2, 1},
        {"Ctrl+Page Up at the start", Qt::Key_PageUp, control, 0, 2},
    };
    for (const TFocus focus : {TFocus::Search, TFocus::Address, TFocus::Nothing}) {
        for (const auto& c : cases) {
            Form->tabs->SetTabIndex(c.from);
            if (focus == TFocus::Search && !Form->search->isVisible())
                continue;   // a watch page has no search box
            PutFocus(focus);
            Key(c.key, c.modifiers);
            EXPECT_EQ(Form->CurrentTab(), c.to) << c.name << ", focus " << int(focus);
            EXPECT_EQ(Form->Edit2->text().isEmpty(), c.to == 2) << c.name;   // the new tab is drawn
        }
    }
    EXPECT_EQ(Form->TabCount(), 3);
}

TEST_F(BrowserKeysTest, ATabSelectedByKeyIsScrolledIntoView)
{
    OpenThreeTabs();
    Form->resize(400, 550);
    for (int i = 0; i < 6; ++i)
        Click(Form->newbtn);
    ASSERT_GT(Form->tabs->ScrollMax(), 0);
    ASSERT_FALSE(Form->tabs->ToggleButton(0)->isVisible());
    Key(Qt::Key_Tab, Qt::ControlModifier);   // from the last tab round to the first
    EXPECT_EQ(Form->CurrentTab(), 0);
    EXPECT_TRUE(Form->tabs->ToggleButton(0)->isVisible());
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(Form->tabs->ToggleButton(Form->TabCount() - 1)->isVisible());
}

TEST_F(BrowserKeysTest, TabKeysWithOneTabOrNoneDoNothing)
{
    for (int tabs : {0, 1}) {
        if (tabs == 1)
            Click(Form->newbtn);
        for (const int key : {Qt::Key_Tab, Qt::Key_PageDown, Qt::Key_PageUp})
            Key(key, Qt::ControlModifier);
        EXPECT_EQ(Form->TabCount(), tabs);
        EXPECT_EQ(Form->CurrentTab(), tabs - 1);
    }
}

// Alt+Left and Alt+Right and the mouse's buttons step as "<" and ">" do, over any control,
// and do nothing where there is no step; the pages come from the cache, as with the buttons.
TEST_F(BrowserKeysTest, BackAndForwardByKeysAndByTheMouseButtons)
{
    OpenThreeTabs();
    Form->tabs->SetTabIndex(0);
    ASSERT_TRUE(Settled(0));
    ASSERT_EQ(Page(0).NavPos, 1);
    const std::function<void()> alt[] = {[&] { Key(Qt::Key_Left, Qt::AltModifier); },
                                         [&] { Key(Qt::Key_Right, Qt::AltModifier); }};
    const std::function<void()> mouse[] = {[&] { MouseButton(Form->infoimg[0], Qt::BackButton); },
                                           [&] { MouseButton(Form->tabs->ToggleButton(1), Qt::ForwardButton); }};
    const struct { const char* name; std::function<void()> input; int navPos; std::string caption; } cases[] = {
        {"Alt+Left", alt[0], 0, "one"},
        {"Alt+Left without a step back", alt[0], 0, "one"},
        {"Alt+Right", alt[1], 1, "two"},
        {"Alt+Right without a step forward", alt[1], 1, "two"},
        {"the back button over a thumbnail", mouse[0], 0, "one"},
        {"the back button without a step back", mouse[0], 0, "one"},
        {"the forward button over a tab", mouse[1], 1, "two"},
        {"the forward button without a step forward", mouse[1], 1, "two"},
    };
    for (const auto& c : cases) {
        PutFocus(TFocus::Search);
        c.input();
        ASSERT_TRUE(Settled(0)) << c.name;
        EXPECT_EQ(Page(0).NavPos, c.navPos) << c.name;
        EXPECT_EQ(Caption(0), c.caption) << c.name;
        EXPECT_EQ(Form->CurrentTab(), 0) << c.name;   // the forward button over tab 1 does not select it
    }
    EXPECT_EQ(Page(0).NavSteps.size(), 2u);
    EXPECT_EQ(Site.RequestCount("/results?q=one"), 1);
    EXPECT_EQ(Site.RequestCount("/results?q=two"), 1);
    EXPECT_EQ(Form->TabCount(), 3);   // the thumbnail under the back button opened nothing
    EXPECT_FALSE(Page(0).IsWatchPage);
}

TEST_F(BrowserKeysTest, F5RefreshesPastTheCacheAndNotABlankTab)
{
    OpenThreeTabs();
    Key(Qt::Key_F5);   // the blank tab
    EXPECT_EQ(Caption(2), " - ");
    Form->tabs->SetTabIndex(0);
    PutFocus(TFocus::Address);
    Key(Qt::Key_F5);
    EXPECT_EQ(Caption(0), "Loading...");
    ASSERT_TRUE(Settled(0));
    EXPECT_EQ(Site.RequestCount("/results?q=two"), 2);
    EXPECT_EQ(Page(0).NavSteps.size(), 2u);
}

// Control+L: everything in the search box, or on a watch page in the address box, selected to
// be typed over; with no tab nothing moves.
TEST_F(BrowserKeysTest, ControlLSelectsTheSearchBoxOrTheAddress)
{
    OpenThreeTabs();
    const struct { int tab; QLineEdit* box; TFocus from; } cases[] = {
        {0, Form->search, TFocus::Address}, {0, Form->search, TFocus::Search}, {1, Form->Edit2, TFocus::Nothing},
        {1, Form->Edit2, TFocus::Address}};
    for (const auto& c : cases) {
        Form->tabs->SetTabIndex(c.tab);
        PutFocus(c.from);
        c.box->setCursorPosition(1);
        Key(Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.box) << c.tab;
        EXPECT_FALSE(c.box->text().isEmpty()) << c.tab;
        EXPECT_EQ(c.box->selectedText(), c.box->text()) << c.tab;
    }
    EXPECT_EQ(Form->Edit2->text().toStdString(), Site.HttpOrigin() + "/watch?v=v1");

    Click(Form->Button26);   // close all (confirmed)
    ASSERT_EQ(Form->TabCount(), 0);
    PutFocus(TFocus::Nothing);
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(BrowserKeysTest, ControlShiftTReopensTheLastClosedTabAsControlZDoes)
{
    OpenThreeTabs();
    Key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);   // nothing closed yet: no new tab either
    EXPECT_EQ(Form->TabCount(), 3);

    Form->tabs->SetTabIndex(1);
    Key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(Form->TabCount(), 2);
    Key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Form->TabCount(), 3);
    EXPECT_EQ(Form->CurrentTab(), 2);
    EXPECT_EQ(Page(2).VideoCode, "v1");
    EXPECT_EQ(Windows().Form11->ListBox1->count(), 0);
    ASSERT_TRUE(WaitForCaption(2, "A video"));
}

TEST_F(BrowserKeysTest, ControlDBookmarksAShownPageOnly)
{
    OpenThreeTabs();
    PutFocus(TFocus::Search);
    Key(Qt::Key_D, Qt::ControlModifier);   // the blank tab: nothing to bookmark
    EXPECT_EQ(Windows().Form4->ListBox1->count(), 0);

    Form->tabs->SetTabIndex(0);
    PutFocus(TFocus::Search);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Rows(Windows().Form4->ListBox1), std::vector<std::string>{"[S] two - YouTube"});
    ASSERT_TRUE(Windows().Form4->WaitUntilSaved());   // the bookmarks' writer has its own thread
    EXPECT_NE(FileContent(UserFile("bookmarks")).find("results?q=two"), std::string::npos);
}

TEST_F(BrowserKeysTest, ControlQClosesQuboAsTheWindowsCloseDoes)
{
    OpenThreeTabs();
    Click(Form->Button16);   // another window is open
    PutFocus(TFocus::Search);
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_NE(FileContent(UserFile("session")).find("\nv1\n"), std::string::npos);   // written at the close
    Restart();
    ASSERT_EQ(Form->TabCount(), 2);   // a blank tab is not restored
    EXPECT_EQ(Page(0).SearchURL, Site.HttpOrigin() + "/results?q=two");
    EXPECT_EQ(Page(1).VideoCode, "v1");
}

// From a small window that has the focus too.
TEST_F(BrowserKeysTest, ControlQInAnotherWindowClosesQubo)
{
    OpenThreeTabs();
    Click(Form->Button16);
    QWidget* bookmarks = Windows().Form4;
    bookmarks->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == bookmarks; }));
    QTest::keyClick(bookmarks, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return !Form->isVisible(); }));
}

// The browser keys are the window's alone (in a text box Control+D would also delete a
// character on some desktops); the window's first keys and the scrolling keys reach the focused
// control too, as they always did.
TEST_F(BrowserKeysTest, BrowserKeysAreKeptFromTheFocusedControl)
{
    struct TKeyPresses : QObject {
        int Key = 0;
        int Count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            Count += event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Key;
            return false;
        }
    } seen;
    Form->Edit2->installEventFilter(&seen);   // after the window's own look at the key
    const struct { int key; Qt::KeyboardModifiers modifiers; bool reachesTheControl; } cases[] = {
        {Qt::Key_W, Qt::ControlModifier, true},   {Qt::Key_Z, Qt::ControlModifier, true},
        {Qt::Key_R, Qt::ControlModifier, true},   {Qt::Key_End, Qt::NoModifier, true},
        {Qt::Key_L, Qt::ControlModifier, false},  {Qt::Key_D, Qt::ControlModifier, false},
        {Qt::Key_Tab, Qt::ControlModifier, false}, {Qt::Key_PageDown, Qt::ControlModifier, false},
        {Qt::Key_PageUp, Qt::ControlModifier, false}, {Qt::Key_Left, Qt::AltModifier, false},
        {Qt::Key_Right, Qt::AltModifier, false},  {Qt::Key_F5, Qt::NoModifier, false},
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        PutFocus(TFocus::Address);   // no tab: nothing but the address box to type into
        seen.Key = c.key;
        seen.Count = 0;
        Key(c.key, c.modifiers);
        EXPECT_EQ(seen.Count, c.reachesTheControl ? 1 : 0) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    EXPECT_EQ(Form->TabCount(), 0);
    Form->Edit2->removeEventFilter(&seen);
}

TEST_F(MainWindowTest, ToolbarHintsNameTheirKeys)
{
    const struct { QPushButton* button; const char* hint; } cases[] = {
        {Form->Button12, "Back (Alt+Left)"},           {Form->Button13, "Forward (Alt+Right)"},
        {Form->Button14, "Refresh (F5)"},              {Form->newbtn, "New tab (Ctrl+T)"},
        {Form->Button15, "Add to bookmarks (Ctrl+D)"}, {Form->Button16, "Bookmarks"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.button->toolTip().toStdString(), c.hint);
}
