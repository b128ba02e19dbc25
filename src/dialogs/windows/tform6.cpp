#include "dialogs/windows/tform6.h"

namespace {

// Bytes as they came, one byte to one character.
QString Bytes(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

TForm6::TForm6() : TMemoWindow("Download", 485, 319) {}

void TForm6::ShowLog(const std::string& log)
{
    ShowText(Bytes(log));
}

void TForm6::AddChunk(const std::string& chunk)
{
    AddLine(Bytes(chunk));
}
