#include "foundation/deferredsave.h"

#include "foundation/wholefiles.h"

#include <sys/stat.h>

namespace {

bool ReplaceKeptFileInItsDirectory(const std::string& path, std::string_view bytes)
{
    // The per-user directory removed while the program runs is made again, as the close does.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    return ReplaceKeptFile(path, bytes);
}

} // namespace

TDeferredSave::TDeferredSave(std::chrono::milliseconds delay, TSnapshot snapshot, TWrite write)
    : Snapshot(std::move(snapshot)), Write(write ? std::move(write) : TWrite(ReplaceKeptFileInItsDirectory))
{
    Timer.setSingleShot(true);
    Timer.setTimerType(Qt::PreciseTimer);   // "at most this long" holds, and saves keep their order
    Timer.setInterval(delay);
    QObject::connect(&Timer, &QTimer::timeout, &Timer, [this] { TakeSnapshot(); });
}

TDeferredSave::~TDeferredSave()
{
    Stop();
}

void TDeferredSave::Changed()
{
    // Not restarted by later changes: a stream of them still gets written within the delay.
    if (!Stopped && !Timer.isActive())
        Timer.start();
}

void TDeferredSave::Stop()
{
    Stopped = true;
    Timer.stop();
    {
        const std::lock_guard guard(Lock);
        Queued.reset();
    }
    if (Writer.joinable()) {
        Writer.request_stop();
        Writer.join();
    }
}

void TDeferredSave::TakeSnapshot()
{
    if (Stopped)
        return;
    std::optional<TFileContent> content = Snapshot();
    if (!content)
        return;
    {
        const std::lock_guard guard(Lock);
        if (Latest == content)
            return;
        Latest = content;
        Queued = std::move(content);
    }
    if (!Writer.joinable())
        Writer = std::jthread([this](std::stop_token stop) { WriteQueued(stop); });
    Wake.notify_one();
}

void TDeferredSave::WriteQueued(std::stop_token stop)
{
    std::unique_lock lock(Lock);
    while (Wake.wait(lock, stop, [this] { return Queued.has_value(); })) {
        const TFileContent next = std::move(*Queued);
        Queued.reset();
        lock.unlock();
        const bool written = Write(next.Path, next.Bytes);
        lock.lock();
        // A failed write is tried again at the next change, even with the same content.
        if (!written && !Queued)
            Latest.reset();
    }
}
