#include "dialogs/windows/tform6.h"

#include "playback/downloadlog.h"
#include "playback/downloadprogress.h"

#include <QVBoxLayout>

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

    ProgressPanel = new QWidget(this);
    auto* layout = new QVBoxLayout(ProgressPanel);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(3);
    ProgressLabel = new QLabel(ProgressPanel);
    ProgressLabel->setTextFormat(Qt::PlainText);
    ProgressBar = new QProgressBar(ProgressPanel);
    ProgressBar->setRange(0, 1000);   // tenths of a percent, as the downloaders print them
    ProgressBar->setTextVisible(false);   // the line above says it, also while the bar is busy
    layout->addWidget(ProgressLabel);
    layout->addWidget(ProgressBar);
    ProgressPanel->hide();
    PlaceControls();
}

void TForm6::ShowLog(const std::string& log)
{
    ShowText(ForWindow(log));
}

void TForm6::AddChunk(const std::string& chunk)
{
    AddLine(ForWindow(chunk));
}

void TForm6::ShowProgress(const TDownloadProgress& progress)
{
    using enum TDownloadProgress::TStage;
    setWindowTitle(QString::fromStdString(DownloadWindowTitle(progress)));
    const bool shown = progress.Stage != None;
    if (shown == ProgressPanel->isHidden()) {
        ProgressPanel->setVisible(shown);
        PlaceControls();
    }
    if (!shown)
        return;
    ProgressLabel->setText(QString::fromStdString(DownloadProgressText(progress)));
    if (progress.PerMille >= 0) {
        ProgressBar->setRange(0, 1000);
        ProgressBar->setValue(int(progress.PerMille));
    } else if (progress.Stage == Running) {
        ProgressBar->setRange(0, 0);   // busy: no percentage to show
    } else {
        ProgressBar->setRange(0, 1000);   // ended without one: still and empty
        ProgressBar->setValue(0);
    }
}

void TForm6::PlaceControls()
{
    int top = 0;
    if (!ProgressPanel->isHidden()) {
        top = ProgressPanel->sizeHint().height();
        ProgressPanel->setGeometry(0, 0, width(), top);
    }
    Memo1->setGeometry(0, top, width(), height() - top);
}

void TForm6::resizeEvent(QResizeEvent* event)
{
    TMemoWindow::resizeEvent(event);
    PlaceControls();
}
