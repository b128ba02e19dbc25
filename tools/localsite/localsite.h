#pragma once
// A local stand-in of the video site, for the tests, the demo (qubo-localsite) and the
// benches: HTTP and HTTPS on 127.0.0.1 with free ports, keep-alive, HTTP/2 over TLS when
// offered, given answers per path (GET, and POST where one is set), delays, compressed answers
// and answers that never come, stop halfway or trickle, a request log and connection counts.
// Started and stopped by its user. Its listen backlog takes a burst of hundreds of connections
// at once.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TSiteAnswer {
    int Status = 200;
    std::string Body;
    std::string ContentType = "text/html; charset=utf-8";
    std::chrono::milliseconds Delay{0};   // before the answer is sent
    bool NeverAnswer = false;             // keeps the connection open and silent
    bool StallMidBody = false;            // sends the head and half the body, then stays silent
    // When set, the body goes out one byte at a time, this far apart (HTTP/1.1 only).
    std::chrono::milliseconds ByteInterval{0};
    // "gzip", "br" or "zstd": the body goes out in that encoding when the request's
    // Accept-Encoding names it, else as it is.
    std::string Encoding;
    std::vector<std::pair<std::string, std::string>> Headers;   // extra answer headers, e.g. Location
};

struct TSiteRequest {
    std::string Method;
    std::string Target;                   // path and query as sent, e.g. "/results?q=cats"
    std::map<std::string, std::string> Headers;   // names lower-cased
    std::string Body;                     // what a request with a Content-Length carried
    bool Tls = false;
    bool TlsResumed = false;              // its connection resumed an earlier TLS session
    bool Http2 = false;                   // it came over HTTP/2
    int Connection = 0;                   // 1-based number of the connection it came on
    std::string AnswerEncoding;           // the Content-Encoding it was answered with
    std::chrono::steady_clock::time_point Received;
    std::chrono::steady_clock::time_point Answered;   // when the answer was sent; unset if none was
};

// An answer with the status 200 that comes after `delay`, and one that never comes.
inline TSiteAnswer DelayedAnswer(std::string body, std::chrono::milliseconds delay)
{
    TSiteAnswer answer;
    answer.Body = std::move(body);
    answer.Delay = delay;
    return answer;
}

inline TSiteAnswer HangingAnswer()
{
    TSiteAnswer answer;
    answer.NeverAnswer = true;
    return answer;
}

class TLocalSite {
public:
    // Starts both listeners; port 0 lets the kernel choose a free one. Throws when a
    // listener or the certificate cannot be set up.
    explicit TLocalSite(int httpPort = 0, int httpsPort = 0);
    ~TLocalSite();      // stops them and closes every connection
    TLocalSite(const TLocalSite&) = delete;
    TLocalSite& operator=(const TLocalSite&) = delete;

    int HttpPort() const;
    int HttpsPort() const;
    std::string HttpOrigin() const;      // "http://127.0.0.1:PORT"
    std::string HttpsOrigin() const;     // "https://127.0.0.1:PORT"
    // PEM file of the self-signed test certificate (valid for 127.0.0.1).
    std::string CertificateFile() const;

    // The answer for an exact request target (path and query).
    void Serve(const std::string& target, TSiteAnswer answer);
    void Serve(const std::string& target, int status, const std::string& body);
    // The answer for a POST to an exact target; a POST to a target without one is refused (405).
    void ServePost(const std::string& target, TSiteAnswer answer);
    // Answer for targets that have none of their own (default: 404 with an empty body).
    void ServeDefault(TSiteAnswer answer);
    // Added to every answer's delay.
    void SetExtraDelay(std::chrono::milliseconds delay);

    // Requests are logged when they have been read, before they are answered.
    std::vector<TSiteRequest> Requests() const;
    int RequestCount(const std::string& target) const;
    // Connections accepted since the start or the last ClearLog.
    int ConnectionCount() const;
    // Connections open right now.
    int OpenConnections() const;
    // Offers HTTP/2 to TLS clients that ask for it (off at the start: HTTP/1.1 only). Over
    // HTTP/2 the requests of one connection are answered side by side.
    void OfferHttp2(bool offer);
    // While paused, connections wait in the listen backlog and are not accepted.
    void PauseAccepting(bool paused);
    // Forgets the requests and restarts both counts; connection numbers keep counting.
    void ClearLog();

    // Largest number of requests that were being answered at the same moment (read but not
    // yet answered, delays included; an answer that never comes counts until its connection ends).
    int MaxConcurrentRequests() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};
