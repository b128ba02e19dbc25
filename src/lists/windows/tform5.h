#pragma once
// The List window: the members of the current tab's list, with the current video selected.

#include "foundation/records.h"
#include "lists/windows/listwidgets.h"

#include <QWidget>

#include <string>
#include <vector>

class QPushButton;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    TForm5();   // FormCreate

    // Lists the members, selects the line of `listPos` and sets the caption.
    void FillListWindow(const std::vector<TListMember>& members, const std::string& listTitle, int listPos);
    void SelectLine(int position) { SelectRow(ListBox1, position); }

    void ListBox1DblClick();
    void CheckBox1Change() { Filter.InsideChanged(ListSearchPos); }
    void Edit1Change() { Filter.TextChanged(ListSearchPos); }
    void Button1Click() { Filter.Previous(ListSearchPos); }   // "<"
    void Button2Click() { Filter.Next(ListSearchPos); }       // ">"
    void FormResize();

    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    TListBox* ListBox1 = nullptr;

    int ListSearchPos = -1;

signals:
    // A double click or Return on the line of member `row`.
    void MemberChosen(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The titles the lines were made from: the filter matches these, not the page, which a
    // later load may change before the next fill.
    std::vector<std::string> MemberTitles;
    TListFilterRow Filter;
};
