#pragma once
// Work on a thread of its own, as a worker would, for tests of code that blocks.

#include "support/waitfor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Runs `work` on a thread of its own, as a worker would. Joined rather than waited on through a
// future, so that the thread sanitizer sees the hand-over.
template <typename T>
class TInBackground {
public:
    explicit TInBackground(std::function<T()> work)
        : Thread([this, work = std::move(work)] {
              Result = work();
              Done.store(true);
          })
    {
    }
    ~TInBackground()
    {
        if (Thread.joinable())
            Thread.join();
    }
    bool Finishes(std::chrono::milliseconds deadline)
    {
        if (!WaitFor([this] { return Done.load(); }, deadline))
            return false;
        Thread.join();
        return true;
    }
    const T& Get() const { return Result; }   // after Finishes

private:
    T Result{};
    std::atomic<bool> Done{false};
    std::thread Thread;
};
