// The external page downloader: one run of the EDL command into a cache file.

#include "foundation/atomicfile.h"
#include "foundation/commandline.h"
#include "foundation/fetcher.h"
#include "foundation/httpclient.h"
#include "foundation/processgroup.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often the stop flag is looked at while the program starts and runs.
constexpr int PollMilliseconds = 10;

// The built-in client's cap holds here too: a larger file is a failed run.
bool IsNonEmptyRegularFileWithinCap(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
           && uint64_t(info.st_size) <= THttpClient::MaxBodyBytes;
}

bool IsOverCap(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && uint64_t(info.st_size) > THttpClient::MaxBodyBytes;
}

QString FromLocalBytes(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

bool IsStopped(TStopFlag* stop)
{
    return stop && stop->IsRequested();
}

} // namespace

bool RunPageDownloader(const TSettings& settings, const std::string& url, const std::string& file,
                       TStopFlag* stop)
{
    if (IsStopped(stop))
        return false;
    if (!CheckCacheDir(settings.TMP))
        return true;
    // The program writes a fresh exclusive file, never `file` itself: a failed or empty run
    // then leaves the older copy as it was, and no reader sees a half-written page.
    const std::string temporary = CreateTemporaryFileBeside(file);
    if (temporary.empty())
        return true;
    const TCommandLine command = BuildPageDownloaderCommand(settings.EDL, url, temporary);
    if (command.Program.empty()) {
        ::unlink(temporary.c_str());
        return true;
    }
    QStringList arguments;
    for (const std::string& argument : command.Arguments)
        arguments << FromLocalBytes(argument);

    TGroupProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.StartLeader(FromLocalBytes(command.Program), arguments);

    bool stopped = false;
    bool started = false;
    bool overCap = false;
    while (!(started = process.waitForStarted(PollMilliseconds))) {
        if (process.state() == QProcess::NotRunning)
            break;   // could not be started: like a program that wrote nothing
        if (IsStopped(stop)) {
            stopped = true;
            break;
        }
    }
    if (started) {
        while (!process.waitForFinished(PollMilliseconds)) {
            if (process.state() == QProcess::NotRunning)
                break;
            if (IsStopped(stop)) {
                stopped = true;
                break;
            }
            // A file past the cap is already a failed run: the program is not waited for.
            if ((overCap = IsOverCap(temporary)))
                break;
        }
    }
    // Killed with whatever it left running (a wrapper's child may still be writing the
    // file) before the file is judged. Its output is worth nothing, so no grace.
    TGroupProcess::EndAndWait({&process}, std::chrono::milliseconds(0));

    const bool succeeded = started && !stopped && !overCap && process.exitStatus() == QProcess::NormalExit
                           && process.exitCode() == 0 && IsNonEmptyRegularFileWithinCap(temporary);
    if (succeeded)
        CommitTemporaryFile(temporary, file);
    else
        ::unlink(temporary.c_str());
    return !stopped;
}
