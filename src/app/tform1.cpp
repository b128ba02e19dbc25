#include "app/tform1.h"

#include "app/messagebox.h"
#include "app/windows.h"
#include "browser/buttontablist/tbuttontablist.h"
#include "browser/tform11.h"
#include "dialogs/tform2.h"
#include "dialogs/tform7.h"
#include "dialogs/tform8.h"
#include "foundation/settings.h"
#include "foundation/tform3.h"
#include "lists/tform10.h"
#include "lists/tform4.h"
#include "lists/tform5.h"
#include "lists/tform9.h"
#include "loading/thumbnailloader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {

constexpr int ToolbarTop = 4;
constexpr int PageBarTop = 68;

void SetFontHeight(QWidget* widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

} // namespace

TForm1::TForm1()
{
    setWindowTitle("QUBO v1.0.0-beta1");
    setGeometry(385, 230, 800, 550);
    setMinimumSize(400, 260);

    // The window sees keys before the focused control (so the shortcuts work whatever has the
    // focus), the thumbnails' mouse buttons, and the wheel over the results.
    qApp->installEventFilter(this);

    SetUserDir(UserDirForHome(QDir::homePath().toStdString()));
    MakeUserDir();   // a failure shows only when the window closes

    ProcessPool.Clear();

    CreateControls();

    tabs = std::make_unique<TButtonTabList>(this);
    tabs->SetLeft(0);
    tabs->SetTop(24);
    tabs->OnChange = [this](TButtonTabList*) { tabsChange(); };
    tabs->OnCloseBtnClick = [this](TButtonTabList*) { tabsClose(); };

    SkipRelayout = false;
    NavigatingHistory = false;
    ClosingAllTabs = false;
    RevealLastTab = false;
    PressedSlot = -1;

    for (int k = 0; k < SlotCount; ++k) {
        QPlainTextEdit* text = new QPlainTextEdit(this);
        text->hide();
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setBackgroundRole(QPalette::Window);
        text->viewport()->setBackgroundRole(QPalette::Window);
        text->setGeometry(4, 0, 100, 138);
        infotext[size_t(k)] = text;

        QLabel* picture = new QLabel(this);
        picture->hide();
        picture->setCursor(Qt::PointingHandCursor);
        picture->setScaledContents(true);
        infoimg[size_t(k)] = picture;
    }

    // A thumbnail that was not in the cache arrives on the loader's thread; it is drawn on
    // this thread, into its slot, if that slot still shows the same page.
    QPointer<TForm1> self(this);
    ThumbnailLoader = std::make_unique<TThumbnailLoader>([self](const std::string& code, const std::string& bytes) {
        QMetaObject::invokeMethod(qApp, [self, code, bytes] {
            if (self)
                self->ThumbnailArrived(code, bytes);
        }, Qt::QueuedConnection);
    });

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    Timer3 = new QTimer(this);
    Timer3->setInterval(100);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    Timer4 = new QTimer(this);
    Timer4->setInterval(10000);
    connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
    for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4})
        timer->start();

    ConfirmCloseAll = [this] {
        return QMessageBox::question(this, "Confirm", "Are you sure?", QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };

    AskDownloadTarget = [this](const std::string& proposedName) {
        SaveDialog()->selectFile(QString::fromStdString(proposedName));
        return ChosenFile(SaveDialog());
    };

    FirstShow = true;
}

TForm1::~TForm1()
{
    FormClose();
    qApp->removeEventFilter(this);
}

QPushButton* TForm1::MakeButton(const char* caption, const char* hint, int left, int top, int width, int height)
{
    QPushButton* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setGeometry(left, top, width, height);
    if (hint && *hint)
        button->setToolTip(QString::fromUtf8(hint));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TForm1::CreateControls()
{
    auto toolbar = [this](const char* caption, const char* hint, int left) {
        return MakeButton(caption, hint, left, ToolbarTop, 32, 17);
    };
    Button12 = toolbar("<", "Back", 8);
    Button13 = toolbar(">", "Forward", 48);
    Button14 = toolbar("R", "Refresh", 88);
    newbtn = toolbar("+", "New tab", 128);
    Button11 = toolbar("?", "Prefs", 168);
    Button15 = toolbar("B+", "Add to bookmarks", 208);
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
    for (QPushButton* button : {Button12, Button13, Button14, Button15, Button25, Button17, Button18, Button29})
        button->setEnabled(false);

    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(688, ToolbarTop, 108, 17);
    SetFontHeight(Edit2, 8);
    // Clicked into to select and copy the address; the focus does not fall into it when the
    // search box hides while a page loads (it would select it all and show its end).
    Edit2->setFocusPolicy(Qt::ClickFocus);

    auto pageBar = [this](const char* caption, const char* hint, int left) {
        QPushButton* button = MakeButton(caption, hint, left, PageBarTop, 32, 25);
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
    for (int k = 0; k < 8; ++k)
        PagerButtons[size_t(k)] = pageBar("0", "", 336 + 40 * k);

    search = new QLineEdit(this);
    search->setGeometry(8, PageBarTop, 304, 23);
    search->hide();

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(368, PageBarTop, 320, 25);
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->setFocusPolicy(Qt::ClickFocus);
    QPalette titlePalette = Edit1->palette();
    titlePalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    Edit1->setPalette(titlePalette);
    SetFontHeight(Edit1, 18);

    Label1 = new QLabel(this);
    Label1->hide();
    SetFontHeight(Label1, 18);

    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setGeometry(784, 102, 16, 550 - 102);
    ScrollBar1->setMinimum(0);
    ScrollBar1->setMaximum(0);
    ScrollBar1->hide();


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
    connect(PagerButtons[0], &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(PagerButtons[1], &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(PagerButtons[2], &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(PagerButtons[3], &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(PagerButtons[4], &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(PagerButtons[5], &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(PagerButtons[6], &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(PagerButtons[7], &QPushButton::clicked, this, &TForm1::Button8Click);
    connect(search, &QLineEdit::textEdited, this, &TForm1::searchChange);
    connect(search, &QLineEdit::returnPressed, this, &TForm1::searchKeyPress);
    connect(Edit2, &QLineEdit::textEdited, this, &TForm1::Edit2Change);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);

    // Buttons that only open a window show it and bring it to the front.
    auto opens = [this](QPushButton* button, auto window) {
        connect(button, &QPushButton::clicked, this, [window] { ShowAndRaise(window()); });
    };
    opens(Button11, [] { return static_cast<QWidget*>(Windows().Form3); });
    opens(Button16, [] { return static_cast<QWidget*>(Windows().Form4); });
    opens(Button20, [] { return static_cast<QWidget*>(Windows().Form5); });
    opens(Button24, [] { return static_cast<QWidget*>(Windows().Form7); });
    opens(Button27, [] { return static_cast<QWidget*>(Windows().Form8); });
    opens(Button30, [] { return static_cast<QWidget*>(Windows().Form9); });
    opens(Button32, [] { return static_cast<QWidget*>(Windows().Form10); });
    opens(Button33, [] { return static_cast<QWidget*>(Windows().Form11); });
    opens(Button10, [] { return static_cast<QWidget*>(Windows().Form2); });
}

QFileDialog* TForm1::SaveDialog()
{
    // Made on first use: the dialog starts a thread that watches the file system.
    if (!SaveDialog1) {
        SaveDialog1 = new QFileDialog(this);
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setFileMode(QFileDialog::AnyFile);
        SaveDialog1->setViewMode(QFileDialog::Detail);
        SaveDialog1->setSizeGripEnabled(true);
    }
    return SaveDialog1;
}

TTabPage* TForm1::CurrentPage() const
{
    const int tab = CurrentTab();
    if (tab < 0 || size_t(tab) >= Pages.size())
        return nullptr;
    return Pages[size_t(tab)].get();
}

int TForm1::CurrentTab() const
{
    return tabs ? tabs->TabIndex() : -1;
}

int TForm1::TabCount() const
{
    return tabs ? tabs->Tabs().Count() : 0;
}

void TForm1::FormShow()
{
    if (FirstShow)
        RestoreSession();
}

void TForm1::FormResize()
{
    if (!tabs)
        return;
    tabs->SetWidth(width());
    ScrollBar1->setGeometry(width() - ScrollBar1->width(), ScrollBar1->y(), ScrollBar1->width(),
                            height() - ScrollBar1->y());
    Edit2->setGeometry(Edit2->x(), Edit2->y(), width() - Edit2->x(), Edit2->height());
    LayoutSlots();
}

void TForm1::FormKeyDown(int key, bool control)
{
    if (control) {
        switch (key) {
        case Qt::Key_W:
            if (TabCount() > 0)
                CloseTab(CurrentTab());
            return;
        case Qt::Key_T:
            NewTab(false, true);
            return;
        case Qt::Key_Z:
            if (Windows().Form11)
                Windows().Form11->ReopenClosedTab(0);
            return;
        case Qt::Key_R:
            Refresh();
            return;
        default:
            break;
        }
    }
    if (!ScrollBar1->isVisible())
        return;
    switch (key) {
    case Qt::Key_End:
        ScrollBar1->setValue(ScrollBar1->maximum());
        break;
    case Qt::Key_Home:
        ScrollBar1->setValue(0);
        break;
    case Qt::Key_PageDown:
        ScrollBar1->setValue(ScrollBar1->value() + VisibleRows);
        break;
    case Qt::Key_PageUp:
        ScrollBar1->setValue(ScrollBar1->value() - VisibleRows);
        break;
    case Qt::Key_Down:
        ScrollBar1->setValue(ScrollBar1->value() + 1);
        break;
    case Qt::Key_Up:
        ScrollBar1->setValue(ScrollBar1->value() - 1);
        break;
    default:
        break;
    }
}

void TForm1::FormMouseWheel(int steps)
{
    if (TabCount() > 0 && ScrollBar1->isVisible())
        ScrollBar1->setValue(ScrollBar1->value() + steps);
}

void TForm1::FormMouseUp()
{
    PressedSlot = -1;
}

void TForm1::FormClose()
{
    if (Closed)
        return;
    Closed = true;
    for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4})
        if (timer)
            timer->stop();
    ThumbnailLoader.reset();
    auto stopAll = [](auto& workers) {
        for (auto& worker : workers) {
            if (worker->IsRunning()) {
                worker->StopRequested.Request();
                worker->WaitFinished(StopWaitLimit);
            }
            worker.reset();   // waits for the thread to end
        }
        workers.clear();
    };
    stopAll(SearchThreads);
    stopAll(VideoThreads);
    ProcessPool.Clear();

    if (!MakeUserDir()) {
        ShowMessage(this, "Cannot save session and playlist.");
        return;
    }
    SaveSession();
    WriteDefaultPlaylist();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    // Closing the main window ends the program, whatever other windows are open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::wheelEvent(QWheelEvent* event)
{
    // One result row per notch.
    WheelRemainder += event->angleDelta().y();
    const int notches = WheelRemainder / 120;
    WheelRemainder -= notches * 120;
    if (notches != 0)
        FormMouseWheel(-notches);
    event->accept();
}

bool TForm1::IsWheelTarget(QObject* watched) const
{
    if (watched == ScrollBar1)
        return true;
    for (int k = 0; k < SlotCount; ++k)
        if (watched == infoimg[size_t(k)] || (infotext[size_t(k)] && watched == infotext[size_t(k)]->viewport()))
            return true;
    return false;
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    FormMouseUp();
    QWidget::mouseReleaseEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && IsWheelTarget(watched)) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    for (int k = 0; k < SlotCount; ++k) {
        if (watched != infoimg[size_t(k)])
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            infoimg_mousedown(k, static_cast<QMouseEvent*>(event)->button());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
            infoimg_mouseup(k, mouse->button(), mouse->position().toPoint());
            return true;
        }
        return false;
    }

    // Keys reach the window first, then the focused control as usual. A key that the
    // control ignores travels up to the window again, so only its first receiver counts.
    if (event->type() == QEvent::KeyPress) {
        QWidget* first = QApplication::focusWidget();
        if (!first || first->window() != this)
            first = this;
        if (watched == first) {
            const QKeyEvent* key = static_cast<QKeyEvent*>(event);
            FormKeyDown(key->key(), key->modifiers().testFlag(Qt::ControlModifier));
        }
    }
    return false;
}
