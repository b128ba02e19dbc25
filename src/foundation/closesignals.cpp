#include "foundation/closesignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe the handler writes to; -1 while no TCloseSignals lives. And the process that
// installed the handler. Lock-free, so a handler may read them.
std::atomic<int> SignalPipe{-1};
std::atomic<pid_t> Owner{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

extern "C" void WriteSignalByte(int signal)
{
    // A child forked to start a player or a downloader has the handler until its exec: the
    // signal is its own (the handling was reset on delivery), and must not close the program.
    if (::getpid() != Owner.load(std::memory_order_relaxed)) {
        ::raise(signal);
        return;
    }
    const int savedErrno = errno;
    const int fd = SignalPipe.load(std::memory_order_relaxed);
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);   // a full pipe has a close waiting already
    }
    errno = savedErrno;
}

} // namespace

TCloseSignals::TCloseSignals(std::function<void()> close) : Close(std::move(close))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;   // the signals keep ending the program at once
    ReadEnd = TFileDescriptor(ends[0]);
    WriteEnd = TFileDescriptor(ends[1]);
    Notifier = std::make_unique<QSocketNotifier>(ReadEnd.Get(), QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, Notifier.get(), [this] { SignalArrived(); });
    Owner.store(::getpid());
    SignalPipe.store(WriteEnd.Get());

    for (size_t k = 0; k < Signals.size(); ++k) {
        struct sigaction earlier {};
        if (::sigaction(Signals[k], nullptr, &earlier) != 0 || earlier.sa_handler == SIG_IGN)
            continue;
        struct sigaction handling {};
        handling.sa_handler = WriteSignalByte;
        sigemptyset(&handling.sa_mask);
        handling.sa_flags = SA_RESTART | SA_RESETHAND;
        Handled[k] = ::sigaction(Signals[k], &handling, &Before[k]) == 0;
    }
}

TCloseSignals::~TCloseSignals()
{
    for (size_t k = 0; k < Signals.size(); ++k)
        if (Handled[k])
            ::sigaction(Signals[k], &Before[k], nullptr);
    SignalPipe.store(-1);
}

void TCloseSignals::SignalArrived()
{
    unsigned char bytes[64];
    bool arrived = false;
    while (::read(ReadEnd.Get(), bytes, sizeof bytes) > 0)
        arrived = true;
    if (arrived && Close)
        Close();
}
