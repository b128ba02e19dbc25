#include "lists/windows/tform10.h"

#include "foundation/displaytext.h"
#include "foundation/windows/messagebox.h"
#include "foundation/windows/utf8text.h"

#include <QPushButton>

TForm10::TForm10()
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
    ListBox1 = new TListBox(this);
    ListBox1->setGeometry(0, 40, 433, 200);
    ListBox1->OnReturn = [this] { ListBox1DblClick(); };
    // The filter matches what a row shows.
    Filter = {CheckBox1, Edit1, ListBox1,
              [this](int row) { return std::string(DisplayText(HistoryEntries.AtRow(row).Title)); }};

    connect(CheckBox1, &QCheckBox::toggled, this, &TForm10::CheckBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm10::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm10::Button3Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm10::ListBox1DblClick);

    SearchPos = 0;
    File.Load(
        [this](const std::string& bytes) {
            for (const TListEntry& entry : ParseListFile(bytes)) {
                HistoryEntries.Append(entry);
                ListBox1->insertItem(0, Utf8(DisplayText(EntryRowText(entry))));
            }
        },
        [this] { ShowMessage(this, "Cannot load history."); });
}

void TForm10::AddHistory(const std::string& title, const std::string& link, bool isVideo)
{
    const TListEntry entry{title, link, isVideo};
    const int row = HistoryEntries.Record(entry);
    if (row < 0)
        ListBox1->insertItem(0, Utf8(DisplayText(EntryRowText(entry))));
    else
        ListBox1->insertItem(0, ListBox1->takeItem(row));
    SaveHistory();
}

void TForm10::SaveHistory()
{
    if (File.Save(ListFileText(HistoryEntries.OldestFirst()), false))
        return;
    // Visits arrive in the middle of tab operations; the message waits until they are over.
    QMetaObject::invokeMethod(this, [this] { ShowMessage(this, "Cannot save history."); }, Qt::QueuedConnection);
}

void TForm10::Button3Click()
{
    HistoryEntries.Clear();
    ListBox1->clear();
    SaveHistory();
}

void TForm10::ListBox1DblClick()
{
    const int row = SelectedRow(ListBox1);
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
