#pragma once
// One QUBO per per-user directory. The first start holds the file "lock" there locked for its
// whole run (flock, as the temporaries of kept files are) and listens on the Unix socket
// "socket" beside it. A later start finds the lock held, connects to the socket to have the
// running window raised, and ends: it reads and writes none of the directory's files, so the
// two never overwrite each other's session, lists or settings.

#include "foundation/wholefiles.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

class QSocketNotifier;

class TSingleInstance {
public:
    // `dir`: the per-user directory, ending in "/". A later start waits at most `patience`
    // for the running one to answer (it may be just starting, or busy for a moment).
    explicit TSingleInstance(const std::string& dir,
                             std::chrono::milliseconds patience = std::chrono::milliseconds(3000));
    ~TSingleInstance();   // the socket file goes while the lock is still held
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True: this run may use the directory's files. Also true where nothing can tell (the
    // directory cannot be opened, or its file system has no locks and no running QUBO
    // answers on the socket): the program then runs as if alone.
    bool IsFirst() const { return First; }
    // A later start: the running one said it raises its window (false when it did not answer
    // within the patience).
    bool RunningOneAnswered() const { return Answered; }

    // The first start: later starts are answered from now on, and `raise` runs on this
    // thread, from the event loop, once for those of a moment. An empty function stops the answering: later starts
    // then wait in vain, still without touching the files.
    void OnLaterStart(std::function<void()> raise);

    static constexpr const char* LockName = "lock";
    static constexpr const char* SocketName = "socket";

private:
    enum class TLock { Taken, HeldElsewhere, CannotTell };
    TLock TryLock();
    bool AskRunningOne(std::chrono::steady_clock::time_point deadline) const;
    void Listen();
    void AnswerLaterStarts();

    TFileDescriptor Dir;
    TFileDescriptor LockFile;
    TFileDescriptor Listener;
    std::string DirPath;
    ino_t SocketInode = 0;
    dev_t SocketDevice = 0;
    bool First = true;
    bool Answered = false;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::function<void()> Raise;
};
