#pragma once
// The History window: every completed load, newest first and without repeats, kept in the
// file "history", which a writer thread replaces after each change.

#include "lists/keptlistfile.h"
#include "lists/listfilewriter.h"
#include "lists/recentlist.h"
#include "lists/windows/entrylistview.h"

#include <QWidget>

#include <chrono>
#include <string>

class QPushButton;

class TForm10 : public QWidget {
    Q_OBJECT
public:
    TForm10();   // FormCreate: loads the history
    ~TForm10() override;   // the last change reaches the file (waited for, bounded)

    // A completed load's visit, handed over in completion order.
    void AddVisit(const TListEntry& visit) { AddHistory(visit.Title, visit.Link, visit.IsVideo); }
    void AddHistory(const std::string& title, const std::string& link, bool isVideo);
    // Hands the change just made to the history's writer, which replaces the file after it;
    // a save that fails says "Cannot save history." (once the tab operations are over).
    void SaveHistory(TListChange change);
    // Until every change is in the file, at most `bound`; false when that took longer.
    bool WaitUntilSaved(std::chrono::milliseconds bound = TListFileWriter::CloseBound) const
    {
        return Writer.WaitUntilWritten(bound);
    }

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
    TEntryListView* ListBox1 = nullptr;

    TRecentList HistoryEntries;   // oldest first; row r shows the entry r places from the newest
    int SearchPos = 0;

signals:
    // A double click or Return on a row: its entry is to open in a new tab.
    void EntryChosen(const TListEntry& entry);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReportSaveFailed();

    TKeptListFile File{"history"};
    TListFileWriter Writer;
    TEntryFilterRow Filter;
};
