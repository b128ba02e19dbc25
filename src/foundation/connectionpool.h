#pragma once
// The process-wide connection pool: one network thread drives every HTTP transfer of the
// program on one libcurl multi handle, so the loads, the background thumbnail loader and
// the next search reuse each other's open connections, TLS sessions and name look-ups. A
// client hands in its requests with a mailbox of its own, gets each answer posted there, and
// can abandon its own transfers at any moment without touching anyone else's. The thread
// starts with the first transfer.

#include "foundation/httpclient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// Where the pool posts a client's answers. Posted from the network thread, taken on the
// client's thread.
class TTransferMailbox {
public:
    void Post(uint64_t id, THttpResult&& result);
    // Ends a Wait at once (a stop request).
    void Wake();
    // Returns what has been posted; waits first while nothing is there and no Wake came, at
    // most until `deadline` when one is given.
    std::deque<std::pair<uint64_t, THttpResult>> Wait(std::optional<std::chrono::steady_clock::time_point> deadline = {});
    std::deque<std::pair<uint64_t, THttpResult>> Take();

private:
    std::mutex Lock;
    std::condition_variable Posted;
    std::deque<std::pair<uint64_t, THttpResult>> Results;
    bool Woken = false;
};

// Starts a transfer; its result is posted to `mailbox` under `id`. `trustedCaFile`, when not
// empty, replaces the system's trust store (tests).
void StartPooledTransfer(const std::shared_ptr<TTransferMailbox>& mailbox, uint64_t id, THttpRequest request,
                         std::string trustedCaFile);
// Abandons every transfer of `mailbox` that still runs; nothing more is posted for them.
void CancelPooledTransfers(const TTransferMailbox* mailbox);
// Ends every transfer (each posted as stopped), closes every connection and ends the network
// thread; a later transfer starts a fresh pool. Never waits on a name look-up. Called when the
// program ends.
void CloseAllConnections();

// The Accept-Encoding list the client sends: those of gzip, br and zstd that libcurl here
// can decode.
std::string AcceptedEncodings();
