/*
 * Lays out an ordered list with its buttons and filter row, and turns clicks into changes of the
 * entries. A derived window calls ShowEntries once its entries are loaded; the handlers that
 * change or open entries need that, since Rows is empty before. Each change first alters Rows
 * inside a call of the view's model, then goes to the derived window's Save as a TListChange that
 * says what was done. The view and the filter read the same Rows object.
 */
#include "lists/windows/orderedlistwindow.h"

#include "lists/orderedlist.h"
#include "lists/windows/listwidgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

TOrderedListWindow::TOrderedListWindow(const QString& caption, int width, int height)
{
    setWindowTitle(caption);
    resize(width, height);
    auto button = [this](const char* text, int left, int buttonWidth) {
        QPushButton* b = new QPushButton(text, this);
        b->setGeometry(left, 8, buttonWidth, 23);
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
    ListBox1 = new TEntryListView(this);
    ListBox1->setGeometry(0, 48, width, height - 48);
    ListBox1->OnReturn = [this] { ListBox1DblClick(); };
    Filter = {CheckBox1, Edit1, ListBox1};

    connect(Button1, &QPushButton::clicked, this, &TOrderedListWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOrderedListWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TOrderedListWindow::Button3Click);
    connect(CheckBox1, &QCheckBox::toggled, this, &TOrderedListWindow::CheckBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TOrderedListWindow::Edit1Change);
    connect(Button4, &QPushButton::clicked, this, &TOrderedListWindow::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TOrderedListWindow::Button5Click);
    // The signal's index is dropped: the handler reads the selected row, so Return can share it.
    connect(ListBox1, &QAbstractItemView::doubleClicked, this, &TOrderedListWindow::ListBox1DblClick);
}

TOrderedListWindow::~TOrderedListWindow()
{
    // QWidget's destructor would delete this child only after the member Rows, which the model
    // points at, is gone.
    delete ListBox1;   // it reads the rows
}

void TOrderedListWindow::ShowEntries(std::vector<TListEntry>& entries)
{
    Rows.emplace(entries);
    // The model and the filter keep this address inside the optional, so Rows must stay filled
    // while they are in use.
    ListBox1->Model()->Show(&*Rows);
    Filter.Search(&*Rows);
}

bool TOrderedListWindow::AppendEntry(const TListEntry& entry)
{
    // The count before the append is the new entry's row: with 3 entries, row 3.
    const int row = Rows->Count();
    ListBox1->Model()->InsertRow(row, [&] { Rows->Append(entry); });
    // The entry and its row stay in the list even when Save returns false.
    return Save(TListChange::Appended(entry));
}

void TOrderedListWindow::Button1Click()
{
    const int row = ListBox1->SelectedRow();
    if (!Rows->HasRow(row))
        return;
    ListBox1->Model()->RemoveRow(row, [&] { Rows->Remove(row); });
    // Count is taken after the removal here, while Save below gets the row number from before it.
    ListBox1->setCurrentRow(SelectionAfterDelete(row, Rows->Count()));
    Save(TListChange::Removed(size_t(row)));
}

void TOrderedListWindow::MoveSelected(int step)
{
    const int c = ListBox1->SelectedRow();
    // "Up" on the first row or "Down" on the last gives a negative target, and nothing is changed
    // or saved.
    const int d = MoveTarget(c, step, Rows->Count());
    if (d < 0)
        return;
    // Neighbours: moving row c to d changes the places of the two rows.
    ListBox1->Model()->MoveRow(c, d, [&] { Rows->Swap(c, d); });
    ListBox1->setCurrentRow(d);
    Save(TListChange::Swapped(size_t(c), size_t(d)));
}

void TOrderedListWindow::ListBox1DblClick()
{
    const int row = ListBox1->SelectedRow();
    if (!Rows->HasRow(row))
        return;
    emit EntryChosen(Rows->AtRow(row));
}

void TOrderedListWindow::FormResize()
{
    FillWindowBelowTop(ListBox1);
}

void TOrderedListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
