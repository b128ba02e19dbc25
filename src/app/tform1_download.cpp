// Downloading the current tab's video, and the pump that collects the downloader's output.

#include "app/tform1.h"
#include "foundation/settings.h"
#include "foundation/siteaddresses.h"
#include "playback/downloadlog.h"
#include "playback/downloadprogress.h"
#include "playback/downloadtarget.h"
#include "playback/playurls.h"
#include "playback/startcommand.h"
#include "foundation/windows/messagebox.h"

#include <QPushButton>

#include <algorithm>
#include <filesystem>

void TForm1::Button23Click()
{
    const int tab = CurrentTab();
    TTabPage* page = CurrentPage();
    if (!page || !page->IsWatchPage || !AskDownloadTarget)
        return;
    const std::string target = AskDownloadTarget(ProposedDownloadName(page->VideoTitle));
    if (target.empty())
        return;   // cancelled: nothing has changed
    if (!IsFileInExistingFolder(target)) {   // the dialog refuses these; a desktop's own dialog may not
        ShowMessage(this, MissingFolderMessage);
        return;
    }
    page = tab < int(Pages.size()) ? Pages[size_t(tab)].get() : nullptr;   // the dialog ran the event loop
    if (!page)
        return;

    TStartOptions options;
    options.PipeOutput = true;
    options.UnreadOutputLimit = qint64(DownloadLogLimit) + 1;   // one byte more tells whether a line starts
    options.WorkingDirectory = std::filesystem::path(target).parent_path().string();
    const int32_t slot = TakeProcessSlot();
    page->DownloadSlot = slot;
    Button23->setEnabled(false);
    page->DownloadLog.clear();
    page->DownloadProgress = StartedDownloadProgress();
    emit DownloadStarted();
    emit DownloadProgressChanged(page->DownloadProgress);
    StartCommand(*ProcessPool.At(slot), CurrentSettings().YDL, {WatchPageURL(page->VideoCode)}, target, options,
                 [this] { ShowMessage(this, "Could not start external downloader."); });
}

void TForm1::Timer2Timer()
{
    // Exactly what the pipe holds is read, so this never blocks. A downloader that has ended
    // still counts as running until its last output has been read here.
    for (int tab = 0; size_t(tab) < Pages.size(); ++tab) {
        TTabPage& page = *Pages[size_t(tab)];
        if (!DownloadRunning(tab)) {
            if (EndDownloadProgress(page.DownloadProgress) && tab == CurrentTab())
                emit DownloadProgressChanged(page.DownloadProgress);
            continue;
        }
        QProcess* process = ProcessPool.At(page.DownloadSlot);
        const qint64 available = process->bytesAvailable();
        if (available <= 0)
            continue;
        // Only the newest part of what it printed is kept.
        const qint64 kept = std::min(available, qint64(DownloadLogLimit) + 1);
        process->skip(available - kept);
        const QByteArray read = process->read(kept);
        const std::string_view chunk(read.constData(), size_t(read.size()));
        AppendToDownloadLog(page.DownloadLog, chunk);
        const bool progressChanged = ReadDownloadProgress(page.DownloadProgress, chunk);
        if (tab == CurrentTab()) {
            emit DownloadOutput(std::string(NewestLines(chunk)));
            if (progressChanged)
                emit DownloadProgressChanged(page.DownloadProgress);
        }
    }
}
