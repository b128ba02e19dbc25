#pragma once
// SIGTERM (a logout, a shutdown, `kill`), SIGINT (Control+C in a terminal) and SIGHUP (the
// terminal closing) close the program as its window's close does, so the tabs and the
// playlist are kept. The handler only writes a byte to a pipe; the close runs on this thread,
// from the event loop. Each handler is given once: the same signal again ends the program at
// once, should its close hang. A signal that was ignored when the program started (nohup)
// stays ignored, and one that reaches a child forked to start a program ends that child only.

#include "foundation/wholefiles.h"

#include <array>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

class TCloseSignals {
public:
    static constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};

    // One at a time in a process; needs the application object.
    explicit TCloseSignals(std::function<void()> close);
    ~TCloseSignals();   // the handling the signals had before comes back
    TCloseSignals(const TCloseSignals&) = delete;
    TCloseSignals& operator=(const TCloseSignals&) = delete;

private:
    void SignalArrived();

    TFileDescriptor ReadEnd;
    TFileDescriptor WriteEnd;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::function<void()> Close;
    std::array<struct sigaction, Signals.size()> Before {};
    std::array<bool, Signals.size()> Handled {};
};
