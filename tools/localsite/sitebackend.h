#pragma once
// What serving one connection needs, over HTTP/1.1 or HTTP/2: the site (its answers and its
// request log) and the connection's bytes.

#include "localsite/localsite.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class TSiteBackend {
public:
    virtual ~TSiteBackend() = default;
    // Logs a request that has been read whole; the id ends it.
    virtual uint64_t BeginRequest(TSiteRequest request) = 0;
    virtual void EndRequest(uint64_t id, bool answered, const std::string& encoding) = 0;
    // The answer for a GET or POST of `target` and its whole delay, as they stand when it arrives.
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
