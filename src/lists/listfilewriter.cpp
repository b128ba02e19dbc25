/*
 * Keeps its own copy of a list on a background thread and writes it to the file whole. Hand queues
 * a change and starts the thread the first time; Run takes all that is queued, applies it and
 * replaces the file at most once for the batch. StartFrom belongs before the first Hand, since its
 * bytes replace the thread's list. Hand and Finish use Thread outside Lock, so they must not run
 * at the same time.
 */
#include "lists/listfilewriter.h"

#include "foundation/wholefiles.h"
#include "lists/listentry.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// Owned by the writer and its thread together, so a thread that Finish detaches still has valid
// state.
struct TListFileWriter::TShared {
    explicit TShared(std::string path) : Path(std::move(path)) {}

    const std::string Path;   // set before the thread starts, never changed

    std::mutex Lock;
    std::condition_variable Wake;   // changes or the stop for the thread
    std::condition_variable Idle;   // a write ended
    // Guarded by Lock:
    std::optional<std::string> Loaded;
    std::vector<TListChange> Changes;
    bool WriteWanted = false;
    bool Busy = false;   // the thread works on changes it took
    bool Stopping = false;
    std::function<void(bool saved)> Written;

    bool AllWritten() const { return !Busy && Changes.empty(); }
};

TListFileWriter::TListFileWriter(std::string path, std::function<void(bool saved)> written)
    : Shared(std::make_shared<TShared>(std::move(path)))
{
    Shared->Written = std::move(written);
}

void TListFileWriter::StartFrom(std::string bytes)
{
    const std::lock_guard lock(Shared->Lock);
    Shared->Loaded = std::move(bytes);
}

void TListFileWriter::Hand(TListChange change, bool write)
{
    {
        const std::lock_guard lock(Shared->Lock);
        if (Shared->Stopping)
            return;
        Shared->Changes.push_back(std::move(change));
        Shared->WriteWanted = Shared->WriteWanted || write;
    }
    // A notify before the thread exists is not lost: Run tests Changes before it waits.
    Shared->Wake.notify_one();
    if (!Thread.joinable())
        Thread = std::thread(Run, Shared);
}

void TListFileWriter::Run(const std::shared_ptr<TShared>& shared)
{
    std::vector<TListEntry> list;
    std::unique_lock lock(shared->Lock);
    for (;;) {
        shared->Wake.wait(lock, [&] { return shared->Stopping || !shared->Changes.empty(); });
        if (shared->Changes.empty())
            return;   // stopping, and everything is written
        std::optional<std::string> loaded = std::exchange(shared->Loaded, std::nullopt);
        std::vector<TListChange> changes = std::exchange(shared->Changes, {});
        // Changes handed without a write stay in `list` and reach the file with the next write.
        const bool write = std::exchange(shared->WriteWanted, false);
        // The parsing and writing run unlocked, so Hand can queue meanwhile; Busy keeps waiters
        // from taking the emptied Changes for the end.
        shared->Busy = true;
        lock.unlock();

        if (loaded)
            list = ParseListFile(*loaded);
        for (TListChange& change : changes)
            ApplyChange(list, std::move(change));
        const bool saved = !write || ReplaceKeptFile(shared->Path, ListFileText(list));

        lock.lock();
        shared->Busy = false;
        // Called with Lock held, so the callback must not call into this writer: it would wait for
        // a lock its own thread holds.
        if (write && shared->Written)
            shared->Written(saved);
        shared->Idle.notify_all();
    }
}

bool TListFileWriter::WaitUntilWritten(std::chrono::milliseconds bound) const
{
    std::unique_lock lock(Shared->Lock);
    return Shared->Idle.wait_for(lock, bound, [this] { return Shared->AllWritten(); });
}

bool TListFileWriter::Finish(std::chrono::milliseconds bound)
{
    bool written = false;
    {
        std::unique_lock lock(Shared->Lock);
        Shared->Stopping = true;
        Shared->Wake.notify_one();
        written = Shared->Idle.wait_for(lock, bound, [this] { return Shared->AllWritten(); });
        // Cleared under the Lock that Run holds during the call, so no callback runs once Finish
        // has returned.
        if (!written)
            Shared->Written = nullptr;   // whoever it would tell may be gone by then
    }
    if (Thread.joinable()) {
        if (written)
            Thread.join();
        else
            Thread.detach();
    }
    return written;
}
