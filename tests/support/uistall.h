#pragma once
// How long the user-interface thread went without handling its events: a timer ticks every
// few milliseconds while the watch runs, and the longest gap between two ticks is the longest
// time the window could not answer. Tests compare it with UiStallBound.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>

// What a user notices as a frozen window. Sanitizer builds run the same code several times
// slower, so their bound is wider; the faults this catches blocked for seconds.
#if defined(__SANITIZE_THREAD__)
inline constexpr std::chrono::milliseconds UiStallBound{1500};
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::milliseconds UiStallBound{400};
#else
inline constexpr std::chrono::milliseconds UiStallBound{100};
#endif

class TUiStallWatch {
public:
    TUiStallWatch()
    {
        Ticker.setInterval(2);
        QObject::connect(&Ticker, &QTimer::timeout, [this] { Tick(); });
        Clock.start();
        Ticker.start();
    }

    // The longest gap so far, the time since the last tick included (a handler still running
    // when this is asked counts too).
    std::chrono::milliseconds Longest() const
    {
        return std::chrono::milliseconds(std::max(LongestGap, Clock.elapsed() - LastTick));
    }

    // Forgets what was seen so far, as if the watch started now.
    void Restart()
    {
        LongestGap = 0;
        LastTick = Clock.elapsed();
    }

private:
    void Tick()
    {
        const qint64 now = Clock.elapsed();
        LongestGap = std::max(LongestGap, now - LastTick);
        LastTick = now;
    }

    QTimer Ticker;
    QElapsedTimer Clock;
    qint64 LastTick = 0;
    qint64 LongestGap = 0;
};

// The time one call on the user-interface thread takes: a handler, a redraw, a key click.
template <typename Work>
std::chrono::milliseconds TimeOnUiThread(Work&& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return std::chrono::milliseconds(clock.elapsed());
}
