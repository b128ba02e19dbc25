/*
 * Shows kept entries through a model that holds only a pointer to them and makes a row's text when
 * the view asks for it. Whoever changes the entries does so in a callback given to InsertRow,
 * RemoveRow, MoveRow or Reset, so that the view is told before and after the change. The filter
 * row wraps the entries and the view in a short-lived adapter and hands that to the list filter.
 */
#include "lists/windows/entrylistview.h"

#include "foundation/displaytext.h"
#include "foundation/windows/utf8text.h"
#include "lists/listentry.h"
#include "lists/windows/listwidgets.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

void TEntryListModel::Show(const TEntryRows* rows)
{
    beginResetModel();
    Rows = rows;
    endResetModel();
}

int TEntryListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a row, and rows have no children here.
    return parent.isValid() || !Rows ? 0 : Rows->Count();
}

QVariant TEntryListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !Rows || index.parent().isValid() || !Rows->HasRow(index.row()))
        return {};
    const TListEntry& entry = Rows->AtRow(index.row());
    // The prefix is short and whole, so the cut falls in the title: no copy of a long title.
    std::string row(KindPrefixShown ? KindPrefix(entry) : std::string_view());
    // The title gets what the prefix leaves: after "[V] ", 4 characters, that is DisplayLimit - 4.
    row += DisplayText(entry.Title, DisplayLimit - row.size());
    return Utf8(row);
}

void TEntryListModel::InsertRow(int row, const std::function<void()>& change)
{
    beginInsertRows({}, row, row);
    // Must add exactly one entry, at `row`, or the view's idea of the rows no longer fits the
    // entries.
    change();
    endInsertRows();
}

void TEntryListModel::RemoveRow(int row, const std::function<void()>& change)
{
    beginRemoveRows({}, row, row);
    change();
    endRemoveRows();
}

void TEntryListModel::MoveRow(int from, int to, const std::function<void()>& change)
{
    // Qt refuses to move a row onto itself, so the change runs unannounced. The history comes this
    // way when its newest entry is visited again.
    if (from == to) {
        change();
        return;
    }
    // The view wants the row the moved one goes before, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // Moving row 1 to 2 was announced as going before row 3; moving row 4 to 0, as going before
    // row 0.
    change();
    endMoveRows();
}

void TEntryListModel::Reset(const std::function<void()>& change)
{
    beginResetModel();
    change();
    endResetModel();
}

TEntryListView::TEntryListView(QWidget* parent) : QTableView(parent), EntryModel(new TEntryListModel(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);   // Tab leaves the list, as it leaves a list box
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setModel(EntryModel);
}

void TEntryListView::setCurrentRow(int row)
{
    const QModelIndex index = EntryModel->index(row, 0);   // invalid for a row not there
    // An invalid index clears the selection and the current row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (index.isValid())
        scrollTo(index);
}

int TEntryListView::SelectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void TEntryListView::keyPressEvent(QKeyEvent* event)
{
    // The key stops here even when OnReturn is not set, so the table view never handles it.
    if (OpensEntry(event)) {
        if (OnReturn)
            OnReturn();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

namespace {

class TEntryViewRows final : public TListRows {
public:
    TEntryViewRows(const TEntryRows& rows, TEntryListView& view) : Rows(rows), View(view) {}
    int RowCount() const override { return Rows.Count(); }
    std::string MatchedText(int row) const override { return std::string(DisplayText(Rows.AtRow(row).Title)); }
    // The entries keep their lowered titles, so the string parameter stays unused.
    std::string_view LoweredMatchedText(int row, std::string&) const override { return Rows.LoweredTitleAtRow(row); }
    int SelectedRow() const override { return View.SelectedRow(); }
    void SelectRow(int row) override { View.setCurrentRow(row); }

private:
    const TEntryRows& Rows;
    TEntryListView& View;
};

} // namespace

void TEntryFilterRow::Run(void (*event)(TListRows&, const TFilterQuery&, int&), int& searchPos) const
{
    // Filter signals do nothing until Search has been given rows.
    if (!Rows)
        return;
    TEntryViewRows rows(*Rows, *View);
    event(rows, {Text->text().toStdString(), In->isChecked()}, searchPos);
}
