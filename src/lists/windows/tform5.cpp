/*
 * Shows the members of one list, a line each, with a filter row above them. FillListWindow refills
 * the lines and MemberTitles together, so that one index means the same member in both. The filter
 * matches the titles rather than the lines drawn, and choosing a line emits its index through
 * MemberChosen.
 */
#include "lists/windows/tform5.h"

#include "foundation/displaytext.h"
#include "foundation/windows/utf8text.h"
#include "lists/listwindowtext.h"

#include <QPushButton>

TForm5::TForm5()
{
    setWindowTitle("List");
    resize(320, 240);
    CheckBox1 = new QCheckBox("IN", this);
    CheckBox1->setGeometry(8, 8, 40, 21);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(52, 6, 180, 23);
    Button1 = new QPushButton("<", this);
    Button1->setGeometry(240, 4, 32, 25);
    Button2 = new QPushButton(">", this);
    Button2->setGeometry(280, 4, 32, 25);
    ListBox1 = new TListBox(this);
    ListBox1->setGeometry(0, 40, width(), height() - 40);
    // Every line has the font's height: the box measures one line instead of each of
    // thousands on every fill.
    ListBox1->setUniformItemSizes(true);
    ListBox1->OnReturn = [this] { ListBox1DblClick(); };
    // Looks the title up at each call, so the filter follows a refill without being set again.
    Filter = {CheckBox1, Edit1, ListBox1, [this](int row) { return MemberTitles[size_t(row)]; }};

    connect(CheckBox1, &QCheckBox::toggled, this, &TForm5::CheckBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm5::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm5::ListBox1DblClick);

    ListSearchPos = -1;
}

void TForm5::FillListWindow(const std::vector<TListMember>& members, const std::string& listTitle, int listPos)
{
    ListBox1->clear();
    MemberTitles.clear();
    const size_t count = members.size();
    MemberTitles.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const TListMember& member = members[i];
        // The line is made from the position and the count as well, so the title is kept apart for
        // the filter.
        ListBox1->addItem(Utf8(ListWindowLine(i, count, member)));
        MemberTitles.push_back(std::string(DisplayText(member.Title)));
    }
    // Comes after the fill, since a line must exist before it can be selected.
    SelectLine(listPos);
    setWindowTitle(Utf8(ListWindowCaption(listTitle, listPos, count)));
}

void TForm5::ListBox1DblClick()
{
    const int row = SelectedRow(ListBox1);
    // Without a selection the row is -1 and no signal goes out.
    if (row >= 0)
        emit MemberChosen(row);
}

void TForm5::FormResize()
{
    FillWindowBelowTop(ListBox1);
}

void TForm5::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
