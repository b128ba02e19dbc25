/*
 * Shows a page's list members in a list box that fills the window below a strip 40 pixels high.
 * Filling it also stores the current video's position in the page, which the selection and the
 * caption are then taken from.
 */
#include "lists/tform5.h"

#include "app/utf8text.h"

#include <string>

TForm5::TForm5()
{
    setWindowTitle("List");
    resize(320, 240);
    // The window is the parent and deletes the box with itself.
    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(0, 40, width(), height() - 40);
}

void TForm5::FillListWindow(TTabPage& page)
{
    ListBox1->clear();
    const size_t count = page.ListMembers.size();
    const std::string total = std::to_string(count);
    for (size_t i = 0; i < count; ++i) {
        const TListMember& member = page.ListMembers[i];
        ListBox1->addItem(Utf8(std::to_string(i + 1) + "/" + total + ": " + member.Uploader + " :: " + member.Title));
    }
    // Set after the lines are added, since a row can be made current only once it exists. A video
    // not found gives -1: no line stays selected and the caption reads "0/12" for twelve members.
    page.ListPos = ListPosition(page.ListMembers, page.VideoCode);
    ListBox1->setCurrentRow(page.ListPos);
    if (page.ListPos < 0)
        ListBox1->clearSelection();
    setWindowTitle(Utf8(page.ListTitle + " - " + std::to_string(page.ListPos + 1) + "/" + total));
}

void TForm5::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ListBox1->setGeometry(0, 40, width(), height() - 40);
}
