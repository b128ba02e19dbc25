#include "lists/windows/tform4.h"

#include "foundation/displaytext.h"
#include "foundation/windows/messagebox.h"
#include "foundation/windows/utf8text.h"
#include "lists/orderedlist.h"

#include <QPushButton>

TForm4::TForm4()
{
    setWindowTitle("Bookmarks");
    resize(389, 262);
    auto button = [this](const char* caption, int left, int width) {
        QPushButton* b = new QPushButton(caption, this);
        b->setGeometry(left, 8, width, 23);
        return b;
    };
    Button1 = button("Delete", 8, 56);
    Button2 = button("Up", 72, 40);
    Button3 = button("Down", 112, 40);
    CheckBox1 = new QCheckBox("IN", this);
    CheckBox1->setGeometry(160, 10, 36, 21);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(200, 8, 112, 23);
    Button4 = button("<", 320, 27);
    Button5 = button(">", 352, 27);
    ListBox1 = new TListBox(this);
    ListBox1->setGeometry(0, 48, 389, 214);
    ListBox1->OnReturn = [this] { ListBox1DblClick(); };
    // The filter matches what a row shows.
    Filter = {CheckBox1, Edit1, ListBox1,
              [this](int row) { return std::string(DisplayText(BookmarkEntries[size_t(row)].Title)); }};

    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm4::Button3Click);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm4::CheckBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm4::Edit1Change);
    connect(Button4, &QPushButton::clicked, this, &TForm4::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm4::Button5Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm4::ListBox1DblClick);

    SearchPos = -1;
    File.Load(
        [this](const std::string& bytes) {
            BookmarkEntries = ParseListFile(bytes);
            for (const TListEntry& entry : BookmarkEntries)
                ListBox1->addItem(Utf8(DisplayText(EntryRowText(entry))));
        },
        [this] { ShowMessage(this, "Cannot open bookmarks file."); });
}

void TForm4::SaveBookmarks()
{
    if (!File.Save(ListFileText(BookmarkEntries), true))
        ShowMessage(this, "Could not save bookmarks.");
}

void TForm4::AddBookmark(const TListEntry& entry)
{
    BookmarkEntries.push_back(entry);
    SaveBookmarks();
    ListBox1->addItem(Utf8(DisplayText(EntryRowText(entry))));
}

void TForm4::Button1Click()
{
    const int row = SelectedRow(ListBox1);
    if (!RemoveItem(BookmarkEntries, row))
        return;
    delete ListBox1->takeItem(row);
    SelectRow(ListBox1, SelectionAfterDelete(row, ListBox1->count()));
    SaveBookmarks();
}

void TForm4::MoveSelected(int step)
{
    if (MoveSelectedRow(ListBox1, BookmarkEntries, step))
        SaveBookmarks();
}

void TForm4::ListBox1DblClick()
{
    const int row = SelectedRow(ListBox1);
    if (row < 0 || size_t(row) >= BookmarkEntries.size())
        return;
    emit EntryChosen(BookmarkEntries[size_t(row)]);
}

void TForm4::FormResize()
{
    FillWindowBelowTop(ListBox1);
}

void TForm4::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
