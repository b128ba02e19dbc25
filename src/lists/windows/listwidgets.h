#pragma once
// What the list windows of up to a few thousand rows share on screen (the custom playlist,
// the List window): a list box with one selected row that opens its entry on Return, and
// the filter row (edit box, "IN", "<", ">") wired to the list filter. The windows of kept
// entries show them in an entry view (entrylistview.h). Included by the windows only.

#include "lists/listfilter.h"
#include "lists/orderedlist.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

inline int SelectedRow(const QListWidget* box)
{
    const QList<QListWidgetItem*> selected = box->selectedItems();
    return selected.isEmpty() ? -1 : box->row(selected.constFirst());
}

inline void SelectRow(QListWidget* box, int row)
{
    if (row < 0 || row >= box->count()) {
        box->clearSelection();
        box->setCurrentRow(-1);
        return;
    }
    box->setCurrentRow(row);
    box->scrollToItem(box->item(row));
}

// FormResize of the list windows: the list box keeps its left and top edges and takes the
// window's full width and the height below its top.
inline void FillWindowBelowTop(QWidget* box)
{
    const QWidget* window = box->parentWidget();
    box->setGeometry(box->x(), box->y(), window->width(), window->height() - box->y());
}

// "Up" and "Down" of the bookmarks and the custom playlist: the selected row and its item
// change places with the neighbour `step` (-1 or +1) away, which then is selected. False
// when there is no selection or no such neighbour (nothing changed).
template <typename T>
bool MoveSelectedRow(QListWidget* box, std::vector<T>& items, int step)
{
    const int c = SelectedRow(box);
    const int d = MoveTarget(c, step, box->count());
    if (d < 0)
        return false;
    const QString text = box->item(c)->text();
    box->item(c)->setText(box->item(d)->text());
    box->item(d)->setText(text);
    SwapItems(items, c, d);
    SelectRow(box, d);
    return true;
}

// Return or Enter without a modifier: what opens a list window's selected entry.
inline bool OpensEntry(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier;
}

// Arrows move the selection as in any list box; Return and Enter open the selected entry,
// as a double click does.
class TListBox final : public QListWidget {
public:
    explicit TListBox(QWidget* parent) : QListWidget(parent) { setSelectionMode(QAbstractItemView::SingleSelection); }

    std::function<void()> OnReturn;
    // The user moved the selection with a key (a program change of the selection is silent).
    std::function<void()> OnKeyboardMove;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (OpensEntry(event)) {
            if (OnReturn)
                OnReturn();
            event->accept();
            return;
        }
        const int before = SelectedRow(this);
        QListWidget::keyPressEvent(event);
        if (OnKeyboardMove && SelectedRow(this) != before)
            OnKeyboardMove();
    }
};

class TListBoxRows final : public TListRows {
public:
    TListBoxRows(QListWidget* box, const std::function<std::string(int)>& matchedText)
        : Box(box), Matched(matchedText) {}
    int RowCount() const override { return Box->count(); }
    std::string MatchedText(int row) const override { return Matched(row); }
    int SelectedRow() const override { return ::SelectedRow(Box); }
    void SelectRow(int row) override { ::SelectRow(Box, row); }

private:
    QListWidget* Box;
    const std::function<std::string(int)>& Matched;
};

// A window's filter controls over its list box; the window keeps its own search position.
struct TListFilterRow {
    QCheckBox* In = nullptr;       // "IN"
    QLineEdit* Text = nullptr;     // the filter text
    QListWidget* Rows = nullptr;
    std::function<std::string(int row)> MatchedText;

    TFilterQuery Query() const { return {Text->text().toStdString(), In->isChecked()}; }
    void TextChanged(int& searchPos) const { Run(FilterTextChanged, searchPos); }
    void InsideChanged(int& searchPos) const { Run(FilterInsideChanged, searchPos); }
    void Next(int& searchPos) const { Run(FilterNextPressed, searchPos); }
    void Previous(int& searchPos) const { Run(FilterPreviousPressed, searchPos); }

private:
    void Run(void (*event)(TListRows&, const TFilterQuery&, int&), int& searchPos) const
    {
        TListBoxRows rows(Rows, MatchedText);
        event(rows, Query(), searchPos);
    }
};
