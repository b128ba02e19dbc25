#include "app/windows.h"

#include "app/tform1.h"
#include "browser/windows/tform11.h"
#include "dialogs/windows/tform2.h"
#include "dialogs/windows/tform6.h"
#include "dialogs/windows/tform7.h"
#include "dialogs/windows/tform8.h"
#include "foundation/settings.h"
#include "foundation/windows/tform3.h"
#include "foundation/windows/windowhelpers.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform12.h"
#include "lists/windows/tform4.h"
#include "lists/windows/tform5.h"
#include "lists/windows/tform9.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include <functional>
#include <utility>

namespace {

// Runs `then` once from the event loop, after `window` was first painted (not at all should
// the window go first): for what the first window need not wait for.
void AfterFirstPaint(QWidget* window, std::function<void()> then)
{
    class TFirstPaint final : public QObject {
    public:
        TFirstPaint(QWidget* window, std::function<void()> then) : QObject(window), Then(std::move(then)) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && Then) {
                QMetaObject::invokeMethod(parent(), std::exchange(Then, {}), Qt::QueuedConnection);
                deleteLater();
            }
            return false;
        }

    private:
        std::function<void()> Then;
    };
    window->installEventFilter(new TFirstPaint(window, std::move(then)));
}

} // namespace

QIcon ProgramIcon()
{
    Q_INIT_RESOURCE(qubo);   // the resources live in a static library
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/qubo-%1.png").arg(size), QSize(size, size));
    return icon;
}

TWindows::TWindows()
{
    Form1 = new TForm1;
    // The loads the main window starts as it shows (the session's tabs) need the settings and
    // may at once hand over a visit or fill the results view's windows: those exist before
    // the first show. The others, which only the user's actions reach, and the main window's
    // result slots follow once it has been drawn: it need not wait for them, nor for
    // polishing their controls.
    ReadAndPublishSettings();
    Form2 = new TForm2;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form10 = new TForm10;
    ConnectResultsWindows();
    AfterFirstPaint(Form1, [this] { CreateRemaining(); });
}

void TWindows::CreateRemaining()
{
    if (Form3)
        return;
    Form1->CreateSlots();
    Form3 = new TForm3;      // loads the settings into its controls
    Form4 = new TForm4;
    Form7 = new TForm7;
    Form8 = new TForm8;
    Form9 = new TForm9;
    Form11 = new TForm11;
    Form12 = new TForm12(Subscriptions);
    Connect();
    // Every window carries the icon: reading its pictures loads the image format plugins, and
    // the window system takes it in all its sizes.
    QGuiApplication::setWindowIcon(ProgramIcon());
}

TWindows::~TWindows()
{
    Form1->FormClose();   // workers and processes end before the other windows go
    delete Form12;
    delete Form11;
    delete Form10;
    delete Form9;
    delete Form8;
    delete Form7;
    delete Form6;
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
}

void TWindows::ConnectResultsWindows()
{
    TForm1* main = Form1;
    QObject::connect(main, &TForm1::VisitCompleted, Form10, &TForm10::AddVisit);
    QObject::connect(main, &TForm1::DescriptionChanged, Form2, &TForm2::ShowDescription);
    QObject::connect(main, &TForm1::ListChanged, Form5, &TForm5::FillListWindow);
    QObject::connect(main, &TForm1::ListPositionChanged, Form5, &TForm5::SelectLine);
    QObject::connect(main, &TForm1::DownloadLogChanged, Form6, &TForm6::ShowLog);
    // A What's new tab of the session may load before the window was drawn: the list is read
    // with the Subscriptions window.
    main->SubscribedChannels = [this] {
        CreateRemaining();
        return Subscriptions.Entries;
    };
    // A close before the window was drawn still writes the default playlist.
    QObject::connect(main, &TForm1::DefaultPlaylistDue, main, [this] {
        CreateRemaining();
        Form9->SaveDefaultPlaylistAtClose();
    });
}

void TWindows::Connect()
{
    TForm1* main = Form1;

    // Every other window opens over the main window the first time, however it is shown (a
    // button, a download starting, the Prefs window bringing it back), and where the user
    // left it afterwards.
    for (QWidget* window : std::initializer_list<QWidget*>{Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form9,
                                                           Form10, Form11, Form12})
        PlaceOverOnFirstShow(window, main);

    // Buttons that only open a window show it and bring it to the front.
    const std::pair<QPushButton*, QWidget*> opens[] = {
        {main->Button11, Form3}, {main->Button16, Form4}, {main->Button20, Form5},
        {main->Button24, Form7}, {main->Button27, Form8}, {main->Button30, Form9},
        {main->Button32, Form10}, {main->Button33, Form11}, {main->Button10, Form2}};
    for (const auto& [button, window] : opens)
        QObject::connect(button, &QPushButton::clicked, window, [window = window] { ShowAndRaise(window); });

    // What the main window tells the others (the results view's windows are connected already).
    QObject::connect(main, &TForm1::TabClosed, Form11, &TForm11::AddClosedTab);
    QObject::connect(main, &TForm1::ReopenClosedTabRequested, Form11, [this] { Form11->ReopenClosedTab(0); });
    QObject::connect(main, &TForm1::BookmarkAdded, Form4, &TForm4::AddBookmark);
    QObject::connect(Form4, &TForm4::BookmarkAdded, main, &TForm1::ShowBookmarkOutcome);
    QObject::connect(main, &TForm1::PlaylistItemAdded, Form9, &TForm9::AddItemFromPage);
    QObject::connect(Form9, &TForm9::ItemAddedFromPage, main, &TForm1::ShowPlaylistOutcome);
    QObject::connect(main, &TForm1::DownloadOutput, Form6, &TForm6::AddChunk);
    QObject::connect(main, &TForm1::DownloadProgressChanged, Form6, &TForm6::ShowProgress);
    QObject::connect(main, &TForm1::DownloadStarted, Form6, [this] {
        Form6->ShowLog({});
        ShowAndRaise(Form6);
    });

    // What the other windows ask of the main window.
    QObject::connect(Form4, &TForm4::EntryChosen, main, &TForm1::OpenEntry);
    QObject::connect(Form10, &TForm10::EntryChosen, main, &TForm1::OpenEntry);
    QObject::connect(Form11, &TForm11::EntryChosen, main, &TForm1::OpenEntry);
    QObject::connect(Form9, &TForm9::EntryChosen, main, &TForm1::OpenEntry);
    QObject::connect(Form8, &TForm8::LinkChosen, main, &TForm1::OpenEntry);
    QObject::connect(Form5, &TForm5::MemberChosen, main, &TForm1::OpenListMember);

    // Subscriptions: S+ of the main window goes to the Subscriptions window, which says what
    // became of it and opens channels and What's new; a What's new load reads the list.
    QObject::connect(main->SubscriptionsButton, &QPushButton::clicked, Form12, [this] { ShowAndRaise(Form12); });
    QObject::connect(main, &TForm1::SubscribeRequested, Form12, &TForm12::Subscribe);
    QObject::connect(Form12, &TForm12::Subscribed, main, &TForm1::ShowSubscribeOutcome);
    QObject::connect(Form12, &TForm12::EntryChosen, main, &TForm1::OpenEntry);
    QObject::connect(Form12, &TForm12::WhatsNewRequested, main, &TForm1::OpenWhatsNew);

    // The Prefs window hides these while it is open and brings them back.
    Form3->SetMainWindow(main);
    for (QWidget* window : std::initializer_list<QWidget*>{Form4, Form5, Form8, Form9, Form10, Form11, Form12})
        Form3->RegisterRestorableWindow(window);
    // Control+Q closes QUBO from whichever of its windows has the focus, as the main window's
    // close does.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), main);
    quit->setContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QShortcut::activated, main, &QWidget::close);
    // Escape closes (hides) the small windows, as users expect of them; the main window and
    // the Prefs window, whose closing means more, keep it for their controls.
    for (QWidget* window : std::initializer_list<QWidget*>{Form2, Form4, Form5, Form6, Form7, Form8, Form9, Form10,
                                                           Form11, Form12}) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    }
}
