#pragma once
// What the Bookmarks and the Subscriptions windows share: entries in the user's order with
// "Delete", "Up", "Down", the filter row and the entry view, laid out as the Bookmarks
// window. Each window says how its list is saved after a change.

#include "foundation/records.h"
#include "lists/listchange.h"
#include "lists/orderedentries.h"
#include "lists/windows/entrylistview.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;

class TOrderedListWindow : public QWidget {
    Q_OBJECT
public:
    ~TOrderedListWindow() override;

    void Button1Click();                          // "Delete"
    void Button2Click() { MoveSelected(-1); }     // "Up"
    void Button3Click() { MoveSelected(+1); }     // "Down"
    void CheckBox1Change() { Filter.InsideChanged(SearchPos); }
    void Edit1Change() { Filter.TextChanged(SearchPos); }
    void Button4Click() { Filter.Previous(SearchPos); }   // "<"
    void Button5Click() { Filter.Next(SearchPos); }       // ">"
    void ListBox1DblClick();
    void FormResize();

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    TEntryListView* ListBox1 = nullptr;

    int SearchPos = -1;

signals:
    // A double click or Return on a row: its entry is to open in a new tab.
    void EntryChosen(const TListEntry& entry);

protected:
    // The controls, in a window of `width` by `height` with the caption `caption`.
    TOrderedListWindow(const QString& caption, int width, int height);

    // The entries as loaded, which the window shows and changes from now on (`entries`
    // outlives the window's rows).
    void ShowEntries(std::vector<TListEntry>& entries);
    // Appends `entry` and its row at the bottom, then saves; what Save said.
    bool AppendEntry(const TListEntry& entry);
    // Saves the list after `change`, which the entries have already had; false when the
    // save failed (and was reported).
    virtual bool Save(const TListChange& change) = 0;

    void resizeEvent(QResizeEvent* event) override;

private:
    void MoveSelected(int step);

    std::optional<TOrderedEntries> Rows;
    TEntryFilterRow Filter;
};
