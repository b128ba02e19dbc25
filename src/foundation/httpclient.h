#pragma once
// The built-in HTTP client: requests over libcurl (TLS through OpenSSL), several at once on one
// curl multi handle, whose connection cache keeps connections alive between requests. Only
// the header lines a request names are added to libcurl's own, redirects are not followed,
// and only http and https are spoken. A stop request wakes the wait at once and aborts every
// transfer.

#include "foundation/stopflag.h"

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

// A transfer that got no whole HTTP response reports -1000 minus libcurl's CURLcode:
// -1001 unsupported scheme, -1006 host not resolved, -1007 connection refused, -1023 body
// over MaxBodyBytes, -1028 time-out, -1035 TLS handshake failed, -1042 stopped, -1056
// connection dropped, -1060 certificate not trusted. None of them is 200 or -5.
constexpr int TransferFailureBase = -1000;
constexpr int TransferFailureStatus(int curlCode) { return TransferFailureBase - curlCode; }
constexpr int TransferStoppedStatus = TransferFailureStatus(42);   // CURLE_ABORTED_BY_CALLBACK
constexpr int UnsupportedSchemeStatus = TransferFailureStatus(1);  // CURLE_UNSUPPORTED_PROTOCOL

struct THttpResult {
    bool Responded = false;   // a whole HTTP response came back, whatever its status
    int Status = 0;           // the HTTP status, else a failure status as above
    std::string Body;         // what the response carried
    std::string Location;     // where a redirect pointed (not followed)
};

// One request. A plain GET needs only the URL; a POST carries a body, and either may add
// header lines ("Name: value").
struct THttpRequest {
    std::string Method = "GET";
    std::string Url;
    std::string Body;
    std::vector<std::string> Headers;
};

class THttpClient {
public:
    // Pages are a few hundred kilobytes, thumbnails less; a larger body is refused.
    static constexpr size_t MaxBodyBytes = size_t(32) << 20;
    static constexpr long TimeoutSeconds = 90;

    using TDone = std::function<void(THttpResult&&)>;

    explicit THttpClient(TStopFlag* stop);
    ~THttpClient();   // aborts what is still running; no `done` runs
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // Begins a request; `done` runs on this thread, from within Get, Send or RunUntilIdle,
    // once it ended.
    void Start(const THttpRequest& request, TDone done);
    void Start(const std::string& url, TDone done);
    // A request that waits for its own end; started transfers progress meanwhile.
    THttpResult Send(const THttpRequest& request);
    THttpResult Get(const std::string& url);
    // Drives every started transfer to its end, including those that `done` handlers start.
    // False when a stop request cut the wait short: everything still running was then
    // aborted, its `done` given TransferStoppedStatus.
    bool RunUntilIdle();
    size_t ActiveTransfers() const { return Transfers.size(); }

private:
    struct TTransfer;
    bool Run(const std::function<bool()>& finished);
    void CollectFinished();
    void AbortAll();
    void Drop(TTransfer& transfer);

    TStopFlag* Stop;
    void* Multi;   // CURLM*
    std::list<std::unique_ptr<TTransfer>> Transfers;
};

// Test builds: the CA file that later transfers trust instead of the system's store (an
// empty text goes back to the system's store).
void SetTrustedCertificateFile(const std::string& pemFile);
