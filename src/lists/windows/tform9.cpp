/*
 * Keeps PlaylistItems and the rows of ListBox1 in step: a row number is also the index of its
 * item, so edits change both and then call PlaylistChanged, which lets the default file follow.
 * Clicking a row copies its item into the title and code boxes, and Store writes the boxes back.
 * Playing turns items into watch URLs and hands them to one command run by PlaylistPlayer. Nothing
 * waits for that command: Timer1 polls it, and the enabled state of Button6 serves as the record
 * that something was started.
 */
#include "lists/windows/tform9.h"

#include "foundation/displaytext.h"
#include "foundation/windows/messagebox.h"
#include "foundation/windows/utf8text.h"
#include "foundation/windows/windowhelpers.h"
#include "foundation/settings.h"
#include "foundation/wholefiles.h"
#include "lists/orderedlist.h"
#include "playback/startcommand.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TForm9::TForm9()
{
    setWindowTitle("Custom playlist");
    resize(588, 240);
    auto button = [this](const char* caption, const char* hint, int left, int top, int width) {
        QPushButton* b = new QPushButton(caption, this);
        b->setGeometry(left, top, width, 25);
        if (*hint)
            b->setToolTip(hint);
        return b;
    };
    Button1 = button("Add", "", 8, 8, 54);
    Button2 = button("Store", "", 64, 8, 54);
    Button3 = button("Delete", "", 120, 8, 54);
    Button9 = button("Up", "", 184, 8, 40);
    Button10 = button("Down", "", 224, 8, 40);
    Button4 = button(">", "Play", 272, 8, 35);
    Button5 = button(">A", "Play all videos", 310, 8, 35);
    Button12 = button(">IA", "Play all videos, from this video", 348, 8, 35);
    Button6 = button("S", "Stop", 386, 8, 35);
    // Nothing plays yet. Timer1Timer reads this state as its "playing" flag, so it has to agree
    // with the three play buttons, which start enabled.
    Button6->setEnabled(false);
    Button11 = button("Clear", "", 440, 8, 46);
    Button7 = button("Load", "", 488, 8, 48);
    Button8 = button("Save", "", 536, 8, 48);
    Label1 = new QLabel("Title:", this);
    Label1->move(8, 48);
    title = new QLineEdit(this);
    title->setGeometry(64, 40, 300, 23);
    Label2 = new QLabel("Code:", this);
    Label2->move(8, 72);
    code = new QLineEdit(this);
    code->setGeometry(64, 64, 300, 23);
    CheckBox1 = new QCheckBox("IN", this);
    CheckBox1->setGeometry(376, 42, 40, 21);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(424, 40, 160, 23);
    Button13 = button("<", "", 522, 72, 27);
    Button14 = button(">", "", 557, 72, 27);
    ListBox1 = new TListBox(this);
    ListBox1->setGeometry(0, 103, 588, 136);
    // Qt's itemClicked signal comes from the mouse only, so the keyboard reaches the same two
    // handlers through these hooks.
    ListBox1->OnReturn = [this] { ListBox1DblClick(); };
    ListBox1->OnKeyboardMove = [this] { ListBox1Click(); };
    // The filter matches what a row shows.
    Filter = {CheckBox1, Edit1, ListBox1,
              [this](int row) { return std::string(DisplayText(PlaylistItems[size_t(row)].Title)); }};

    connect(Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm9::Button3Click);
    connect(Button9, &QPushButton::clicked, this, &TForm9::Button9Click);
    connect(Button10, &QPushButton::clicked, this, &TForm9::Button10Click);
    connect(Button4, &QPushButton::clicked, this, &TForm9::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm9::Button5Click);
    connect(Button12, &QPushButton::clicked, this, &TForm9::Button12Click);
    connect(Button6, &QPushButton::clicked, this, &TForm9::Button6Click);
    connect(Button11, &QPushButton::clicked, this, &TForm9::Button11Click);
    connect(Button7, &QPushButton::clicked, this, &TForm9::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TForm9::Button8Click);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm9::CheckBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm9::Edit1Change);
    connect(Button13, &QPushButton::clicked, this, &TForm9::Button13Click);
    connect(Button14, &QPushButton::clicked, this, &TForm9::Button14Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TForm9::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm9::ListBox1DblClick);

    // The dialog is created at the first call and kept for later ones; as a child of the window it
    // is deleted with it.
    AskPlaylistToLoad = [this] {
        if (!OpenDialog1) {
            OpenDialog1 = new QFileDialog(this);
            OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
            OpenDialog1->setFileMode(QFileDialog::ExistingFile);
        }
        return ChosenFile(OpenDialog1);
    };
    AskPlaylistToSave = [this] {
        if (!SaveDialog1) {
            SaveDialog1 = new QFileDialog(this);
            SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
            SaveDialog1->setFileMode(QFileDialog::AnyFile);
            SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
        }
        return ChosenFile(SaveDialog1);
    };

    // Has to exist before Timer1 starts, since Timer1Timer uses the pointer without a check.
    PlaylistPlayer = std::make_unique<TGroupProcess>();
    SearchPos = -1;
    File.Load(
        [this](const std::string& bytes) {
            // The items are shown without PlaylistChanged: they came from the default file, so
            // there is nothing to write back. A text that does not parse leaves the list empty.
            if (auto items = ParsePlaylistFile(bytes)) {
                PlaylistItems = std::move(*items);
                ShowItems();
            } else {
                ShowMessage(this, "Not a QUBO playlist.");
            }
        },
        [this] { ShowMessage(this, "Cannot open default playlist."); });

    Timer1 = new QTimer(this);
    // Ten checks a second, so the play buttons return about a tenth of a second after the player
    // has ended.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm9::Timer1Timer);
    Timer1->start();
}

TForm9::~TForm9()
{
    // The player's group ends with the program (PlaylistPlayer's destructor waits for it),
    // as the main window's players do.
    Timer1->stop();
}

// Rebuilds the rows from PlaylistItems, which also drops the selection. It does not report a
// change; that is left to the caller, as Load does and the constructor does not.
void TForm9::ShowItems()
{
    ListBox1->clear();
    for (const TPlaylistItem& item : PlaylistItems)
        ListBox1->addItem(Utf8(DisplayText(item.Title)));
}

void TForm9::AddItem(const TPlaylistItem& item)
{
    // The item goes in before its row, so that the row's index is valid in PlaylistItems as soon
    // as the row exists.
    PlaylistItems.push_back(item);
    ListBox1->addItem(Utf8(DisplayText(item.Title)));
    PlaylistChanged();
}

void TForm9::AddItemFromPage(const TPlaylistItem& item)
{
    // Has to be worked out before AddItem, after which back() would be the new item itself. Just
    // the last item is compared: with A, B in the list, adding B counts as again, adding A does
    // not. The item is appended in both cases.
    const bool again = !PlaylistItems.empty() && PlaylistItems.back().Code == item.Code
                       && PlaylistItems.back().Title == item.Title;
    AddItem(item);
    // The file is written shortly after a change.
    emit ItemAddedFromPage(again ? TAddOutcome::AddedAgain : TAddOutcome::Added);
}

bool TForm9::SavePlaylistFile(const std::string& path) const
{
    // The user's own file: written in place, so its mode and links stay.
    return WriteFileInPlace(path, PlaylistFileText(PlaylistItems));
}

bool TForm9::SaveDefaultPlaylist() const
{
    return File.Save(PlaylistFileText(PlaylistItems), false);
}

void TForm9::SaveDefaultPlaylistAtClose()
{
    PlaylistSave.Stop();
    if (!SaveDefaultPlaylist())
        ShowMessage(this, "Cannot save playlist.");
}

void TForm9::ListBox1Click()
{
    // A negative row means no selection; the comparison with the size keeps the index inside the
    // vector.
    const int row = SelectedRow(ListBox1);
    if (row < 0 || size_t(row) >= PlaylistItems.size())
        return;
    // The boxes receive the display form, which may be shorter than the item. Button2Click relies
    // on exactly this form to tell whether a box was edited.
    title->setText(Utf8(DisplayText(PlaylistItems[size_t(row)].Title)));
    code->setText(Utf8(DisplayText(PlaylistItems[size_t(row)].Code)));
}

void TForm9::ListBox1DblClick()
{
    const int row = SelectedRow(ListBox1);
    if (row < 0 || size_t(row) >= PlaylistItems.size())
        return;
    // Title and code come from the item, not from the boxes, so edits that were not stored have no
    // effect here.
    emit EntryChosen({PlaylistItems[size_t(row)].Title, PlaylistItems[size_t(row)].Code, true});
}

void TForm9::Button1Click()
{
    // TPlaylistItem takes the code first and the title second, the reverse of how the boxes stand
    // in the window. The selection plays no part: the new item goes to the end.
    AddItem({code->text().toStdString(), title->text().toStdString()});
}

void TForm9::Button2Click()
{
    const int row = SelectedRow(ListBox1);
    if (row < 0 || size_t(row) >= PlaylistItems.size())
        return;
    // A box left as it was filled keeps the item's whole text, which it shows cut.
    const auto stored = [](const QLineEdit* box, const std::string& before) {
        std::string text = box->text().toStdString();
        // If only the code was edited, the title box still equals the display form of the old
        // title, so the full old title is returned and not the shortened one.
        return text == DisplayText(before) ? before : text;
    };
    TPlaylistItem& item = PlaylistItems[size_t(row)];
    // Both calls read the old item, and both finish before the assignment replaces it.
    item = {stored(code, item.Code), stored(title, item.Title)};
    ListBox1->item(row)->setText(Utf8(DisplayText(item.Title)));
    PlaylistChanged();
}

void TForm9::Button3Click()
{
    const int row = SelectedRow(ListBox1);
    // A refused row, such as when nothing is selected, ends here before the list box is touched,
    // so the two stay in step.
    if (!RemoveItem(PlaylistItems, row))
        return;
    // takeItem detaches the row and passes its ownership to the caller, hence the delete.
    delete ListBox1->takeItem(row);
    // count() is read after the removal, so the new selection is chosen among the rows that are
    // left.
    SelectRow(ListBox1, SelectionAfterDelete(row, ListBox1->count()));
    PlaylistChanged();
}

void TForm9::MoveSelected(int step)
{
    // A move that did not take place, such as Up on the first row, schedules no write.
    if (MoveSelectedRow(ListBox1, PlaylistItems, step))
        PlaylistChanged();
}

void TForm9::Button11Click()
{
    // Empties both sides at once without asking; the default file then follows with an empty
    // playlist. The title and code boxes keep their text.
    PlaylistItems.clear();
    ListBox1->clear();
    PlaylistChanged();
}

void TForm9::Play(const std::vector<std::string>& urls)
{
    // The command is read from the settings at each start, so a changed command applies from the
    // next play on.
    StartCommand(*PlaylistPlayer, CurrentSettings().CMD, urls, {}, {},
                 [this] { ShowMessage(this, "Could not start external player."); });
    // Also after a failed start: the watch brings the buttons back at its next tick.
    SetPlaying(true);
}

// The three play buttons and Stop are always opposite, which prevents a second start from here
// while the player is running.
void TForm9::SetPlaying(bool playing)
{
    Button4->setEnabled(!playing);
    Button5->setEnabled(!playing);
    Button12->setEnabled(!playing);
    Button6->setEnabled(playing);
}

void TForm9::Button4Click()
{
    const int row = SelectedRow(ListBox1);
    if (row < 0 || size_t(row) >= PlaylistItems.size())
        return;
    Play(PlaylistWatchURLs({PlaylistItems[size_t(row)]}));
}

void TForm9::Button5Click()
{
    if (PlaylistItems.empty())
        return;
    Play(PlaylistWatchURLs(PlaylistItems));
}

void TForm9::Button12Click()
{
    const int row = SelectedRow(ListBox1);
    if (PlaylistItems.empty() || row < 0 || size_t(row) >= PlaylistItems.size())
        return;
    Play(PlaylistWatchURLs(PlaylistItems, row));
}

void TForm9::Button6Click()
{
    // Without waiting: the watch brings the buttons back once the player's group has gone.
    PlaylistPlayer->Terminate();
}

void TForm9::Timer1Timer()
{
    // While the player runs there is nothing to do. Afterwards the buttons are switched once, and
    // later ticks find Button6 disabled and change nothing.
    if (PlaylistPlayer->IsRunning())
        return;
    if (Button6->isEnabled())
        SetPlaying(false);
}

void TForm9::Button8Click()
{
    if (PlaylistItems.empty())
        return;
    // The function is tested first because calling an empty std::function throws. An empty path,
    // from a cancelled dialog, ends the save silently.
    const std::string path = AskPlaylistToSave ? AskPlaylistToSave() : std::string();
    if (path.empty())
        return;
    if (!SavePlaylistFile(path))
        ShowMessage(this, "Cannot write file.");
}

void TForm9::Button7Click()
{
    const std::string path = AskPlaylistToLoad ? AskPlaylistToLoad() : std::string();
    if (path.empty())
        return;
    // The file is read and parsed completely before PlaylistItems is replaced, so an unreadable or
    // foreign file leaves the current playlist as it was.
    const TFileRead file = ReadWholeFile(path);
    if (!file.Read()) {
        ShowMessage(this, "Cannot open file.");
        return;
    }
    auto items = ParsePlaylistFile(file.Bytes);
    if (!items) {
        ShowMessage(this, "Not a QUBO playlist.");
        return;
    }
    PlaylistItems = std::move(*items);
    ShowItems();
    // The loaded list becomes the default playlist as well, so it is scheduled for writing like an
    // edit.
    PlaylistChanged();
}

void TForm9::FormResize()
{
    FillWindowBelowTop(ListBox1);
}

void TForm9::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
