#include "lists/windows/tform10.h"

#include "foundation/windows/messagebox.h"
#include "lists/listentry.h"
#include "lists/windows/listwidgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

TForm10::TForm10()
    : Writer(File.Path(), [this](bool saved) {
          if (!saved)
              ReportSaveFailed();
      })
{
    setWindowTitle("History");
    resize(433, 240);
    CheckBox1 = new QCheckBox("IN", this);
    CheckBox1->setGeometry(8, 8, 36, 21);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(56, 6, 200, 23);
    auto button = [this](const char* caption, int left, int width) {
        QPushButton* b = new QPushButton(caption, this);
        b->setGeometry(left, 8, width, 25);
        return b;
    };
    Button1 = button("<", 264, 32);
    Button2 = button(">", 304, 32);
    Button3 = button("Clear", 352, 75);
    ListBox1 = new TEntryListView(this);
    ListBox1->setGeometry(0, 40, 433, 200);
    ListBox1->OnReturn = [this] { ListBox1DblClick(); };
    Filter = {CheckBox1, Edit1, ListBox1};
    Filter.Search(&HistoryEntries);

    connect(CheckBox1, &QCheckBox::toggled, this, &TForm10::CheckBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm10::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm10::Button3Click);
    connect(ListBox1, &QAbstractItemView::doubleClicked, this, &TForm10::ListBox1DblClick);

    SearchPos = 0;
    File.Load(
        [this](std::string& bytes) {
            // The file's last entry is the newest: row 0.
            std::vector<TListEntry> entries = ParseListFile(bytes);
            HistoryEntries.Reserve(entries.size());
            for (TListEntry& entry : entries)
                HistoryEntries.Append(std::move(entry));
            Writer.StartFrom(std::move(bytes));
        },
        [this] { ShowMessage(this, "Cannot load history."); });
    ListBox1->Model()->Show(&HistoryEntries);
}

TForm10::~TForm10()
{
    Writer.Finish(TListFileWriter::CloseBound);
    delete ListBox1;   // before the entries it shows
}

void TForm10::AddHistory(const std::string& title, const std::string& link, bool isVideo)
{
    const TListEntry entry{title, link, isVideo};
    const int row = HistoryEntries.RowOf(entry);
    if (row < 0) {
        ListBox1->Model()->InsertRow(0, [&] { HistoryEntries.Record(entry); });
        SaveHistory(TListChange::Appended(entry));
        return;
    }
    // Moved, not changed: its row text stays, and the file moves it to its end.
    const size_t at = HistoryEntries.OldestFirstIndex(row);
    ListBox1->Model()->MoveRow(row, 0, [&] { HistoryEntries.Record(entry); });
    SaveHistory(TListChange::MovedToEnd(at));
}

void TForm10::SaveHistory(TListChange change)
{
    // The history makes no directory. What can be told at once is told at once; the rest
    // when the writer has tried.
    const bool canSave = File.CanSave(false);
    Writer.Hand(std::move(change), canSave);
    if (!canSave)
        ReportSaveFailed();
}

void TForm10::ReportSaveFailed()
{
    // Visits arrive in the middle of tab operations; the message waits until they are over.
    // Also called on the writer's thread: this only posts.
    QMetaObject::invokeMethod(this, [this] { ShowMessage(this, "Cannot save history."); }, Qt::QueuedConnection);
}

void TForm10::Button3Click()
{
    ListBox1->Model()->Reset([this] { HistoryEntries.Clear(); });
    SaveHistory(TListChange::Cleared());
}

void TForm10::ListBox1DblClick()
{
    const int row = ListBox1->SelectedRow();
    if (HistoryEntries.IsEmpty() || !HistoryEntries.HasRow(row))
        return;
    emit EntryChosen(HistoryEntries.AtRow(row));
}

void TForm10::FormResize()
{
    FillWindowBelowTop(ListBox1);
}

void TForm10::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
