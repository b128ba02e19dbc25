#pragma once
// The History window: every completed load, newest first and without repeats, kept in the
// file "history".

#include "lists/keptlistfile.h"
#include "lists/windows/listwidgets.h"
#include "lists/recentlist.h"

#include <QWidget>

class QPushButton;

class TForm10 : public QWidget {
    Q_OBJECT
public:
    TForm10();   // FormCreate: loads the history

    // A completed load's visit, handed over in completion order.
    void AddVisit(const TListEntry& visit) { AddHistory(visit.Title, visit.Link, visit.IsVideo); }
    void AddHistory(const std::string& title, const std::string& link, bool isVideo);
    void SaveHistory();

    void CheckBox1Change() { Filter.InsideChanged(SearchPos); }
    void Edit1Change() { Filter.TextChanged(SearchPos); }
    void Button1Click() { Filter.Previous(SearchPos); }   // "<"
    void Button2Click() { Filter.Next(SearchPos); }       // ">"
    void Button3Click();                                  // "Clear"
    void ListBox1DblClick();
    void FormResize();

    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    TListBox* ListBox1 = nullptr;

    TRecentList HistoryEntries;   // oldest first; row r shows the entry r places from the newest
    int SearchPos = 0;

signals:
    // A double click or Return on a row: its entry is to open in a new tab.
    void EntryChosen(const TListEntry& entry);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TKeptListFile File{"history"};
    TListFilterRow Filter;
};
