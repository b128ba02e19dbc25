#pragma once
// The Bookmarks window: bookmarked pages in the user's order, kept in the file "bookmarks".

#include "lists/keptlistfile.h"
#include "lists/listentry.h"
#include "lists/windows/listwidgets.h"

#include <QWidget>

#include <vector>

class QPushButton;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    TForm4();   // FormCreate: loads the list

    // "B+" of the main window: appends, saves, and adds the row.
    void AddBookmark(const TListEntry& entry);
    void SaveBookmarks();

    void Button1Click();   // "Delete"
    void Button2Click() { MoveSelected(-1); }   // "Up"
    void Button3Click() { MoveSelected(+1); }   // "Down"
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
    TListBox* ListBox1 = nullptr;

    std::vector<TListEntry> BookmarkEntries;
    int SearchPos = -1;

signals:
    // A double click or Return on a row: its entry is to open in a new tab.
    void EntryChosen(const TListEntry& entry);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void MoveSelected(int step);

    TKeptListFile File{"bookmarks"};
    TListFilterRow Filter;
};
