// The main window's start-up: its state, the thumbnail loader and the four timers, the result
// slots; and the questions tests replace.

#include "app/tform1.h"

#include "browser/windows/buttontablist/tbuttontablist.h"
#include "foundation/settings.h"
#include "foundation/windows/windowhelpers.h"
#include "loading/thumbnailloader.h"
#include "playback/windows/downloadtargetdialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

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
    RemoveAbandonedKeptTemporaries();

    ProcessPool.Clear();

    CreateControls();

    tabs = std::make_unique<TButtonTabList>(this);
    tabs->SetLeft(0);
    tabs->SetTop(24);
    // The strip reports every change of the tabs (opened, closed, moved, a load started or
    // done): the session follows.
    tabs->OnChange = [this](TButtonTabList*) {
        tabsChange();
        SessionChanged();
    };
    tabs->OnCloseBtnClick = [this](TButtonTabList*) { tabsClose(); };

    SkipRelayout = false;
    NavigatingHistory = false;
    ClosingAllTabs = false;
    RevealLastTab = false;
    PressedSlot = -1;

    CreateChannelControls();

    // Loads decode their page's thumbnails before they are done. A picture the results view
    // finds missing arrives decoded on the loader's thread; it is drawn on this thread, into
    // its slot, if that slot still shows the same page.
    Loads.Thumbnails.Pictures = ThumbnailPictures;
    QPointer<TForm1> self(this);
    ThumbnailLoader = std::make_unique<TThumbnailLoader>(
        ThumbnailPictures, [self](const std::string& code, QSize size, const QImage& picture) {
            QMetaObject::invokeMethod(qApp, [self, code, size, picture] {
                if (self)
                    self->ThumbnailArrived(code, size, picture);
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

void TForm1::CreateSlots()
{
    if (infotext[0])
        return;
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
    HookSlotTexts();   // the channels' links live in the slots' texts
}

QFileDialog* TForm1::SaveDialog()
{
    // Made on first use: the dialog starts a thread that watches the file system.
    if (!SaveDialog1)
        SaveDialog1 = new TDownloadTargetDialog(this);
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

