#pragma once
// The rows of the history, the bookmarks, the subscriptions and the closed tabs: a list view
// over a model that reads the entries where the window keeps them. A hundred thousand
// entries cost no widget item each, a change tells the view about the one row it touched,
// and only the rows on screen are ever made into text: the kind prefix and the title, cut to
// the display limit. The filter scans the lowered titles the entries keep.

#include "lists/entryrows.h"
#include "lists/listfilter.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

#include <functional>
#include <string>

class TEntryListModel final : public QAbstractListModel {
public:
    explicit TEntryListModel(QObject* parent) : QAbstractListModel(parent) {}

    // The rows shown from now on (none: nullptr).
    void Show(const TEntryRows* rows);
    // Whether rows begin with the entry's kind ("[V] ", ...); they do unless told otherwise.
    void ShowKindPrefix(bool shown) { KindPrefixShown = shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Each runs `change` on the entries while the view is told what it does to the rows.
    void InsertRow(int row, const std::function<void()>& change);
    void RemoveRow(int row, const std::function<void()>& change);
    // Row `from` ends up as row `to`; the rows between shift by one.
    void MoveRow(int from, int to, const std::function<void()>& change);
    void Reset(const std::function<void()>& change);

private:
    const TEntryRows* Rows = nullptr;
    bool KindPrefixShown = true;
};

// A list of one column: one row selected at a time; arrows move it, Return and Enter open
// its entry as a double click does. A table view, since a list view lays out every row again
// after each change (milliseconds for 100,000 rows), where a table's rows of one fixed
// height cost nothing until they are drawn.
class TEntryListView final : public QTableView {
public:
    explicit TEntryListView(QWidget* parent);

    TEntryListModel* Model() const { return EntryModel; }
    // As a list widget's: the number of rows, and selecting row `row` (-1: none) and
    // scrolling to it.
    int count() const { return EntryModel->rowCount(); }
    void setCurrentRow(int row);
    int SelectedRow() const;   // -1 when none

    std::function<void()> OnReturn;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TEntryListModel* EntryModel;
};

// A window's filter controls over its entry view; the window keeps its own search position.
class TEntryFilterRow {
public:
    TEntryFilterRow() = default;
    TEntryFilterRow(QCheckBox* in, QLineEdit* text, TEntryListView* view) : In(in), Text(text), View(view) {}

    // The rows the filter searches; none until the window has its entries.
    void Search(const TEntryRows* rows) { Rows = rows; }

    void TextChanged(int& searchPos) const { Run(FilterTextChanged, searchPos); }
    void InsideChanged(int& searchPos) const { Run(FilterInsideChanged, searchPos); }
    void Next(int& searchPos) const { Run(FilterNextPressed, searchPos); }
    void Previous(int& searchPos) const { Run(FilterPreviousPressed, searchPos); }

private:
    void Run(void (*event)(TListRows&, const TFilterQuery&, int&), int& searchPos) const;

    QCheckBox* In = nullptr;     // "IN"
    QLineEdit* Text = nullptr;   // the filter text
    TEntryListView* View = nullptr;
    const TEntryRows* Rows = nullptr;
};
