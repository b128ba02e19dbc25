#pragma once
// A kept file written again shortly after what it holds changes, while the program runs, so
// that a kill, a crash or a power cut loses at most the last moment. The changes of a moment
// make one write. The write runs on a thread of its own: a sync can take seconds while a
// download fills the disk's cache, and the window must not wait for it. The newest content
// wins, and two writes of one file never run at once.

#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

struct TFileContent {
    std::string Path;
    std::string Bytes;
    bool operator==(const TFileContent&) const = default;
};

class TDeferredSave {
public:
    // What the file is to hold, taken on the owner's thread; nothing leaves the file alone.
    using TSnapshot = std::function<std::optional<TFileContent>()>;
    // Runs on the writing thread; true when the file was replaced whole.
    using TWrite = std::function<bool(const std::string& path, std::string_view bytes)>;

    // `snapshot` is taken `delay` after the first change since the last one taken; content
    // equal to what was last written whole is not written again. The default `write` creates
    // the file's directory when it is missing (one level) and replaces the file as a kept
    // file (ReplaceKeptFile).
    TDeferredSave(std::chrono::milliseconds delay, TSnapshot snapshot, TWrite write = {});
    ~TDeferredSave();   // Stop
    TDeferredSave(const TDeferredSave&) = delete;
    TDeferredSave& operator=(const TDeferredSave&) = delete;

    void Changed();
    // No more writes: a change not yet written is dropped, and a write under way ends before
    // this returns, so the owner can then write the file itself without a late write after it.
    void Stop();

private:
    void TakeSnapshot();
    void WriteQueued(std::stop_token stop);

    QTimer Timer;
    TSnapshot Snapshot;
    TWrite Write;
    bool Stopped = false;   // owner's thread only

    std::mutex Lock;
    std::condition_variable_any Wake;
    std::optional<TFileContent> Queued;   // guarded by Lock: taken, not yet being written
    std::optional<TFileContent> Latest;   // guarded by Lock: the newest content handed over,
                                          // forgotten when its write failed
    // Started at the first write; declared last, so it has ended before the rest goes.
    std::jthread Writer;
};
