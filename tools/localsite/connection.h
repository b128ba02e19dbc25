#pragma once
// One accepted connection of the local site, plain or TLS, and waits that end when the site
// stops. TLS runs over memory buffers and the socket is read and written here, so every wait
// also watches the stop pipe and no write raises SIGPIPE.

#include "localsite/sitebackend.h"
#include "localsite/sslhandles.h"

#include <chrono>
#include <string>
#include <string_view>

#include <sys/types.h>

// Waits until `fd` is ready for `events` or the stop pipe turns readable; false on a stop.
bool WaitReady(int fd, short events, int stopFd);

class TConnectionIo final : public TSiteStream {
public:
    // Takes `fd` over; TLS when `tls` is given, the client's handshake still to come.
    TConnectionIo(int fd, int stopFd, SSL_CTX* tls);
    ~TConnectionIo();
    TConnectionIo(const TConnectionIo&) = delete;
    TConnectionIo& operator=(const TConnectionIo&) = delete;

    bool Handshake();
    // Appends what arrives next; false when the peer is gone or the site stops.
    bool ReadSome(std::string& into);
    int ReadSomeWithin(std::string& into, int timeoutMs) override;
    bool WriteAll(std::string_view bytes) override;
    // The protocol the client and the site agreed on during the handshake ("h2"), if any.
    std::string Negotiated() const;
    bool Resumed() const;
    // Holds the connection silent until the peer closes it or the site stops.
    void WaitForPeerClose();
    // Sleeps for `delay` unless the site stops first; false on a stop.
    bool SleepUnlessStopped(std::chrono::milliseconds delay) const;

private:
    // Bytes read, or 0 when the peer is gone or the site stops.
    ssize_t RecvRaw(char* buffer, size_t size);
    bool SendRaw(const char* data, size_t size);
    bool FillTls();
    bool FlushTls();

    int Fd;
    int StopFd;
    TSslPtr<SSL> Ssl;
    BIO* TlsIn = nullptr;    // owned by Ssl
    BIO* TlsOut = nullptr;   // owned by Ssl
    bool Broken = false;
};
