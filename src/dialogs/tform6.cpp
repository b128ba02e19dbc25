#include "dialogs/tform6.h"

TForm6::TForm6()
{
    setWindowTitle("Download");
    resize(485, 319);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(0, 0, width(), height());
}

void TForm6::ShowLog(const std::string& log)
{
    Memo1->clear();
    // Bytes as they came, one byte to one character.
    Memo1->appendPlainText(QString::fromLatin1(log.data(), qsizetype(log.size())));
}

void TForm6::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Memo1->setGeometry(0, 0, width(), height());
}
