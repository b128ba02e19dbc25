#include "dialogs/windows/tform6.h"

#include "playback/downloadlog.h"

namespace {

// Bytes as they came, one byte to one character; of a long text its newest lines.
QString ForWindow(const std::string& bytes)
{
    const std::string shown = DownloadLogForWindow(NewestLines(bytes));
    return QString::fromLatin1(shown.data(), qsizetype(shown.size()));
}

} // namespace

TForm6::TForm6() : TMemoWindow("Download", 485, 319)
{
    // Lines added while a download runs push the oldest out.
    Memo1->setMaximumBlockCount(DownloadWindowLines);
}

void TForm6::ShowLog(const std::string& log)
{
    ShowText(ForWindow(log));
}

void TForm6::AddChunk(const std::string& chunk)
{
    AddLine(ForWindow(chunk));
}
