// The main window's controls: the toolbar row, the page bar, the title line and the scroll
// bar, and their connections.

#include "app/tform1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Creates the window's fixed child widgets at pixel positions and connects their signals to
// TForm1's methods. CreateControls builds its buttons through two local helpers that both end in
// MakeButton: toolbar buttons start visible, page bar buttons start hidden. The key, wheel,
// download and list code uses these members without null checks, so CreateControls has to run
// before any of it. Each widget gets the window as its parent, which also deletes it.
constexpr int ToolbarTop = 4;
constexpr int PageBarTop = 68;

void SetFontHeight(QWidget* widget, int pixels)
{
    // The font is changed in a copy and set back, since a widget hands out its font read-only. A
    // pixel size, unlike a point size, does not vary with the screen's DPI, so it keeps its
    // relation to the pixel geometry used here.
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

} // namespace

QPushButton* TForm1::MakeButton(const char* caption, const char* hint, int left, int top, int width, int height)
{
    QPushButton* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setGeometry(left, top, width, height);
    // A null hint and an empty one are both accepted and leave the button without a tooltip.
    if (hint && *hint)
        button->setToolTip(QString::fromUtf8(hint));
    // A click leaves the focus where it was, for example in the search box, and the Tab key passes
    // the button by.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TForm1::CreateControls()
{
    // A hint names the key that does the same, as browsers do.
    auto toolbar = [this](const char* caption, const char* hint, int left) {
        // Buttons are 32 wide and their left edges 40 apart, which leaves gaps of 8. The last one,
        // at 688, ends at 720, and the address box follows at 728.
        return MakeButton(caption, hint, left, ToolbarTop, 32, 17);
    };
    Button12 = toolbar("<", "Back (Alt+Left)", 8);
    Button13 = toolbar(">", "Forward (Alt+Right)", 48);
    Button14 = toolbar("R", "Refresh (F5)", 88);
    newbtn = toolbar("+", "New tab (Ctrl+T)", 128);
    Button11 = toolbar("?", "Prefs", 168);
    Button15 = toolbar("B+", "Add to bookmarks (Ctrl+D)", 208);
    Button16 = toolbar("B", "Bookmarks", 248);
    Button25 = toolbar("Dp", "Duplicate tab", 288);
    Button17 = toolbar("<T", "Move tab to left", 328);
    Button18 = toolbar("T>", "Move tab to right", 368);
    Button26 = toolbar("XA", "Close all tabs", 408);
    Button29 = toolbar("P+", "Add to custom playlist", 448);
    Button30 = toolbar("P", "Custom playlist", 488);
    Button32 = toolbar("H", "History", 528);
    Button33 = toolbar("XT", "Closed tabs", 568);
    Button27 = toolbar("W", "Open YT link", 608);
    Button24 = toolbar("A", "About", 648);
    // At the row's end, so that the buttons before it keep their places.
    SubscriptionsButton = toolbar("S", "Subscriptions", 688);
    // Alt+Left, Alt+Right, Ctrl+D and the mouse's back and forward buttons call click() on
    // Button12, Button13 or Button15, and click() does nothing on a disabled button. This state
    // therefore governs those shortcuts too. F5 and Ctrl+R call Refresh directly and do not depend
    // on Button14.
    for (QPushButton* button : {Button12, Button13, Button14, Button15, Button25, Button17, Button18, Button29})
        button->setEnabled(false);

    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(728, ToolbarTop, 800 - 728, 17);
    SetFontHeight(Edit2, 8);
    // Clicked into to select and copy the address; the focus does not fall into it when the
    // search box hides while a page loads (it would select it all and show its end).
    Edit2->setFocusPolicy(Qt::ClickFocus);

    auto pageBar = [this](const char* caption, const char* hint, int left) {
        QPushButton* button = MakeButton(caption, hint, left, PageBarTop, 32, 25);
        // An explicit hide() before the window appears keeps the button hidden when the window is
        // shown; without it, the button would appear together with its parent.
        button->hide();
        return button;
    };
    Button9 = pageBar(">", "Play", 8);
    Button19 = pageBar("S", "Stop", 48);
    Button23 = pageBar("D", "Download", 88);
    Button10 = pageBar("...", "Description", 128);
    Button20 = pageBar("L", "List", 168);
    Button21 = pageBar("<<", "Previous video in list", 208);
    Button22 = pageBar(">>", "Next video in list", 248);
    Button28 = pageBar(">A", "Play all in list", 288);
    Button31 = pageBar(">IA", "Play all in list, from this video", 328);
    Button28->show();   // the renderer hides it on its first run
    // The left edges run from 336 to 616. These buttons lie over the places of Button31 and the
    // title line, so the two groups cannot be seen in full at the same time.
    for (int k = 0; k < 8; ++k)
        PagerButtons[size_t(k)] = pageBar("0", "", 336 + 40 * k);
    // Placed beside the channel's name by the renderer.
    SubscribeButton = pageBar("S+", "Subscribe to the channel (Ctrl+Shift+S)", 0);

    search = new QLineEdit(this);
    search->setGeometry(8, PageBarTop, 304, 23);
    search->hide();

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(368, PageBarTop, 320, 25);
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->setFocusPolicy(Qt::ClickFocus);
    QPalette titlePalette = Edit1->palette();
    // With the window's own colour behind the text and no frame, the title looks like plain text
    // but can still be selected and copied.
    titlePalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    Edit1->setPalette(titlePalette);
    SetFontHeight(Edit1, 18);

    Label1 = new QLabel(this);
    Label1->hide();
    SetFontHeight(Label1, 18);

    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setGeometry(784, 102, 16, 550 - 102);
    // The empty range holds the value at 0 until a maximum is set. The scroll bar clamps each
    // value to its range, which is why the key and wheel code can add or subtract rows without
    // checking the ends. While it is hidden, that code does not scroll.
    ScrollBar1->setMinimum(0);
    ScrollBar1->setMaximum(0);
    ScrollBar1->hide();


    // The connections come last because connect needs a sender that already exists.
    connect(Button12, &QPushButton::clicked, this, &TForm1::Button12Click);
    connect(Button13, &QPushButton::clicked, this, &TForm1::Button13Click);
    connect(Button14, &QPushButton::clicked, this, &TForm1::Button14Click);
    connect(newbtn, &QPushButton::clicked, this, &TForm1::newbtnClick);
    connect(Button25, &QPushButton::clicked, this, &TForm1::Button25Click);
    connect(Button17, &QPushButton::clicked, this, &TForm1::Button17Click);
    connect(Button18, &QPushButton::clicked, this, &TForm1::Button18Click);
    connect(Button26, &QPushButton::clicked, this, &TForm1::Button26Click);
    connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
    connect(Button28, &QPushButton::clicked, this, &TForm1::Button28Click);
    connect(Button31, &QPushButton::clicked, this, &TForm1::Button31Click);
    connect(Button19, &QPushButton::clicked, this, &TForm1::Button19Click);
    connect(Button23, &QPushButton::clicked, this, &TForm1::Button23Click);
    connect(Button15, &QPushButton::clicked, this, &TForm1::Button15Click);
    connect(Button29, &QPushButton::clicked, this, &TForm1::Button29Click);
    connect(Button21, &QPushButton::clicked, this, &TForm1::Button21Click);
    connect(Button22, &QPushButton::clicked, this, &TForm1::Button22Click);
    connect(SubscribeButton, &QPushButton::clicked, this, &TForm1::SubscribeButtonClick);
    // Indexes count from 0 but the handlers from 1: PagerButtons[0] goes to Button1Click and
    // PagerButtons[7] to Button8Click.
    connect(PagerButtons[0], &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(PagerButtons[1], &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(PagerButtons[2], &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(PagerButtons[3], &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(PagerButtons[4], &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(PagerButtons[5], &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(PagerButtons[6], &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(PagerButtons[7], &QPushButton::clicked, this, &TForm1::Button8Click);
    // textEdited reports only the user's edits, so code can call setText without triggering
    // searchChange.
    connect(search, &QLineEdit::textEdited, this, &TForm1::searchChange);
    connect(search, &QLineEdit::returnPressed, this, &TForm1::searchKeyPress);
    connect(Edit2, &QLineEdit::textEdited, this, &TForm1::Edit2Change);
    // Unlike textEdited, valueChanged also fires when code changes the value, so scrolling by key,
    // wheel or mouse all arrives at ScrollBar1Change.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    // The buttons that only open another window are connected where the windows are created.
}
