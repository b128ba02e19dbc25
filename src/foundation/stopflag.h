#pragma once
// A load's stop request. The user-interface thread requests; the worker polls at its stop
// checks, and a transfer or a page downloader run waiting on the worker's thread is woken
// at once through the registered waker.

#include <atomic>
#include <functional>
#include <mutex>

class TStopFlag {
public:
    void Request()
    {
        Requested.store(true, std::memory_order_release);
        std::lock_guard<std::mutex> lock(WakerLock);
        if (Waker)
            Waker();
    }
    bool IsRequested() const { return Requested.load(std::memory_order_acquire); }

    // Set by whatever waits on the worker's thread; cleared (empty function) when it stops waiting.
    void SetWaker(std::function<void()> waker)
    {
        std::lock_guard<std::mutex> lock(WakerLock);
        Waker = std::move(waker);
    }

private:
    std::atomic<bool> Requested{false};
    std::mutex WakerLock;
    std::function<void()> Waker;
};
