#pragma once
// The Closed tabs window: finished pages of closed tabs, newest first, for this run only.

#include "lists/recentlist.h"
#include "lists/windows/entrylistview.h"

#include <QWidget>

#include <string>

class QPushButton;

class TForm11 : public QWidget {
    Q_OBJECT
public:
    TForm11();   // FormCreate
    ~TForm11() override;

    // A closed tab's finished page; one without a title or address is not kept.
    void AddClosedTab(const TListEntry& entry);
    // Opens row `row` in a new tab and forgets it; Control+Z passes the top row.
    void ReopenClosedTab(int row);

    void ListBox1DblClick();
    void CheckBox1Change() { Filter.InsideChanged(SearchPos); }
    void Edit1Change() { Filter.TextChanged(SearchPos); }
    void Button1Click() { Filter.Previous(SearchPos); }   // "<"
    void Button2Click() { Filter.Next(SearchPos); }       // ">"
    void FormResize();

    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    TEntryListView* ListBox1 = nullptr;

    TRecentList ClosedTabs;   // oldest first, no two equal; row r shows the entry r places from the newest
    int SearchPos = 0;

signals:
    // The entry is to open in a new tab (a double click, Return, or Control+Z).
    void EntryChosen(const TListEntry& entry);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TEntryFilterRow Filter;
};
