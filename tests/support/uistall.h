#pragma once
// How long the user-interface thread went without handling its events: a timer ticks every
// few milliseconds while the watch runs, and the longest gap between two ticks is the longest
// time the window could not answer. Time the thread spent ready to run but waiting for a
// processor (other programs, the other tests of a parallel run) is not its own doing and is
// left out, read from the kernel's scheduler statistics of the thread; busy work and waits
// inside the thread still count whole. Tests compare the gap with UiStallBound.

#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

// What a user notices as a frozen window. Sanitizer builds run the same code several times
// slower, so their bound is wider; the faults this catches blocked for seconds.
#if defined(__SANITIZE_THREAD__)
inline constexpr std::chrono::milliseconds UiStallBound{1500};
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::milliseconds UiStallBound{400};
#else
inline constexpr std::chrono::milliseconds UiStallBound{100};
#endif

// The time of the thread that made it: the clock, less the time the thread waited for a
// processor (the second number of /proc/thread-self/schedstat), where the kernel tells it.
class TThreadOwnClock {
public:
    TThreadOwnClock() : SchedulerStatistics(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    {
        Clock.start();
    }
    ~TThreadOwnClock()
    {
        if (SchedulerStatistics >= 0)
            ::close(SchedulerStatistics);
    }
    TThreadOwnClock(const TThreadOwnClock&) = delete;
    TThreadOwnClock& operator=(const TThreadOwnClock&) = delete;

    qint64 Nanoseconds() const
    {
        qint64 waited = 0;
        char text[128];
        if (SchedulerStatistics >= 0) {
            const ssize_t n = ::pread(SchedulerStatistics, text, sizeof text - 1, 0);
            if (n > 0) {
                text[n] = '\0';
                char* end = nullptr;
                std::strtoll(text, &end, 10);
                waited = std::strtoll(end, nullptr, 10);
            }
        }
        return Clock.nsecsElapsed() - waited;
    }

private:
    const int SchedulerStatistics;
    QElapsedTimer Clock;
};

// Made on the user-interface thread, which it watches.
class TUiStallWatch {
public:
    TUiStallWatch()
    {
        Ticker.setInterval(2);
        QObject::connect(&Ticker, &QTimer::timeout, [this] { Tick(); });
        LastTick = Clock.Nanoseconds();
        Ticker.start();
    }

    // The longest gap so far, the time since the last tick included (a handler still running
    // when this is asked counts too).
    std::chrono::milliseconds Longest() const
    {
        return std::chrono::milliseconds(std::max(LongestGap, Clock.Nanoseconds() - LastTick) / 1000000);
    }

    // Forgets what was seen so far, as if the watch started now.
    void Restart()
    {
        LongestGap = 0;
        LastTick = Clock.Nanoseconds();
    }

private:
    void Tick()
    {
        const qint64 now = Clock.Nanoseconds();
        LongestGap = std::max(LongestGap, now - LastTick);
        LastTick = now;
    }

    TThreadOwnClock Clock;
    QTimer Ticker;
    qint64 LastTick = 0;
    qint64 LongestGap = 0;
};

// The time one call on the user-interface thread takes: a handler, a redraw, a key click.
template <typename Work>
std::chrono::milliseconds TimeOnUiThread(Work&& work)
{
    const TThreadOwnClock clock;
    const qint64 start = clock.Nanoseconds();
    work();
    return std::chrono::milliseconds((clock.Nanoseconds() - start) / 1000000);
}
