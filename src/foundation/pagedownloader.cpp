// The external page downloader: one run of the EDL command into a cache file.

#include "foundation/cachedirectory.h"
#include "foundation/commandline.h"
#include "foundation/fetcher.h"
#include "foundation/httpclient.h"
#include "foundation/processgroup.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>

namespace {

// How often the stop flag is looked at while the program starts and runs.
constexpr int PollMilliseconds = 10;

QString FromLocalBytes(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

bool IsStopped(TStopFlag* stop)
{
    return stop && stop->IsRequested();
}

} // namespace

bool RunPageDownloader(const TSettings& settings, const std::string& url, const std::string& name,
                       TStopFlag* stop)
{
    if (IsStopped(stop))
        return false;
    const TCacheDirectory cache = TCacheDirectory::ForWriting(settings.TMP);
    if (!cache.Usable())
        return true;
    // The program writes a fresh exclusive file, never the cache file itself: a failed or
    // empty run then leaves the older copy as it was, and no reader sees a half-written page.
    TTemporaryFile temporary(cache.Fd(), name);
    if (!temporary.IsOpen())
        return true;
    const TCommandLine command =
        BuildPageDownloaderCommand(settings.EDL, url, NormaliseCacheDir(settings.TMP) + temporary.Name());
    if (command.Program.empty())
        return true;
    QStringList arguments;
    for (const std::string& argument : command.Arguments)
        arguments << FromLocalBytes(argument);

    TGroupProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.StartLeader(FromLocalBytes(command.Program), arguments);

    // The built-in client's cap holds here too: a larger file is a failed run.
    const auto isOverCap = [&] {
        struct stat info {};
        return ::fstatat(cache.Fd(), temporary.Name().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
               && uint64_t(info.st_size) > THttpClient::MaxBodyBytes;
    };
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
            if ((overCap = isOverCap()))
                break;
        }
    }
    // Killed with whatever it left running (a wrapper's child may still be writing the
    // file) before the file is judged. Its output is worth nothing, so no grace.
    TGroupProcess::EndAndWait({&process}, std::chrono::milliseconds(0));

    // What the program left, never through a link it put in the temporary's place.
    const std::optional<struct stat> written = cache.RegularFile(temporary.Name(), THttpClient::MaxBodyBytes);
    const bool succeeded = started && !stopped && !overCap && process.exitStatus() == QProcess::NormalExit
                           && process.exitCode() == 0 && written && written->st_size > 0;
    if (succeeded)
        temporary.Commit();   // otherwise removed as it goes
    return !stopped;
}
