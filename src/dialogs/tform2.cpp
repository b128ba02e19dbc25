/*
 * Shows one description at a time in a read-only box that takes the window's background role and
 * is resized by hand with the window.
 */
#include "dialogs/tform2.h"

TForm2::TForm2()
{
    setWindowTitle("Description");
    resize(740, 550);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setBackgroundRole(QPalette::Window);
    // The viewport is a separate widget with its own background role, so setting the box's alone
    // is not enough.
    Memo1->viewport()->setBackgroundRole(QPalette::Window);
    Memo1->setGeometry(0, 0, width(), height());
}

void TForm2::ShowDescription(const std::string& description)
{
    // appendPlainText adds a paragraph, so the previous description has to go first.
    Memo1->clear();
    Memo1->appendPlainText(QString::fromUtf8(description.data(), qsizetype(description.size())));
}

void TForm2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Memo1->setGeometry(0, 0, width(), height());
}
