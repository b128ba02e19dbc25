#pragma once
// The Download window: how far the current tab's download has come, and the newest lines its
// downloader printed.

#include "dialogs/windows/memowindow.h"
#include "foundation/records.h"

#include <QLabel>
#include <QProgressBar>

#include <string>

class TForm6 : public TMemoWindow {
    Q_OBJECT
public:
    TForm6();
    void ShowLog(const std::string& log);   // empties the text, then adds the log
    void AddChunk(const std::string& chunk);   // one further line (TMemoWindow::AddLine)
    // The bar, the line above it and the title; a tab that never downloaded shows neither bar
    // nor line.
    void ShowProgress(const TDownloadProgress& progress);

    QProgressBar* ProgressBar = nullptr;
    QLabel* ProgressLabel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;   // the lines fill the window below the bar

private:
    void PlaceControls();

    QWidget* ProgressPanel = nullptr;
};
