#pragma once
// A kept list file written off the user-interface thread. A thread of its own keeps a copy
// of the list (parsed from the file as it was loaded), applies the changes handed to it and
// then replaces the file whole (atomically, synced), once for however many changes came in
// while it was writing. The user-interface thread only hands each change over.

#include "lists/listchange.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class TListFileWriter {
public:
    // How long the program's close waits for the last write.
    static constexpr std::chrono::seconds CloseBound{5};

    // Writes the file at `path`. `written` runs on the writer's thread after each write, told
    // whether it succeeded, while the writer holds its lock: it must only post elsewhere.
    TListFileWriter(std::string path, std::function<void(bool saved)> written);
    ~TListFileWriter() { Finish(CloseBound); }
    TListFileWriter(const TListFileWriter&) = delete;
    TListFileWriter& operator=(const TListFileWriter&) = delete;

    // The file's content as it was loaded: the list the changes apply to. Given before the
    // first change; parsed on the writer's thread.
    void StartFrom(std::string bytes);
    // Applies `change` to the writer's copy and, with `write`, replaces the file after it.
    // The thread starts with the first change.
    void Hand(TListChange change, bool write = true);
    // Waits until every change handed over has been written (or its write failed), at most
    // `bound`; false when that did not happen in time.
    bool WaitUntilWritten(std::chrono::milliseconds bound) const;
    // The close: waits like WaitUntilWritten, then ends the thread. A write still running
    // after `bound` goes on alone and reports nothing. Later changes are dropped.
    bool Finish(std::chrono::milliseconds bound);

private:
    struct TShared;
    static void Run(const std::shared_ptr<TShared>& shared);

    std::shared_ptr<TShared> Shared;   // the thread holds a second share
    std::thread Thread;
};
