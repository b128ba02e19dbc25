#pragma once
// Where the connection pool posts a client's answers: posted from the network thread, taken
// on the client's thread. Defined whole here, since both the core and the network module
// (networkmodule.h) use it.

#include "foundation/httpclient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

class TTransferMailbox {
public:
    using TPosted = std::deque<std::pair<uint64_t, THttpResult>>;

    void Post(uint64_t id, THttpResult&& result)
    {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Results.emplace_back(id, std::move(result));
        }
        Posted.notify_all();
    }

    // Ends a Wait at once (a stop request).
    void Wake()
    {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Woken = true;
        }
        Posted.notify_all();
    }

    // Returns what has been posted; waits first while nothing is there and no Wake came, at
    // most until `deadline` when one is given.
    TPosted Wait(std::optional<std::chrono::steady_clock::time_point> deadline = {})
    {
        std::unique_lock<std::mutex> lock(Lock);
        const auto ready = [this] { return Woken || !Results.empty(); };
        if (deadline)
            Posted.wait_until(lock, *deadline, ready);
        else
            Posted.wait(lock, ready);
        Woken = false;
        return std::exchange(Results, {});
    }

    TPosted Take()
    {
        std::lock_guard<std::mutex> lock(Lock);
        return std::exchange(Results, {});
    }

private:
    std::mutex Lock;
    std::condition_variable Posted;
    TPosted Results;
    bool Woken = false;
};
