// The local stand-in of the site, seen from libcurl (what the fetcher uses) and from raw sockets.

#include "localsite/localsite.h"
#include "support/waitfor.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Outcome of one request. Code tells only whether the transfer itself worked: a 404 still gives
// CURLE_OK, because the client does not ask libcurl to fail on HTTP errors, so tests check Status
// separately.
struct TGot {
    CURLcode Code = CURLE_OK;
    long Status = 0;
    std::string Body;
    std::string ContentType;
};

// One easy handle, so its connections are reused, trusting only the site's certificate.
class TClient {
public:
    // The certificate's path is copied and no reference to the site is kept, so a test may destroy
    // the site while a Get is still running.
    explicit TClient(const TLocalSite& site) : CertificateFile(site.CertificateFile())
    {
        // A static local is initialised once per process, and thread-safely, so however many
        // clients are made, libcurl's global setup runs a single time and before the first handle
        // exists.
        static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
        EXPECT_EQ(initialised, CURLE_OK);
        Handle = curl_easy_init();
    }
    ~TClient() { curl_easy_cleanup(Handle); }
    // A copy would hold the same handle, and both destructors would then clean it up.
    TClient(const TClient&) = delete;
    TClient& operator=(const TClient&) = delete;

    // The options are set anew on each call because the handle remembers them from the last one. A
    // handle can carry one transfer at a time, so two threads must not call Get on the same
    // client; the parallel tests make one client per thread.
    TGot Get(const std::string& url, std::chrono::milliseconds timeout = 20s, const char* header = nullptr)
    {
        TGot got;
        curl_slist* headers = header ? curl_slist_append(nullptr, header) : nullptr;
        curl_easy_setopt(Handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(Handle, CURLOPT_CAINFO, CertificateFile.c_str());
        curl_easy_setopt(Handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(Handle, CURLOPT_SSL_VERIFYHOST, 2L);
        // Covers the whole transfer from connecting to the last byte; when it runs out, Code
        // becomes CURLE_OPERATION_TIMEDOUT. The option is passed through a variadic function, so
        // the value must really be a long.
        curl_easy_setopt(Handle, CURLOPT_TIMEOUT_MS, long(timeout.count()));
        // Keeps libcurl from using signals for its timeouts, which would not work with transfers
        // running on several threads.
        curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(Handle, CURLOPT_WRITEDATA, &got.Body);
        // The plus turns the lambda into a plain function pointer, since a closure object cannot
        // go through the variadic call. libcurl's element size is 1, so n is the byte count, and
        // returning anything else would abort the transfer.
        curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t n, void* body) {
            static_cast<std::string*>(body)->append(data, n);
            return n;
        });
        got.Code = curl_easy_perform(Handle);
        // Stays 0 when no response arrived, for example after a timeout while waiting for the
        // answer.
        curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &got.Status);
        const char* type = nullptr;
        // libcurl hands out null when the answer had no such header, and otherwise a string owned
        // by the handle, so it is copied before the next request replaces it.
        if (curl_easy_getinfo(Handle, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            got.ContentType = type;
        // libcurl keeps the pointer and not a copy of the list, so it is detached before being
        // freed; otherwise the handle would be left pointing at released memory.
        curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        return got;
    }

private:
    std::string CertificateFile;
    CURL* Handle = nullptr;
};

// Leaves the status and content type at the defaults of TSiteAnswer; tests that need others change
// the returned object.
TSiteAnswer Answer(const std::string& body, std::chrono::milliseconds delay = {}, bool neverAnswer = false)
{
    TSiteAnswer answer;
    answer.Body = body;
    answer.Delay = delay;
    answer.NeverAnswer = neverAnswer;
    return answer;
}

// ClosedBySite also stays false when connecting or sending failed, or when the caller asked to
// hang up without reading.
struct TRawAnswer {
    std::string Bytes;
    bool ClosedBySite = false;   // the site ended the connection, rather than our patience running out
};

// Sends `bytes` on a fresh plain connection, then hangs up at once or reads to the end.
TRawAnswer RawExchange(int port, const std::string& bytes, bool hangUp = false)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Limits each recv to 20 seconds. A site that wrongly keeps the connection open then makes the
    // check of ClosedBySite fail instead of hanging the test.
    const timeval patience{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    TRawAnswer answer;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // would end the whole test program.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()) && !hangUp) {
        char buffer[4096];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.Bytes.append(buffer, size_t(n));
        // recv returns 0 only for an orderly close by the other side; a timeout or a reset gives
        // -1.
        answer.ClosedBySite = n == 0;
    }
    close(fd);
    return answer;
}

}   // namespace

// Runs the same table over plain HTTP and over TLS. The client verifies both the certificate and
// the host name, so the second round also shows that the site's certificate fits its own origin.
TEST(LocalSite, ServesGivenAnswersAndNotFoundOverHttpAndVerifiedHttps)
{
    TLocalSite site;
    site.Serve("/results?q=cats%20and+dogs", 200, "<html>cats</html>");
    TSiteAnswer picture = Answer("jpeg bytes");
    picture.Status = 203;
    picture.ContentType = "image/jpeg";
    site.Serve("/vi/abc/0.jpg", picture);
    const struct {
        std::string origin;
        bool tls;
    } origins[] = {{site.HttpOrigin(), false}, {site.HttpsOrigin(), true}};
    const struct {
        const char* target;
        long status;
        const char* body;
        const char* contentType;
    } rows[] = {
        {"/results?q=cats%20and+dogs", 200, "<html>cats</html>", "text/html; charset=utf-8"},
        {"/vi/abc/0.jpg", 203, "jpeg bytes", "image/jpeg"},
        {"/results?q=cats", 404, "", ""},   // exact targets only
    };
    for (const auto& o : origins) {
        // Drops what the previous origin logged, so that entry i of the log belongs to row i of
        // the table.
        site.ClearLog();
        TClient client(site);
        for (const auto& r : rows) {
            const TGot got = client.Get(o.origin + r.target);
            ASSERT_EQ(got.Code, CURLE_OK) << o.origin << r.target << ": " << curl_easy_strerror(got.Code);
            EXPECT_EQ(got.Status, r.status) << o.origin << r.target;
            EXPECT_EQ(got.Body, r.body) << o.origin << r.target;
            EXPECT_EQ(got.ContentType, r.contentType) << o.origin << r.target;
        }
        const std::vector<TSiteRequest> log = site.Requests();
        // Must stop the test when it fails, because the loop below indexes rows by the position in
        // the log.
        ASSERT_EQ(log.size(), std::size(rows));
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].Method, "GET");
            EXPECT_EQ(log[i].Target, rows[i].target);
            EXPECT_EQ(log[i].Tls, o.tls);
            EXPECT_EQ(log[i].Headers.count("host"), 1u);
            EXPECT_GE(log[i].Answered, log[i].Received);
        }
    }
}

TEST(LocalSite, KeepsAConnectionOpenUntilTheClientAsksToClose)
{
    TLocalSite site;
    site.Serve("/a", 200, "a");
    TClient client(site);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(client.Get(site.HttpsOrigin() + "/a").Status, 200);
    // Two requests but one connection: the client keeps its handle, and the site did not close
    // after the first answer.
    EXPECT_EQ(site.ConnectionCount(), 1);

    // This request still travels on the first connection, which closes only after its answer. The
    // count therefore rises to 2 with the fourth request, not with this one.
    ASSERT_EQ(client.Get(site.HttpsOrigin() + "/a", 20s, "Connection: close").Status, 200);
    ASSERT_EQ(client.Get(site.HttpsOrigin() + "/a").Status, 200);
    EXPECT_EQ(site.ConnectionCount(), 2);
    const std::vector<TSiteRequest> log = site.Requests();
    ASSERT_EQ(log.size(), 4u);
    // Connections are numbered from 1 in the order they were opened, so the third request shows 1
    // and the fourth 2.
    EXPECT_EQ(log[2].Connection, 1);
    EXPECT_EQ(log[2].Headers.at("connection"), "close");
    EXPECT_EQ(log[3].Connection, 2);
}

// Serve alone sets an answer for GET, so a POST to the same target gets 405, yet the connection
// goes on to the next request. The HTTP/1.0 request has to come last: it makes the site close,
// which is what lets RawExchange read to the end.
TEST(LocalSite, RefusesOtherMethodsAndClosesAfterHttp10)
{
    TLocalSite site;
    site.Serve("/page", 200, "page");
    // Pipelined on one connection: the POST body must be skipped to find the next request.
    const TRawAnswer raw = RawExchange(site.HttpPort(),
        "POST /page HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nq=abc"
        "GET /page HTTP/1.0\r\nX-Mixed-Case: v\r\n\r\n");
    const std::string& answer = raw.Bytes;
    EXPECT_TRUE(raw.ClosedBySite);
    const size_t refused = answer.find("HTTP/1.1 405 ");
    const size_t served = answer.find("HTTP/1.1 200 ");
    ASSERT_NE(refused, std::string::npos) << answer;
    ASSERT_NE(served, std::string::npos) << answer;
    EXPECT_LT(refused, served);
    // The last bytes are the end of the headers and exactly the body, so nothing follows the
    // second answer.
    EXPECT_TRUE(answer.ends_with("\r\n\r\npage")) << answer;

    const std::vector<TSiteRequest> log = site.Requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Method, "POST");
    EXPECT_EQ(log[1].Method, "GET");
    // Header names are logged in lower case whatever the client sent, so lookups must use lower
    // case too.
    EXPECT_EQ(log[1].Headers.at("x-mixed-case"), "v");
    EXPECT_EQ(log[1].Connection, 1);
}

// GET and POST answers for one target are kept apart: the same path gives "posted" to one and
// "got" to the other. The POST body is 7 bytes long, as its Content-Length says; a wrong length
// would make the site misread where the GET begins.
TEST(LocalSite, AnswersAPostWhereOneIsSetAndLogsItsBody)
{
    TLocalSite site;
    site.Serve("/api", 200, "got");
    site.ServePost("/api", DelayedAnswer("posted", std::chrono::milliseconds(0)));
    const TRawAnswer raw = RawExchange(site.HttpPort(),
        "POST /api HTTP/1.1\r\nHost: x\r\nContent-Length: 7\r\n\r\n{\"a\":1}"
        "GET /api HTTP/1.0\r\n\r\n");
    const size_t posted = raw.Bytes.find("\r\n\r\nposted");
    const size_t got = raw.Bytes.find("\r\n\r\ngot");
    ASSERT_NE(posted, std::string::npos) << raw.Bytes;
    ASSERT_NE(got, std::string::npos) << raw.Bytes;
    EXPECT_LT(posted, got);
    const std::vector<TSiteRequest> log = site.Requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Method, "POST");
    EXPECT_EQ(log[0].Body, "{\"a\":1}");
    // The body of the earlier POST on this connection must not carry over into the next log entry.
    EXPECT_EQ(log[1].Body, "");
}

TEST(LocalSite, AnAnswerThatNeverComesTimesOutAndDoesNotHoldUpTheStop)
{
    // Held by pointer so that the test can destroy the site at a chosen moment, while a client is
    // still waiting.
    auto site = std::make_unique<TLocalSite>();
    site->Serve("/hang", Answer("", 0ms, true));
    TClient impatient(*site);
    EXPECT_EQ(impatient.Get(site->HttpsOrigin() + "/hang", 200ms).Code, CURLE_OPERATION_TIMEDOUT);

    // This client would wait a minute; stopping the site must end its connection at once.
    TClient patient(*site);
    TGot got;
    std::thread waiter([&] { got = patient.Get(site->HttpOrigin() + "/hang", 60s); });
    // The impatient client's request was counted first, so 2 means that the patient one has
    // reached the site. Stopping sooner could catch it before it had connected, which would prove
    // nothing about hanging answers.
    ASSERT_TRUE(WaitFor([&] { return site->RequestCount("/hang") == 2; }));
    const auto stopping = std::chrono::steady_clock::now();
    site.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 5s);
    // The thread writes got, so it may be read only after the join.
    waiter.join();
    EXPECT_NE(got.Code, CURLE_OK);
    // Rules out the client's own 60 second limit: the transfer ended because the site cut the
    // connection.
    EXPECT_NE(got.Code, CURLE_OPERATION_TIMEDOUT);
}

TEST(LocalSite, DelaysOfParallelRequestsOverlap)
{
    TLocalSite site;
    site.Serve("/thumb", Answer("jpeg", 200ms));
    // Added to the answer's own delay, 200 + 50 ms, hence the 250 ms that each request must take
    // at the least.
    site.SetExtraDelay(50ms);
    TClient first(site), second(site);
    TGot a, b;
    std::thread one([&] { a = first.Get(site.HttpOrigin() + "/thumb"); });
    std::thread two([&] { b = second.Get(site.HttpOrigin() + "/thumb"); });
    one.join();
    two.join();
    EXPECT_EQ(a.Body, "jpeg");
    EXPECT_EQ(b.Body, "jpeg");
    // Reaches 2 only if both requests were inside the site at once; answering them one after the
    // other would leave it at 1.
    EXPECT_EQ(site.MaxConcurrentRequests(), 2);
    for (const TSiteRequest& r : site.Requests())
        EXPECT_GE(r.Answered - r.Received, 250ms);
}

TEST(LocalSite, SurvivesClientsThatVanishMidRequestOrBeforeTheAnswer)
{
    TLocalSite site;
    const std::string big(4 << 20, 'x');   // large enough that writing to the gone client fails
    site.Serve("/slow", Answer(big, 300ms));
    for (const std::string& origin : {site.HttpOrigin(), site.HttpsOrigin()}) {
        TClient gone(site);
        // The client gives up after 50 ms and the answer is due after 300 ms, so the site starts
        // writing when nobody is reading any more.
        EXPECT_EQ(gone.Get(origin + "/slow", 50ms).Code, CURLE_OPERATION_TIMEDOUT);
    }
    RawExchange(site.HttpPort(), "GET /slow HT", true);
    RawExchange(site.HttpsPort(), "\x16\x03\x01\x02\x00\x01", true);   // half a TLS hello

    TClient client(site);
    // The full 4 MiB over TLS shows that the site still works after the four broken exchanges.
    const TGot got = client.Get(site.HttpsOrigin() + "/slow");
    EXPECT_EQ(got.Code, CURLE_OK);
    EXPECT_EQ(got.Body.size(), big.size());
    // Leaving the scope joins every connection, including those writing to vanished clients.
}

TEST(LocalSite, ABurstOfConnectionsWaitsInTheBacklogWhileNoneIsAccepted)
{
    // Far more than the thumbnails of a page; a dropped attempt would only be retried after a
    // second, so every one must be connected well before that.
    constexpr int Burst = 300;
    TLocalSite site;
    // With accepting paused, the kernel alone completes the handshakes and holds the connections
    // in the listening socket's queue, so its length is what is being tested.
    site.PauseAccepting(true);
    std::vector<int> sockets;
    for (int i = 0; i < Burst; ++i) {
        // Non-blocking, so connect returns before the handshake is done and all the attempts are
        // under way together. Its return value says little then; the outcome is read later from
        // the socket.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockets.push_back(fd);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(site.HttpPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // A socket becomes writable both when it has connected and when the attempt has failed, so
    // SO_ERROR is needed to tell the two apart. The poll does not wait; WaitFor does the
    // repeating.
    auto connected = [&] {
        for (const int fd : sockets) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            if (poll(&p, 1, 0) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(WaitFor(connected, 700ms));
    // The clients see themselves connected although the site has accepted none of them.
    EXPECT_EQ(site.ConnectionCount(), 0);

    site.PauseAccepting(false);
    EXPECT_TRUE(WaitFor([&] { return site.ConnectionCount() == Burst; }));
    for (const int fd : sockets)
        close(fd);
    // Closing the clients' ends must make the site let go of its own, down to the last connection.
    EXPECT_TRUE(WaitFor([&] { return site.OpenConnections() == 0; }));
}
