/*
 * Builds a window around one unwrapped, read-only text box; no layout manages the box, so its
 * geometry is set at construction and again on each resize.
 */
#include "dialogs/memowindow.h"

TMemoWindow::TMemoWindow(const char* caption, int width, int height)
{
    setWindowTitle(caption);
    resize(width, height);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(0, 0, width, height);
}

void TMemoWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Memo1->setGeometry(0, 0, this->width(), this->height());
}
