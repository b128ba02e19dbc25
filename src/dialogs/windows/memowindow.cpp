#include "dialogs/windows/memowindow.h"

#include <QScrollBar>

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

void TMemoWindow::ShowText(const QString& text)
{
    if (Shown && *Shown == text)
        return;
    Memo1->setPlainText(text);   // caret and view at the top
    Memo1->verticalScrollBar()->setValue(0);
    Memo1->horizontalScrollBar()->setValue(0);
    Shown = text;
}

void TMemoWindow::AddLine(const QString& text)
{
    Memo1->appendPlainText(text);
    Shown.reset();
}

void TMemoWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Memo1->setGeometry(0, 0, this->width(), this->height());
}
