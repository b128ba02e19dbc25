#include "dialogs/tform6.h"

TForm6::TForm6() : TMemoWindow("Download", 485, 319) {}

void TForm6::ShowLog(const std::string& log)
{
    Memo1->clear();
    // Bytes as they came, one byte to one character.
    Memo1->appendPlainText(QString::fromLatin1(log.data(), qsizetype(log.size())));
}

void TForm6::AddChunk(const std::string& chunk)
{
    Memo1->appendPlainText(QString::fromLatin1(chunk.data(), qsizetype(chunk.size())));
}
