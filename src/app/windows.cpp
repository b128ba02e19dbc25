#include "app/windows.h"

#include "app/tform1.h"
#include "browser/windows/tform11.h"
#include "dialogs/windows/tform2.h"
#include "dialogs/windows/tform6.h"
#include "dialogs/windows/tform7.h"
#include "dialogs/windows/tform8.h"
#include "foundation/windows/tform3.h"
#include "foundation/windows/windowhelpers.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform12.h"
#include "lists/windows/tform4.h"
#include "lists/windows/tform5.h"
#include "lists/windows/tform9.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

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
    QGuiApplication::setWindowIcon(ProgramIcon());   // every window carries it
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;      // loads the settings
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form7 = new TForm7;
    Form8 = new TForm8;
    Form9 = new TForm9;
    Form10 = new TForm10;
    Form11 = new TForm11;
    Form12 = new TForm12(Subscriptions);
    Connect();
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

    // What the main window tells the others.
    QObject::connect(main, &TForm1::VisitCompleted, Form10, &TForm10::AddVisit);
    QObject::connect(main, &TForm1::TabClosed, Form11, &TForm11::AddClosedTab);
    QObject::connect(main, &TForm1::ReopenClosedTabRequested, Form11, [this] { Form11->ReopenClosedTab(0); });
    QObject::connect(main, &TForm1::BookmarkAdded, Form4, &TForm4::AddBookmark);
    QObject::connect(Form4, &TForm4::BookmarkAdded, main, &TForm1::ShowBookmarkOutcome);
    QObject::connect(main, &TForm1::PlaylistItemAdded, Form9, &TForm9::AddItemFromPage);
    QObject::connect(Form9, &TForm9::ItemAddedFromPage, main, &TForm1::ShowPlaylistOutcome);
    QObject::connect(main, &TForm1::DescriptionChanged, Form2, &TForm2::ShowDescription);
    QObject::connect(main, &TForm1::ListChanged, Form5, &TForm5::FillListWindow);
    QObject::connect(main, &TForm1::ListPositionChanged, Form5, &TForm5::SelectLine);
    QObject::connect(main, &TForm1::DownloadLogChanged, Form6, &TForm6::ShowLog);
    QObject::connect(main, &TForm1::DownloadOutput, Form6, &TForm6::AddChunk);
    QObject::connect(main, &TForm1::DownloadProgressChanged, Form6, &TForm6::ShowProgress);
    QObject::connect(main, &TForm1::DownloadStarted, Form6, [this] {
        Form6->ShowLog({});
        ShowAndRaise(Form6);
    });
    QObject::connect(main, &TForm1::DefaultPlaylistDue, Form9, &TForm9::SaveDefaultPlaylistAtClose);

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
    main->SubscribedChannels = [this] { return Subscriptions.Entries; };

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
