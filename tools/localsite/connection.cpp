/*
 * Moves bytes between a socket and its callers, with an optional TLS layer between. Incoming bytes
 * go from RecvRaw through FillTls into TlsIn, where OpenSSL decrypts them; what OpenSSL produces
 * collects in TlsOut until FlushTls passes it to SendRaw. Socket calls do not block, so waiting
 * happens in poll, together with the stop pipe. Handshake must succeed before anything is read or
 * written, and a null Ssl means a plain connection.
 */
#include "localsite/connection.h"

#include <openssl/err.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

using TClock = std::chrono::steady_clock;

// 1 once `fd` is ready for `events`, 0 when `timeoutMs` ran out (negative: no limit), -1 when
// the stop pipe turned readable.
int WaitReadyWithin(int fd, short events, int stopFd, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int r = poll(fds, 2, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        // The stop pipe is looked at before the socket, so a stop wins even when data is ready as
        // well.
        if (r < 0 || fds[1].revents)
            return -1;
        return r == 0 ? 0 : 1;
    }
}

} // namespace

bool WaitReady(int fd, short events, int stopFd)
{
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (fds[1].revents)
            return false;
        if (fds[0].revents)
            return true;   // ready, or an error that the next call reports
    }
}

TConnectionIo::TConnectionIo(int fd, int stopFd, SSL_CTX* tls) : Fd(fd), StopFd(stopFd)
{
    if (!tls)
        return;
    Ssl.reset(SSL_new(tls));
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    if (!Ssl || !in || !out) {
        // Ssl does not own the buffers yet, so they are freed here; BIO_free accepts null. Broken
        // then makes Handshake fail, because the null Ssl alone would pass for a plain connection.
        BIO_free(in);
        BIO_free(out);
        Ssl.reset();
        Broken = true;
        return;
    }
    // Hands both buffers to Ssl; the raw pointers kept below must not be freed.
    SSL_set_bio(Ssl.get(), in, out);
    SSL_set_accept_state(Ssl.get());
    TlsIn = in;
    TlsOut = out;
}

TConnectionIo::~TConnectionIo()
{
    Ssl.reset();
    // OpenSSL's error queue belongs to the thread, and leftovers would mislead SSL_get_error for
    // the next connection served on it.
    ERR_clear_error();
    close(Fd);
}

bool TConnectionIo::Handshake()
{
    if (Broken)
        return false;
    if (!Ssl)
        return true;
    for (;;) {
        const int r = SSL_do_handshake(Ssl.get());
        // Sent before the result is examined: the peer may be waiting for these bytes before it
        // answers, and after a failure they can hold the alert that tells it why.
        if (!FlushTls())
            return false;
        if (r == 1)
            return true;
        if (SSL_get_error(Ssl.get(), r) != SSL_ERROR_WANT_READ || !FillTls())
            return false;
    }
}

bool TConnectionIo::ReadSome(std::string& into)
{
    char buffer[16384];
    if (!Ssl) {
        const ssize_t n = RecvRaw(buffer, sizeof buffer);
        if (n <= 0)
            return false;
        into.append(buffer, size_t(n));
        return true;
    }
    for (;;) {
        // Asks OpenSSL before the socket, since an earlier fill may have brought more than one
        // record.
        const int n = SSL_read(Ssl.get(), buffer, sizeof buffer);
        if (!FlushTls())
            return false;
        if (n > 0) {
            into.append(buffer, size_t(n));
            return true;
        }
        if (SSL_get_error(Ssl.get(), n) != SSL_ERROR_WANT_READ || !FillTls())
            return false;
    }
}

// Returns 1 when bytes were appended, 0 when the time ran out and -1 when the peer is gone, TLS
// failed or the site stops.
int TConnectionIo::ReadSomeWithin(std::string& into, int timeoutMs)
{
    char buffer[16384];
    for (;;) {
        if (Ssl) {
            const int n = SSL_read(Ssl.get(), buffer, sizeof buffer);
            if (!FlushTls())
                return -1;
            if (n > 0) {
                into.append(buffer, size_t(n));
                return 1;
            }
            if (SSL_get_error(Ssl.get(), n) != SSL_ERROR_WANT_READ)
                return -1;
        }
        // Reached under TLS only once OpenSSL has nothing left to give; waiting earlier could time
        // out with data already in memory. The limit applies to each wait, so a record arriving in
        // pieces starts it anew with each piece.
        const int ready = WaitReadyWithin(Fd, POLLIN, StopFd, timeoutMs);
        if (ready <= 0)
            return ready;
        if (Ssl) {
            if (!FillTls())
                return -1;
            continue;
        }
        const ssize_t n = RecvRaw(buffer, sizeof buffer);
        if (n <= 0)
            return -1;
        into.append(buffer, size_t(n));
        return 1;
    }
}

std::string TConnectionIo::Negotiated() const
{
    const unsigned char* name = nullptr;
    unsigned int length = 0;
    if (Ssl)
        SSL_get0_alpn_selected(Ssl.get(), &name, &length);
    // The name has no terminating zero, hence the explicit length.
    return name ? std::string(reinterpret_cast<const char*>(name), length) : std::string();
}

bool TConnectionIo::WriteAll(std::string_view bytes)
{
    if (!Ssl)
        return SendRaw(bytes.data(), bytes.size());
    while (!bytes.empty()) {
        // SSL_write takes an int, and flushing after each chunk keeps the encrypted copy small:
        // 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        const int chunk = int(std::min<size_t>(bytes.size(), 1 << 20));
        const int n = SSL_write(Ssl.get(), bytes.data(), chunk);
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
        if (!FlushTls())
            return false;
    }
    return true;
}

bool TConnectionIo::Resumed() const
{
    return Ssl && SSL_session_reused(Ssl.get()) == 1;
}

void TConnectionIo::WaitForPeerClose()
{
    std::string discarded;
    while (ReadSome(discarded))
        discarded.clear();
}

bool TConnectionIo::SleepUnlessStopped(std::chrono::milliseconds delay) const
{
    const TClock::time_point end = TClock::now() + delay;
    for (;;) {
        // Rounded up, so 0.4 ms left still waits 1 ms instead of ending early. The remainder is
        // taken from a fixed end, so a signal or the cap on one poll only leads to another round.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - TClock::now());
        if (left.count() <= 0)
            return true;
        pollfd fd = {StopFd, POLLIN, 0};
        const int r = poll(&fd, 1, int(std::min<int64_t>(left.count(), 1000 * 1000)));
        if (r > 0)
            return false;
    }
}

ssize_t TConnectionIo::RecvRaw(char* buffer, size_t size)
{
    for (;;) {
        // Tries first and waits only when nothing is there. Errors come back as 0, the same as a
        // closed connection.
        const ssize_t n = recv(Fd, buffer, size, MSG_DONTWAIT);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitReady(Fd, POLLIN, StopFd))
            return 0;
    }
}

bool TConnectionIo::SendRaw(const char* data, size_t size)
{
    while (size > 0) {
        // The kernel may take only part of the data; the loop goes on with the rest and waits when
        // the send buffer is full.
        const ssize_t n = send(Fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitReady(Fd, POLLOUT, StopFd))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool TConnectionIo::FillTls()
{
    char buffer[16384];
    const ssize_t n = RecvRaw(buffer, sizeof buffer);
    // A memory buffer grows as needed, so a short write counts as a failure.
    return n > 0 && BIO_write(TlsIn, buffer, int(n)) == int(n);
}

bool TConnectionIo::FlushTls()
{
    char buffer[16384];
    // Runs until the buffer is empty: 40000 pending bytes leave as 16384, 16384 and 7232.
    while (BIO_ctrl_pending(TlsOut) > 0) {
        const int n = BIO_read(TlsOut, buffer, sizeof buffer);
        if (n <= 0 || !SendRaw(buffer, size_t(n)))
            return false;
    }
    return true;
}
