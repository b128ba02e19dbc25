#pragma once
// The local stand-in site's HTTP/2 side: one TLS connection whose client chose "h2", its
// requests multiplexed, each answered after its own delay. Used by localsite.cpp only.

#include "localsite/localsite.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// What an HTTP/2 connection needs from the site.
class TSiteBackend {
public:
    virtual ~TSiteBackend() = default;
    virtual uint64_t BeginRequest(TSiteRequest request) = 0;
    virtual void EndRequest(uint64_t id, bool answered, const std::string& encoding) = 0;
    virtual std::pair<TSiteAnswer, std::chrono::milliseconds> AnswerFor(const std::string& method, const std::string& target) = 0;
};

// The connection's bytes, after the TLS handshake.
class TSiteStream {
public:
    virtual ~TSiteStream() = default;
    // 1 with bytes appended, 0 when `timeoutMs` ran out (negative: no limit), -1 when the peer
    // is gone or the site stops.
    virtual int ReadSomeWithin(std::string& into, int timeoutMs) = 0;
    virtual bool WriteAll(std::string_view bytes) = 0;
};

// Serves the connection until the client goes away or the site stops.
void ServeHttp2(TSiteStream& stream, TSiteBackend& site, int connection, bool resumed);
