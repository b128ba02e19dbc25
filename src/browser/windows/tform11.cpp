#include "browser/windows/tform11.h"

#include "foundation/displaytext.h"
#include "foundation/windows/utf8text.h"
#include "foundation/windows/windowhelpers.h"

#include <QPushButton>

TForm11::TForm11()
{
    setWindowTitle("Closed tabs");
    setGeometry(268, 207, 343, 240);
    CheckBox1 = new QCheckBox("IN", this);
    CheckBox1->setGeometry(8, 8, 40, 21);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(56, 6, 200, 23);
    Button1 = new QPushButton("<", this);
    Button1->setGeometry(264, 4, 32, 25);
    Button2 = new QPushButton(">", this);
    Button2->setGeometry(304, 4, 32, 25);
    ListBox1 = new TListBox(this);
    ListBox1->setGeometry(0, 40, 347, 200);
    ListBox1->OnReturn = [this] { ListBox1DblClick(); };
    // The filter matches what a row shows.
    Filter = {CheckBox1, Edit1, ListBox1,
              [this](int row) { return std::string(DisplayText(ClosedTabs.AtRow(row).Title)); }};

    connect(CheckBox1, &QCheckBox::toggled, this, &TForm11::CheckBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm11::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm11::ListBox1DblClick);

    ClosedTabs.Clear();
}

void TForm11::AddClosedTab(const TListEntry& entry)
{
    if (entry.Title.empty() || entry.Link.empty())
        return;   // a blank tab, or a page without a title
    const int row = ClosedTabs.Record(entry);
    if (row < 0)
        ListBox1->insertItem(0, Utf8(DisplayText(EntryRowText(entry))));
    else
        ListBox1->insertItem(0, ListBox1->takeItem(row));
}

void TForm11::ReopenClosedTab(int row)
{
    if (ClosedTabs.IsEmpty() || !ClosedTabs.HasRow(row))
        return;
    const TListEntry entry = ClosedTabs.AtRow(row);
    emit EntryChosen(entry);
    // Found again by its value: the rows are not trusted to be where they were before the
    // new tab opened.
    const int shownAt = ClosedTabs.Remove(entry);
    if (shownAt >= 0)
        delete ListBox1->takeItem(shownAt);
}

void TForm11::ListBox1DblClick()
{
    const int row = SelectedRow(ListBox1);
    if (ClosedTabs.IsEmpty() || row < 0)
        return;
    ReopenClosedTab(row);
    ShowAndRaise(this);
}

void TForm11::FormResize()
{
    FillWindowBelowTop(ListBox1);
}

void TForm11::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
