/*
 * Runs the site on threads: one acceptor for each of the two listeners, and one worker for each
 * accepted connection. A worker does the handshake, then hands the connection to the HTTP/1.1 or
 * HTTP/2 code, which calls back through TSiteBackend to log requests and look up answers. The
 * public methods change or read that same state from the user's thread, under one mutex. Stopping
 * goes through a pipe that the waiting threads watch, and the threads are joined before the
 * descriptors are closed.
 */
#include "localsite/localsite.h"

#include "localsite/certificate.h"
#include "localsite/connection.h"
#include "localsite/http1.h"
#include "localsite/http2.h"
#include "localsite/httpmessage.h"
#include "localsite/setupfailure.h"
#include "localsite/sitebackend.h"
#include "localsite/sslhandles.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// Far above the thumbnails of a page, so that a burst of connections is never dropped (the
// kernel may cap it lower, at net.core.somaxconn).
constexpr int ListenBacklog = 4096;

// Returns a listening socket bound to loopback only, which the caller must close, and puts the
// real port in boundPort. Throws through FailSystem when a step fails.
int Listen(int port, int& boundPort)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        FailSystem("socket");
    const int on = 1;
    // Lets a fixed port be bound again while connections of an earlier run still linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, ListenBacklog) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // close may overwrite errno, which FailSystem reads for its message.
        const int error = errno;
        close(fd);
        errno = error;
        FailSystem("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    // getsockname has replaced the requested port with the bound one, so a request for port 0
    // yields the number the kernel chose.
    boundPort = ntohs(address.sin_port);
    return fd;
}

}   // namespace

struct TLocalSite::TImpl final : TSiteBackend {
    // Kept in a std::list because each thread holds a reference to its own entry: adding or
    // erasing others, or swapping the whole list, does not move it.
    struct TWorker {
        std::thread Thread;
        std::atomic<bool> Finished{false};
    };
    struct TLogged {
        uint64_t Id;
        TSiteRequest Request;
    };

    int HttpListener = -1;
    int HttpsListener = -1;
    int HttpPort = 0;
    int HttpsPort = 0;
    int StopRead = -1;    // turns readable once, when the site stops, and stays so
    int StopWrite = -1;
    std::string CertificatePath;
    TSslPtr<EVP_PKEY> Key;
    TSslPtr<X509> Certificate;
    TSslPtr<SSL_CTX> Tls;
    std::thread HttpAcceptor;
    std::thread HttpsAcceptor;

    mutable std::mutex Mutex;   // guards everything below
    std::map<std::string, TSiteAnswer> Answers;
    std::map<std::string, TSiteAnswer> PostAnswers;
    TSiteAnswer DefaultAnswer = PlainAnswer(404);
    std::chrono::milliseconds ExtraDelay{0};
    std::vector<TLogged> Log;
    // Not reset by ClearLog, so a request begun before the clearing can never end a newer entry by
    // having the same id.
    uint64_t NextLogId = 1;
    int ConnectionNumber = 0;    // never reset: numbers stay unique in the log
    int ConnectionsCounted = 0;
    int InFlight = 0;
    int MaxInFlight = 0;
    std::list<TWorker> Workers;
    bool Paused = false;
    bool Stopping = false;
    std::condition_variable Unpaused;   // with Mutex: Paused cleared or Stopping set
    // Atomic because SelectProtocol reads it without taking Mutex.
    std::atomic<bool> OfferHttp2{false};

    // Does not stop any thread, so Stop must have run first: the threads still use these
    // descriptors, and destroying a joinable std::thread ends the process.
    ~TImpl()
    {
        for (int fd : {HttpListener, HttpsListener, StopRead, StopWrite})
            if (fd >= 0)
                close(fd);
        if (!CertificatePath.empty())
            unlink(CertificatePath.c_str());
    }

    // The ALPN callback: picks the protocol from the client's offer. The site's list is passed
    // first, so its order decides, and a client offering both gets h2 while that is on. Without a
    // common protocol the handshake goes on with none chosen.
    static int SelectProtocol(SSL*, const unsigned char** chosen, unsigned char* chosenLength, const unsigned char* offered,
                              unsigned int offeredLength, void* self)
    {
        // ALPN wire format: each name follows a byte with its length, 2 for "h2" and 8 for
        // "http/1.1". The sizes passed below leave out the literal's closing zero, giving 12 and 9
        // bytes.
        static constexpr unsigned char Both[] = "\x02h2\x08http/1.1";
        static constexpr unsigned char OnlyHttp11[] = "\x08http/1.1";
        const bool h2 = static_cast<TImpl*>(self)->OfferHttp2.load();
        unsigned char* out = nullptr;
        if (SSL_select_next_proto(&out, chosenLength, h2 ? Both : OnlyHttp11, h2 ? sizeof Both - 1 : sizeof OnlyHttp11 - 1,
                                  offered, offeredLength) != OPENSSL_NPN_NEGOTIATED)
            return SSL_TLSEXT_ERR_NOACK;
        *chosen = out;
        return SSL_TLSEXT_ERR_OK;
    }

    // May throw halfway; the constructor then calls Stop, which copes with whatever has been set
    // up so far.
    void Start(int httpPort, int httpsPort)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            FailSystem("pipe");
        StopRead = fds[0];
        StopWrite = fds[1];

        MakeCertificate(Key, Certificate);
        CertificatePath = WriteCertificateFile(Certificate.get());
        Tls.reset(SSL_CTX_new(TLS_server_method()));
        if (!Tls || SSL_CTX_use_certificate(Tls.get(), Certificate.get()) != 1
            || SSL_CTX_use_PrivateKey(Tls.get(), Key.get()) != 1)
            Fail("cannot set up TLS");
        SSL_CTX_set_min_proto_version(Tls.get(), TLS1_2_VERSION);
        // A client that closes its connection without a TLS close_notify then counts as an
        // ordinary end of data, not as an error.
        SSL_CTX_set_options(Tls.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
        SSL_CTX_set_alpn_select_cb(Tls.get(), &TImpl::SelectProtocol, this);

        // Both listeners are opened before either thread starts, so a port that is taken fails
        // with no acceptor running.
        HttpListener = Listen(httpPort, HttpPort);
        HttpsListener = Listen(httpsPort, HttpsPort);
        HttpAcceptor = std::thread([this] { AcceptLoop(HttpListener, false); });
        HttpsAcceptor = std::thread([this] { AcceptLoop(HttpsListener, true); });
    }

    // The order matters: wake everything, join the acceptors so that no new worker can appear,
    // then join the workers.
    void Stop()
    {
        {
            std::lock_guard lock(Mutex);
            // Set under Mutex so that an acceptor cannot miss it between testing its condition and
            // going to sleep.
            Stopping = true;
        }
        Unpaused.notify_all();
        const char byte = 0;
        // The byte wakes the threads that watch StopRead. If Start failed before making the pipe,
        // the write to -1 fails with EBADF and the loop ends.
        while (write(StopWrite, &byte, 1) < 0 && errno == EINTR) {
        }
        if (HttpAcceptor.joinable())
            HttpAcceptor.join();
        if (HttpsAcceptor.joinable())
            HttpsAcceptor.join();
        std::list<TWorker> workers;
        {
            std::lock_guard lock(Mutex);
            // The workers are taken out and joined without the lock, since a connection that is
            // ending may need Mutex for EndRequest and would otherwise deadlock with this thread.
            workers.swap(Workers);
        }
        for (TWorker& w : workers)
            w.Thread.join();
    }

    // False once the site stops.
    bool WaitWhilePaused()
    {
        std::unique_lock lock(Mutex);
        Unpaused.wait(lock, [this] { return !Paused || Stopping; });
        return !Stopping;
    }

    void AcceptLoop(int listener, bool tls)
    {
        // The pause is checked only once a connection is waiting, and before accept4, so that a
        // held connection stays in the backlog.
        while (WaitReady(listener, POLLIN, StopRead) && WaitWhilePaused()) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const int on = 1;
            // Turns off Nagle's algorithm, so that small writes such as single trickled bytes go
            // out without waiting for more data.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::lock_guard lock(Mutex);
            // Finished workers are reaped here, at the next accept. Joining under Mutex cannot
            // deadlock, as setting Finished is the last thing a worker does.
            for (auto it = Workers.begin(); it != Workers.end();) {
                if (it->Finished.load()) {
                    it->Thread.join();
                    it = Workers.erase(it);
                } else {
                    ++it;
                }
            }
            const int number = ++ConnectionNumber;
            ++ConnectionsCounted;
            TWorker& worker = Workers.emplace_back();
            try {
                worker.Thread = std::thread([this, fd, tls, number, &worker] {
                    RunConnection(fd, tls, number);
                    worker.Finished.store(true);
                });
            } catch (const std::system_error&) {   // out of threads: drop this connection
                // The entry has no running thread and can be dropped. No TConnectionIo was made
                // for the socket, so it is closed here.
                Workers.pop_back();
                close(fd);
            }
        }
    }

    // Each call needs one EndRequest with the returned id, even when no answer is sent, or
    // InFlight stays too high.
    uint64_t BeginRequest(TSiteRequest request) override
    {
        std::lock_guard lock(Mutex);
        MaxInFlight = std::max(MaxInFlight, ++InFlight);
        const uint64_t id = NextLogId++;
        Log.push_back({id, std::move(request)});
        return id;
    }

    void EndRequest(uint64_t id, bool answered, const std::string& encoding) override
    {
        std::lock_guard lock(Mutex);
        // Counted down before the search, because the entry may be gone after a ClearLog while the
        // request was still in flight.
        --InFlight;
        if (!answered)
            return;
        // Searched from the back, as the request that ends is usually among the latest.
        for (auto it = Log.rbegin(); it != Log.rend(); ++it)
            if (it->Id == id) {
                it->Request.Answered = TClock::now();
                it->Request.AnswerEncoding = encoding;
                break;
            }
    }

    // Returns a copy, so a later Serve does not change an answer that is already waiting. Methods
    // other than POST share the Answers table.
    std::pair<TSiteAnswer, std::chrono::milliseconds> AnswerFor(const std::string& method, const std::string& target) override
    {
        std::lock_guard lock(Mutex);
        TSiteAnswer answer;
        if (method == "POST") {
            const auto it = PostAnswers.find(target);
            answer = it != PostAnswers.end() ? it->second : PlainAnswer(405);
            if (it == PostAnswers.end())
                answer.Headers.emplace_back("Allow", "GET");
        } else {
            const auto it = Answers.find(target);
            answer = it != Answers.end() ? it->second : DefaultAnswer;
        }
        // An answer's own 200 ms with 50 ms extra gives 250 ms. The answer's Delay field keeps its
        // 200, so callers must wait by the second value.
        const auto delay = answer.Delay + ExtraDelay;
        return {std::move(answer), delay};
    }

    // Runs on the worker's thread for the whole life of the connection. A failed handshake ends it
    // with nothing logged, though it was already counted as a connection.
    void RunConnection(int fd, bool tls, int connection)
    {
        TConnectionIo io(fd, StopRead, tls ? Tls.get() : nullptr);
        if (!io.Handshake())
            return;
        if (io.Negotiated() == "h2") {
            ServeHttp2(io, *this, connection, io.Resumed());
            return;
        }
        ServeHttp1(io, *this, connection, tls);
    }
};

TLocalSite::TLocalSite(int httpPort, int httpsPort) : Impl(std::make_unique<TImpl>())
{
    try {
        Impl->Start(httpPort, httpsPort);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the threads must be
        // stopped here before Impl is destroyed.
        Impl->Stop();
        throw;
    }
}

TLocalSite::~TLocalSite()
{
    Impl->Stop();
}

// The ports are read without a lock, since they are set before the constructor returns and do not
// change afterwards.
int TLocalSite::HttpPort() const { return Impl->HttpPort; }
int TLocalSite::HttpsPort() const { return Impl->HttpsPort; }
std::string TLocalSite::HttpOrigin() const { return "http://127.0.0.1:" + std::to_string(Impl->HttpPort); }
std::string TLocalSite::HttpsOrigin() const { return "https://127.0.0.1:" + std::to_string(Impl->HttpsPort); }
std::string TLocalSite::CertificateFile() const { return Impl->CertificatePath; }

void TLocalSite::Serve(const std::string& target, TSiteAnswer answer)
{
    std::lock_guard lock(Impl->Mutex);
    Impl->Answers[target] = std::move(answer);
}

void TLocalSite::Serve(const std::string& target, int status, const std::string& body)
{
    TSiteAnswer answer;
    answer.Status = status;
    answer.Body = body;
    // The lock is taken in the other overload; holding it here as well would deadlock, as the
    // mutex is not recursive.
    Serve(target, std::move(answer));
}

void TLocalSite::ServePost(const std::string& target, TSiteAnswer answer)
{
    std::lock_guard lock(Impl->Mutex);
    Impl->PostAnswers[target] = std::move(answer);
}

void TLocalSite::ServeDefault(TSiteAnswer answer)
{
    std::lock_guard lock(Impl->Mutex);
    Impl->DefaultAnswer = std::move(answer);
}

void TLocalSite::SetExtraDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(Impl->Mutex);
    Impl->ExtraDelay = delay;
}

// A snapshot: a request still being answered appears with Answered unset, and the copy is not
// updated later.
std::vector<TSiteRequest> TLocalSite::Requests() const
{
    std::lock_guard lock(Impl->Mutex);
    std::vector<TSiteRequest> out;
    out.reserve(Impl->Log.size());
    for (const auto& logged : Impl->Log)
        out.push_back(logged.Request);
    return out;
}

int TLocalSite::RequestCount(const std::string& target) const
{
    std::lock_guard lock(Impl->Mutex);
    return int(std::count_if(Impl->Log.begin(), Impl->Log.end(),
                             [&](const auto& logged) { return logged.Request.Target == target; }));
}

int TLocalSite::OpenConnections() const
{
    std::lock_guard lock(Impl->Mutex);
    // Finished workers may stay in the list until the next accept, so the list's size would be too
    // high.
    return int(std::count_if(Impl->Workers.begin(), Impl->Workers.end(), [](const auto& w) { return !w.Finished.load(); }));
}

void TLocalSite::OfferHttp2(bool offer)
{
    Impl->OfferHttp2.store(offer);
}

void TLocalSite::PauseAccepting(bool paused)
{
    {
        std::lock_guard lock(Impl->Mutex);
        Impl->Paused = paused;
    }
    // Setting a pause wakes the acceptors as well, but they test Paused again and go on waiting.
    Impl->Unpaused.notify_all();
}

int TLocalSite::ConnectionCount() const
{
    std::lock_guard lock(Impl->Mutex);
    return Impl->ConnectionsCounted;
}

void TLocalSite::ClearLog()
{
    std::lock_guard lock(Impl->Mutex);
    Impl->Log.clear();
    Impl->ConnectionsCounted = 0;
    // Restarts at the requests still in flight, not at zero: with 3 of them unanswered, the
    // maximum is 3 from the outset.
    Impl->MaxInFlight = Impl->InFlight;
}

int TLocalSite::MaxConcurrentRequests() const
{
    std::lock_guard lock(Impl->Mutex);
    return Impl->MaxInFlight;
}
