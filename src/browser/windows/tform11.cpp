/*
 * Keeps the closed-tab records and the list view that shows them in step: AddClosedTab and
 * ReopenClosedTab change ClosedTabs inside a callback handed to the view's model, along with the
 * row affected. Double click and Return both go through ListBox1DblClick to ReopenClosedTab, which
 * announces the entry by EntryChosen before forgetting it. The check box, edit and two buttons
 * only drive Filter.
 */
#include "browser/windows/tform11.h"

#include "foundation/windows/windowhelpers.h"
#include "lists/windows/listwidgets.h"

#include <QCheckBox>
#include <QLineEdit>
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
    ListBox1 = new TEntryListView(this);
    ListBox1->setGeometry(0, 40, 347, 200);
    ListBox1->OnReturn = [this] { ListBox1DblClick(); };
    // Filter receives the control pointers by value, so the three controls must already exist
    // here.
    Filter = {CheckBox1, Edit1, ListBox1};
    Filter.Search(&ClosedTabs);

    connect(CheckBox1, &QCheckBox::toggled, this, &TForm11::CheckBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm11::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
    connect(ListBox1, &QAbstractItemView::doubleClicked, this, &TForm11::ListBox1DblClick);

    ClosedTabs.Clear();
    ListBox1->Model()->Show(&ClosedTabs);
}

TForm11::~TForm11()
{
    // Members are destroyed before QWidget deletes its children, so a view left to QWidget would
    // outlive ClosedTabs.
    delete ListBox1;   // before the entries it shows
}

void TForm11::AddClosedTab(const TListEntry& entry)
{
    if (entry.Title.empty() || entry.Link.empty())
        return;   // a blank tab, or a page without a title
    // An equal entry is moved, not added twice: one at row 3 goes to row 0, and rows 0 to 2 each
    // shift down by one.
    const int row = ClosedTabs.RowOf(entry);
    if (row < 0)
        ListBox1->Model()->InsertRow(0, [&] { ClosedTabs.Record(entry); });
    else
        ListBox1->Model()->MoveRow(row, 0, [&] { ClosedTabs.Record(entry); });
}

void TForm11::ReopenClosedTab(int row)
{
    if (ClosedTabs.IsEmpty() || !ClosedTabs.HasRow(row))
        return;
    // A copy, since slots run by the emit may change ClosedTabs before the entry is looked up
    // again.
    const TListEntry entry = ClosedTabs.AtRow(row);
    emit EntryChosen(entry);
    // Found again by its value: the rows are not trusted to be where they were before the
    // new tab opened.
    const int shownAt = ClosedTabs.RowOf(entry);
    if (shownAt >= 0)
        ListBox1->Model()->RemoveRow(shownAt, [&] { ClosedTabs.Remove(entry); });
}

void TForm11::ListBox1DblClick()
{
    const int row = ListBox1->SelectedRow();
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
