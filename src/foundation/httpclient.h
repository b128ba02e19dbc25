#pragma once
// The built-in HTTP client of one load (or of the background thumbnail loader). Its requests
// run on the process-wide connection pool (connectionpool.h), so connections, TLS sessions
// and name look-ups are shared by every load, and a page's requests to one host multiplex
// over one HTTP/2 connection where the server offers it. Redirects are not followed, only
// http and https are spoken, and the answer is decoded (gzip, br, zstd) before anyone sees
// it. A stop request wakes the wait at once and abandons this client's transfers only.

#include "foundation/stopflag.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A transfer that got no whole HTTP response reports -1000 minus libcurl's CURLcode:
// -1001 unsupported scheme, -1002 no network module (connectionpool.h), -1006 host not
// resolved, -1007 connection refused, -1023 body over the request's cap, -1028 time-out or too
// slow, -1035 TLS handshake failed, -1042 stopped, -1056 connection dropped, -1060
// certificate not trusted. None of them is 200 or -5.
constexpr int TransferFailureBase = -1000;
constexpr int TransferFailureStatus(int curlCode) { return TransferFailureBase - curlCode; }
constexpr int TransferStoppedStatus = TransferFailureStatus(42);   // CURLE_ABORTED_BY_CALLBACK
constexpr int UnsupportedSchemeStatus = TransferFailureStatus(1);  // CURLE_UNSUPPORTED_PROTOCOL

struct THttpResult {
    bool Responded = false;   // a whole HTTP response came back, whatever its status
    int Status = 0;           // the HTTP status, else a failure status as above
    std::string Body;         // what the response carried, decoded
    std::string Location;     // where a redirect pointed (not followed)
};

// Pages are a few hundred kilobytes; a larger (decoded) body is refused.
inline constexpr size_t MaxPageBodyBytes = size_t(32) << 20;

// One request. A plain GET needs only the URL; a POST carries a body, and either may add
// header lines ("Name: value") to the client's own.
struct THttpRequest {
    std::string Method = "GET";
    std::string Url;
    std::string Body;
    std::vector<std::string> Headers;
    // The decoded body's cap, checked as the body arrives: past it the transfer fails, having
    // held no more than this.
    size_t MaxBodyBytes = MaxPageBodyBytes;
    // A transfer that moves fewer than SlowBytesPerSecond for SlowSeconds in a row fails as
    // timed out, so a site that dribbles its answer holds no load for long.
    long SlowBytesPerSecond = 1024;
    long SlowSeconds = 15;
};

class TTransferMailbox;

class THttpClient {
public:
    static constexpr size_t MaxBodyBytes = MaxPageBodyBytes;
    static constexpr long TimeoutSeconds = 90;

    using TDone = std::function<void(THttpResult&&)>;

    explicit THttpClient(TStopFlag* stop);
    ~THttpClient();   // abandons what is still running; no `done` runs
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // Begins a request; `done` runs on this thread, from within Get, Send or RunUntilIdle,
    // once it ended.
    void Start(THttpRequest request, TDone done);
    void Start(const std::string& url, TDone done);
    // A request that waits for its own end; started transfers progress meanwhile.
    THttpResult Send(THttpRequest request);
    THttpResult Get(const std::string& url);
    enum class TRunEnd { Idle, Stopped, DeadlinePassed };
    // Drives every started transfer to its end, including those that `done` handlers start.
    // Stopped when a stop request cut the wait short: everything still running was then
    // abandoned, its `done` given TransferStoppedStatus. DeadlinePassed when `deadline` came
    // first: what still runs goes on, for a later Run or Abandon.
    TRunEnd RunUntilIdle(std::optional<std::chrono::steady_clock::time_point> deadline = {});
    // Ends every transfer still running; no `done` of theirs runs.
    void Abandon();
    size_t ActiveTransfers() const { return Pending.size(); }

private:
    TRunEnd Run(const std::function<bool()>& finished,
                std::optional<std::chrono::steady_clock::time_point> deadline = {});
    void Deliver(std::deque<std::pair<uint64_t, THttpResult>> results);
    void AbortAll();

    TStopFlag* Stop;
    std::shared_ptr<TTransferMailbox> Mailbox;
    std::map<uint64_t, TDone> Pending;   // started and not yet delivered, by transfer number
    uint64_t NextId = 0;
};

// Test builds: the CA file that later transfers trust instead of the system's store (an
// empty text goes back to the system's store).
void SetTrustedCertificateFile(const std::string& pemFile);
