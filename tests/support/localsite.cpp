#include "localsite.h"

#include "compression.h"
#include "localsitehttp2.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// A test never needs more; anything bigger is a broken client and ends the connection.
constexpr size_t MaxHeadBytes = 64 * 1024;
// A request body of exactly this size is still read; a larger Content-Length is answered with 413
// and the connection closes, as its body stays unread.
constexpr size_t MaxDiscardedBodyBytes = 16 * 1024 * 1024;
// Far above the thumbnails of a page, so that a burst of connections is never dropped (the
// kernel may cap it lower, at net.core.somaxconn).
constexpr int ListenBacklog = 4096;

// One deleter for the OpenSSL types used here, picked by overload. An object whose ownership
// passes to another, such as the two BIOs given to an SSL, must not be held by a TSslPtr as well,
// or it would be freed twice.
struct TSslDeleter {
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
    void operator()(SSL* p) const { SSL_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <typename T>
using TSslPtr = std::unique_ptr<T, TSslDeleter>;

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error("local site: " + what);
}

// Reads errno only here, so a caller that cleans up first has to put errno back, as Listen does
// around close.
[[noreturn]] void FailSystem(const std::string& what)
{
    Fail(what + ": " + std::strerror(errno));
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Returns a view into the caller's text, so that text must outlive the result. A carriage return
// is cut only at the end, which lets ParseHead split at line feeds and accept both line endings.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Self-signed, valid for 127.0.0.1 from an hour ago for a week. The extensions are those of
// an ordinary self-signed server certificate, so strict verifiers accept it as its own anchor.
void MakeCertificate(TSslPtr<EVP_PKEY>& key, TSslPtr<X509>& cert)
{
    key.reset(EVP_EC_gen("P-256"));
    cert.reset(X509_new());
    if (!key || !cert)
        Fail("cannot create the test key");
    X509* x = cert.get();
    uint64_t serial = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
    // The version field counts from zero, so 2 means version 3, the one that may carry extensions.
    X509_set_version(x, 2);
    // The shift clears the top bit and the OR sets the lowest, so the serial number is positive
    // and never zero: a random value of 0 becomes 1.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(x), (serial >> 1) | 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
    // The key has to be in place before the extensions are built, because the subject key
    // identifier is a hash of it.
    X509_set_pubkey(x, key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject, which makes the certificate self-issued; the context below likewise
    // names it as both.
    X509_set_issuer_name(x, name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
    const struct {
        int nid;
        const char* value;
    } extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_ext_key_usage, "serverAuth"},
        {NID_subject_alt_name, "IP:127.0.0.1"},
        {NID_subject_key_identifier, "hash"},
        {NID_authority_key_identifier, "keyid:always"},   // needs the key identifier above
    };
    for (const auto& e : extensions) {
        TSslPtr<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &context, e.nid, e.value));
        // X509_add_ext stores a copy, so the extension made here is freed at the end of each
        // round.
        if (!ext || !X509_add_ext(x, ext.get(), -1))
            Fail("cannot add a certificate extension");
    }
    // Signing comes last, since the signature covers all the fields and extensions set above.
    if (!X509_sign(x, key.get(), EVP_sha256()))
        Fail("cannot sign the test certificate");
}

// Writes the certificate as PEM to a new temporary file and returns its path. The private key is
// not written. On a failed write the file is removed before throwing; otherwise the TImpl
// destructor unlinks it.
std::string WriteCertificateFile(X509* cert)
{
    TSslPtr<BIO> pem(BIO_new(BIO_s_mem()));
    if (!pem || !PEM_write_bio_X509(pem.get(), cert))
        Fail("cannot write the certificate");
    char* data = nullptr;
    // The data pointer refers to memory inside the BIO, so `pem` must live until the write loop is
    // done.
    const long size = BIO_get_mem_data(pem.get(), &data);

    std::string path = (std::filesystem::temp_directory_path() / "qubo-localsite-XXXXXX.pem").string();
    // The 4 is the length of the ".pem" suffix after the X's. mkstemps replaces the X's in place,
    // so `path` then holds the real name.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        FailSystem("cannot create " + path);
    long written = 0;
    while (written < size) {
        // write may take fewer bytes than asked, so the loop goes on from what was written.
        const ssize_t n = write(fd, data + written, size_t(size - written));
        if (n <= 0) {
            close(fd);
            unlink(path.c_str());
            Fail("cannot write " + path);
        }
        written += n;
    }
    close(fd);
    return path;
}

// Returns a listening socket bound to the loopback address only. Port 0 lets the kernel choose a
// free port, which is why the port is read back with getsockname into `boundPort`.
int Listen(int port, int& boundPort)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        FailSystem("socket");
    const int on = 1;
    // Lets a fixed port be bound again while old connections to it still linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, ListenBacklog) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // close may overwrite errno, and FailSystem needs the value of the call that failed.
        const int error = errno;
        close(fd);
        errno = error;
        FailSystem("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    boundPort = ntohs(address.sin_port);
    return fd;
}

// Waits until `fd` is ready for `events` or the stop pipe turns readable; false on a stop.
bool WaitReady(int fd, short events, int stopFd)
{
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // The stop pipe is looked at first, so a stop wins even when `fd` is ready too.
        if (fds[1].revents)
            return false;
        if (fds[0].revents)
            return true;   // ready, or an error that the next call reports
    }
}

// 1 once `fd` is ready for `events`, 0 when `timeoutMs` ran out (negative: no limit), -1 when
// the stop pipe turned readable.
int WaitReadyWithin(int fd, short events, int stopFd, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        // An interrupted poll starts again with the full timeout, so the limit is measured from
        // the last signal, not from the call.
        const int r = poll(fds, 2, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || fds[1].revents)
            return -1;
        return r == 0 ? 0 : 1;
    }
}

// Sleeps for `delay` unless the site stops first; false on a stop.
bool SleepUnlessStopped(std::chrono::milliseconds delay, int stopFd)
{
    // A fixed end time keeps the total right however often poll returns early. A delay of zero or
    // less returns true at once, without looking at the stop pipe.
    const TClock::time_point end = TClock::now() + delay;
    for (;;) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of ending the sleep early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - TClock::now());
        if (left.count() <= 0)
            return true;
        pollfd fd = {stopFd, POLLIN, 0};
        // Capped at 1,000,000 ms so the value fits poll's int; a longer delay takes several
        // rounds.
        const int r = poll(&fd, 1, int(std::min<int64_t>(left.count(), 1000 * 1000)));
        if (r > 0)
            return false;
    }
}

// One accepted connection, plain or TLS. TLS runs over memory buffers and the socket is read
// and written here, so every wait also watches the stop pipe and no write raises SIGPIPE.
class TConnectionIo final : public TSiteStream {
public:
    // Takes over `fd`, which the destructor closes; `stopFd` and `tls` stay with the site. A null
    // `tls` means a plain connection. If the TLS objects cannot be made, Broken is set and
    // Handshake then fails, so the connection is not mistaken for a plain one.
    TConnectionIo(int fd, int stopFd, SSL_CTX* tls) : Fd(fd), StopFd(stopFd)
    {
        if (!tls)
            return;
        Ssl.reset(SSL_new(tls));
        BIO* in = BIO_new(BIO_s_mem());
        BIO* out = BIO_new(BIO_s_mem());
        if (!Ssl || !in || !out) {
            BIO_free(in);
            BIO_free(out);
            Ssl.reset();
            Broken = true;
            return;
        }
        // From here the SSL owns both BIOs. TlsIn and TlsOut are kept only to move bytes between
        // them and the socket.
        SSL_set_bio(Ssl.get(), in, out);
        SSL_set_accept_state(Ssl.get());
        TlsIn = in;
        TlsOut = out;
    }
    ~TConnectionIo()
    {
        Ssl.reset();
        // OpenSSL's error queue belongs to the thread, so what this connection left there is
        // dropped with it.
        ERR_clear_error();
        close(Fd);
    }
    TConnectionIo(const TConnectionIo&) = delete;
    TConnectionIo& operator=(const TConnectionIo&) = delete;

    // Must succeed before any read or write. True at once for a plain connection.
    bool Handshake()
    {
        if (Broken)
            return false;
        if (!Ssl)
            return true;
        for (;;) {
            const int r = SSL_do_handshake(Ssl.get());
            // Flushed before the result is examined, because OpenSSL may have queued bytes in any
            // case: its next handshake messages, the last ones after success, or an alert after a
            // failure.
            if (!FlushTls())
                return false;
            if (r == 1)
                return true;
            // An empty memory buffer shows up as WANT_READ, which means more bytes are needed from
            // the socket. Any other error ends the handshake.
            if (SSL_get_error(Ssl.get(), r) != SSL_ERROR_WANT_READ || !FillTls())
                return false;
        }
    }

    // Appends what arrives next; false when the peer is gone or the site stops.
    bool ReadSome(std::string& into)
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
            // SSL_read comes before the socket read because one socket read can bring several TLS
            // records; those left over are already in TlsIn while the socket may stay silent.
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

    // Returns 1 after appending bytes, 0 when the time ran out, and -1 when the peer is gone or
    // the site stops. Under TLS the timeout starts afresh after each socket read that yields no
    // data yet, such as half a record, so it limits silence rather than the whole call.
    int ReadSomeWithin(std::string& into, int timeoutMs) override
    {
        char buffer[16384];
        for (;;) {
            if (Ssl) {
                // Tried before waiting, since bytes already held in TlsIn would not make the
                // socket readable.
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

    // The protocol the client and the site agreed on during the handshake ("h2"), if any.
    std::string Negotiated() const
    {
        const unsigned char* name = nullptr;
        unsigned int length = 0;
        if (Ssl)
            SSL_get0_alpn_selected(Ssl.get(), &name, &length);
        return name ? std::string(reinterpret_cast<const char*>(name), length) : std::string();
    }

    // Returns true only when everything was handed to the socket; an empty input succeeds without
    // a write.
    bool WriteAll(std::string_view bytes) override
    {
        if (!Ssl)
            return SendRaw(bytes.data(), bytes.size());
        while (!bytes.empty()) {
            // SSL_write takes an int length, so large bodies go out in pieces of 1 MiB: 2.5 MiB
            // takes three rounds. Flushing after each piece also bounds what piles up in TlsOut.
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

    // Whether the client continued an earlier TLS session; false for plain connections.
    bool Resumed() const { return Ssl && SSL_session_reused(Ssl.get()) == 1; }

    // Holds the connection silent until the peer closes it or the site stops.
    void WaitForPeerClose()
    {
        std::string discarded;
        while (ReadSome(discarded))
            discarded.clear();
    }

private:
    // Bytes read, or 0 when the peer is gone or the site stops.
    ssize_t RecvRaw(char* buffer, size_t size)
    {
        for (;;) {
            // Reads without blocking first and waits only when nothing is there, so the wait
            // happens in WaitReady, where a stop can end it. Errors are reported as 0, the same as
            // a closed peer.
            const ssize_t n = recv(Fd, buffer, size, MSG_DONTWAIT);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitReady(Fd, POLLIN, StopFd))
                return 0;
        }
    }

    bool SendRaw(const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = send(Fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            // send may take only part of the data; the rest is retried, after WaitReady if the
            // socket buffer is full.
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

    // Moves one socket read into the TLS input. It may hold less than a record, so callers retry
    // their SSL call in a loop.
    bool FillTls()
    {
        char buffer[16384];
        const ssize_t n = RecvRaw(buffer, sizeof buffer);
        return n > 0 && BIO_write(TlsIn, buffer, int(n)) == int(n);
    }

    // Sends all that OpenSSL has queued. It has to follow each SSL call that may produce output,
    // as that output reaches only the memory buffer by itself.
    bool FlushTls()
    {
        char buffer[16384];
        while (BIO_ctrl_pending(TlsOut) > 0) {
            const int n = BIO_read(TlsOut, buffer, sizeof buffer);
            if (n <= 0 || !SendRaw(buffer, size_t(n)))
                return false;
        }
        return true;
    }

    int Fd;
    int StopFd;
    TSslPtr<SSL> Ssl;
    BIO* TlsIn = nullptr;    // owned by Ssl
    BIO* TlsOut = nullptr;   // owned by Ssl
    bool Broken = false;
};

// Valid stays false until the whole head has been parsed, so the other fields may be partly filled
// when it is false. Header names are stored in lower case.
struct TParsedHead {
    bool Valid = false;
    std::string Method;
    std::string Target;
    std::string Version;
    std::map<std::string, std::string> Headers;
};

// The end of the request head (past its empty line), or npos while it is incomplete.
size_t HeadEnd(const std::string& buffer)
{
    const size_t crlf = buffer.find("\r\n\r\n");
    const size_t lf = buffer.find("\n\n");
    // For "GET / HTTP/1.1\r\n\r\n" the match is at 14, so the head ends at 18. Bare line feeds are
    // accepted too; npos is the largest value, so min picks whichever end exists or comes first.
    const size_t a = crlf == std::string::npos ? std::string::npos : crlf + 4;
    const size_t b = lf == std::string::npos ? std::string::npos : lf + 2;
    return std::min(a, b);
}

// Splits the head at line feeds into the request line and the headers. It returns early with Valid
// false when the request line is not exactly three parts separated by single spaces, or when a
// header line has no name or no colon.
TParsedHead ParseHead(std::string_view head)
{
    TParsedHead parsed;
    size_t lineEnd = head.find('\n');
    const std::string_view requestLine = Trim(head.substr(0, lineEnd));
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = space1 == std::string_view::npos ? space1 : requestLine.find(' ', space1 + 1);
    if (space2 == std::string_view::npos || requestLine.find(' ', space2 + 1) != std::string_view::npos)
        return parsed;
    parsed.Method = std::string(requestLine.substr(0, space1));
    parsed.Target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
    parsed.Version = std::string(requestLine.substr(space2 + 1));
    if (parsed.Method.empty() || parsed.Target.empty() || parsed.Version.rfind("HTTP/", 0) != 0)
        return parsed;

    while (lineEnd != std::string_view::npos) {
        const size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        const std::string_view line = Trim(head.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start));
        // Skips the empty line that ends the head.
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return parsed;
        const std::string name = Lower(line.substr(0, colon));
        const std::string value(Trim(line.substr(colon + 1)));
        auto [place, added] = parsed.Headers.emplace(name, value);
        // Repeated headers become one comma-separated value, in order of arrival: "a" and then "b"
        // give "a, b".
        if (!added)
            place->second += ", " + value;
    }
    parsed.Valid = true;
    return parsed;
}

// The fallback keeps the status line well formed for codes not listed; clients go by the number.
const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The head and the body of an answer; `encoding`, when not empty, is the body's Content-Encoding.
std::pair<std::string, std::string> AnswerBytes(const TSiteAnswer& answer, bool close, const std::string& encoding = {})
{
    std::string head = "HTTP/1.1 " + std::to_string(answer.Status) + " " + ReasonPhrase(answer.Status) + "\r\n";
    if (!answer.ContentType.empty())
        head += "Content-Type: " + answer.ContentType + "\r\n";
    for (const auto& [name, value] : answer.Headers)
        head += name + ": " + value + "\r\n";
    // Answers with 204 or 304 have no body by the HTTP rules, so the scripted body is dropped and
    // no Content-Length is sent.
    const bool bodyless = answer.Status == 204 || answer.Status == 304;
    std::string body = bodyless ? std::string() : encoding.empty() ? answer.Body : EncodeContent(encoding, answer.Body);
    if (!encoding.empty())
        head += "Content-Encoding: " + encoding + "\r\n";
    // Counts the bytes after encoding, since those are what the client reads from the connection.
    if (!bodyless)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    head += "\r\n";
    return {std::move(head), std::move(body)};
}

std::string Joined(std::pair<std::string, std::string> bytes)
{
    return bytes.first + bytes.second;
}

// An answer with just a status. The content type is cleared so that no Content-Type header goes
// out.
TSiteAnswer PlainAnswer(int status)
{
    TSiteAnswer answer;
    answer.Status = status;
    answer.ContentType.clear();
    return answer;
}

// Looks for `token` anywhere in the value, ignoring the value's case. Both `name` and `token` must
// be given in lower case: "Keep-Alive, Close" matches "close".
bool HasToken(const std::map<std::string, std::string>& headers, const std::string& name, std::string_view token)
{
    const auto it = headers.find(name);
    return it != headers.end() && Lower(it->second).find(token) != std::string::npos;
}

}   // namespace

struct TLocalSite::TImpl final : TSiteBackend {
    // Kept in a std::list because each thread holds a reference to its own entry, which must not
    // move while others are added or erased.
    struct TWorker {
        std::thread Thread;
        std::atomic<bool> Finished{false};
    };
    // The Id links a request in progress to its entry, since positions change when the log is
    // cleared.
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
    uint64_t NextLogId = 1;
    int ConnectionNumber = 0;    // never reset: numbers stay unique in the log
    int ConnectionsCounted = 0;
    // Requests between BeginRequest and EndRequest; each begin needs exactly one end, or this
    // count drifts.
    int InFlight = 0;
    int MaxInFlight = 0;
    std::list<TWorker> Workers;
    bool Paused = false;
    bool Stopping = false;
    std::condition_variable Unpaused;   // with Mutex: Paused cleared or Stopping set
    // Atomic because the handshake callback reads it on worker threads without taking Mutex.
    std::atomic<bool> OfferHttp2{false};

    // Runs after Stop has joined the threads, so no thread still uses these descriptors.
    ~TImpl()
    {
        for (int fd : {HttpListener, HttpsListener, StopRead, StopWrite})
            if (fd >= 0)
                close(fd);
        if (!CertificatePath.empty())
            unlink(CertificatePath.c_str());
    }

    // Called by OpenSSL during the handshake with the protocols the client offers. The site's list
    // comes first in the selection, so its order decides: h2 wins when it is switched on and
    // offered. Without a match the handshake goes on with no protocol agreed, and RunConnection
    // then speaks HTTP/1.1.
    static int SelectProtocol(SSL*, const unsigned char** chosen, unsigned char* chosenLength, const unsigned char* offered,
                              unsigned int offeredLength, void* self)
    {
        // Each name follows a byte with its length, and the lists are static because the chosen
        // pointer may refer into them after the return. The sizes passed below leave out the
        // closing zero of the literal.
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
        SSL_CTX_set_options(Tls.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
        SSL_CTX_set_alpn_select_cb(Tls.get(), &TImpl::SelectProtocol, this);

        // Both ports are bound before the first thread starts, so a port in use fails while
        // nothing runs yet. The threads come last because they read the members set above without
        // a lock.
        HttpListener = Listen(httpPort, HttpPort);
        HttpsListener = Listen(httpsPort, HttpsPort);
        HttpAcceptor = std::thread([this] { AcceptLoop(HttpListener, false); });
        HttpsAcceptor = std::thread([this] { AcceptLoop(HttpsListener, true); });
    }

    // Also copes with a Start that failed halfway: threads not started are not joinable, and
    // writing to a descriptor of -1 fails at once and ends the loop.
    void Stop()
    {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        // Wakes acceptors held in WaitWhilePaused, which wait on the condition variable and would
        // not notice the pipe.
        Unpaused.notify_all();
        const char byte = 0;
        // One byte is enough for all threads: nobody reads it, so the pipe stays readable for each
        // poll.
        while (write(StopWrite, &byte, 1) < 0 && errno == EINTR) {
        }
        // The acceptors end first, as they are the ones that add workers; after this the list can
        // no longer grow.
        if (HttpAcceptor.joinable())
            HttpAcceptor.join();
        if (HttpsAcceptor.joinable())
            HttpsAcceptor.join();
        std::list<TWorker> workers;
        {
            std::lock_guard lock(Mutex);
            // The workers are joined outside the lock because they still need Mutex in EndRequest.
            // The swap moves no list entries, so the references held by the threads stay valid.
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
        // While paused, new connections stay in the kernel's backlog: the client is connected but
        // gets no reply until accepting resumes.
        while (WaitReady(listener, POLLIN, StopRead) && WaitWhilePaused()) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const int on = 1;
            // Sends small writes at once instead of gathering them, which matters for answers sent
            // byte by byte.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::lock_guard lock(Mutex);
            // Finished workers are cleaned up when the next connection comes in. Joining under
            // Mutex cannot deadlock, since setting Finished is the last thing a worker does and it
            // needs no lock after that.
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
                    // Set after RunConnection has returned, so its socket is already closed when
                    // OpenConnections stops counting it.
                    worker.Finished.store(true);
                });
            } catch (const std::system_error&) {   // out of threads: drop this connection
                // No thread took over `fd`, so it is closed here; the list entry just added is
                // still the last one because Mutex is held.
                Workers.pop_back();
                close(fd);
            }
        }
    }

    // Logs the request on arrival, before it is answered, and returns the id that EndRequest
    // needs.
    uint64_t BeginRequest(TSiteRequest request) override
    {
        std::lock_guard lock(Mutex);
        MaxInFlight = std::max(MaxInFlight, ++InFlight);
        const uint64_t id = NextLogId++;
        Log.push_back({id, std::move(request)});
        return id;
    }

    void EndRequest(uint64_t id, bool answered, const std::string& encoding = {}) override
    {
        std::lock_guard lock(Mutex);
        // Lowered even when the request was not answered or its log entry is gone.
        --InFlight;
        if (!answered)
            return;
        // Searched from the newest entry, where a running request is usually found. After ClearLog
        // there may be no match, and then nothing is marked.
        for (auto it = Log.rbegin(); it != Log.rend(); ++it)
            if (it->Id == id) {
                it->Request.Answered = TClock::now();
                it->Request.AnswerEncoding = encoding;
                break;
            }
    }

    // The answer for a GET or POST of `target` and its whole delay, as they stand when it arrives.
    std::pair<TSiteAnswer, std::chrono::milliseconds> AnswerFor(const std::string& method, const std::string& target) override
    {
        std::lock_guard lock(Mutex);
        TSiteAnswer answer;
        if (method == "POST") {
            const auto it = PostAnswers.find(target);
            // A POST without a scripted answer gets 405, not the default answer, which serves only
            // the other lookups.
            answer = it != PostAnswers.end() ? it->second : PlainAnswer(405);
            if (it == PostAnswers.end())
                answer.Headers.emplace_back("Allow", "GET");
        } else {
            const auto it = Answers.find(target);
            answer = it != Answers.end() ? it->second : DefaultAnswer;
        }
        // The two delays add up: 200 ms on the answer and 50 ms extra make 250 ms.
        const auto delay = answer.Delay + ExtraDelay;
        return {std::move(answer), delay};
    }

    // Serves one connection until the client leaves, the site stops or an answer closes it. The
    // local TConnectionIo closes the socket on every return. `buffer` outlives each round, as it
    // may already hold the start of the next request.
    void RunConnection(int fd, bool tls, int connection)
    {
        TConnectionIo io(fd, StopRead, tls ? Tls.get() : nullptr);
        if (!io.Handshake())
            return;
        if (io.Negotiated() == "h2") {
            ServeHttp2(io, *this, connection, io.Resumed());
            return;
        }
        std::string buffer;
        for (;;) {
            size_t headEnd;
            while ((headEnd = HeadEnd(buffer)) == std::string::npos) {
                // Checked only while the head is incomplete, so bytes of a body or of a further
                // request do not count against the limit.
                if (buffer.size() > MaxHeadBytes) {
                    io.WriteAll(Joined(AnswerBytes(PlainAnswer(431), true)));
                    return;
                }
                if (!io.ReadSome(buffer))
                    return;
            }
            TParsedHead head = ParseHead(std::string_view(buffer).substr(0, headEnd));
            // What remains is the body, if any, and whatever the client sent after it.
            buffer.erase(0, headEnd);
            if (!head.Valid) {
                io.WriteAll(Joined(AnswerBytes(PlainAnswer(400), true)));
                return;
            }

            // A request body is read whole so that the next request starts in the right place.
            bool keepAlive = head.Version == "HTTP/1.1" && !HasToken(head.Headers, "connection", "close");
            const bool known = head.Method == "GET" || head.Method == "POST";
            // 0 means not refused. A refused request is still logged and goes through the same
            // steps below, with a plain answer and no delay.
            int refusal = known ? 0 : 405;
            std::string body;
            if (head.Headers.count("transfer-encoding")) {
                // Chunked bodies are not parsed, so where the next request starts is unknown and
                // the connection has to close after the answer.
                refusal = known ? 501 : 405;
                keepAlive = false;
            } else if (const auto length = head.Headers.find("content-length"); length != head.Headers.end()) {
                char* end = nullptr;
                const unsigned long long size = std::strtoull(length->second.c_str(), &end, 10);
                // Refuses a value with no digits, with something after them, as in "12x", or above
                // the limit.
                if (end == length->second.c_str() || *end || size > MaxDiscardedBodyBytes) {
                    refusal = 413;
                    keepAlive = false;
                } else {
                    while (buffer.size() < size)
                        if (!io.ReadSome(buffer))
                            return;
                    body = buffer.substr(0, size_t(size));
                    // Removes only the body: with 30 bytes buffered and a length of 10, the other
                    // 20 begin the next request.
                    buffer.erase(0, size_t(size));
                }
            }

            // Copied, like the method below, because the headers and the method are moved into the
            // logged request.
            const std::string acceptedEncodings = head.Headers.count("accept-encoding") ? head.Headers["accept-encoding"] : "";
            const std::string method = head.Method;
            TSiteRequest request;
            request.Method = std::move(head.Method);
            request.Target = head.Target;
            request.Headers = std::move(head.Headers);
            request.Body = std::move(body);
            request.Tls = tls;
            request.TlsResumed = io.Resumed();
            request.Connection = connection;
            request.Received = TClock::now();
            const uint64_t id = BeginRequest(std::move(request));

            // The whole delay is taken from the lookup, so a change of the extra delay affects
            // only requests that arrive later.
            auto [answer, delay] = refusal ? std::pair(PlainAnswer(refusal), std::chrono::milliseconds(0))
                                           : AnswerFor(method, head.Target);
            if (refusal == 405)
                answer.Headers.emplace_back("Allow", "GET");
            if (answer.NeverAnswer) {
                // The request stays in flight until the client gives up or the site stops, and its
                // log entry never gets an answer time.
                io.WaitForPeerClose();
                EndRequest(id, false);
                return;
            }
            if (!SleepUnlessStopped(delay, StopRead)) {
                EndRequest(id, false);
                return;
            }
            // The encoding applies only if the client accepts it; otherwise the body goes out as
            // it is and the log shows an empty encoding.
            const std::string encoding = !answer.Encoding.empty() && AcceptsEncoding(acceptedEncodings, answer.Encoding) ? answer.Encoding : std::string();
            auto [answerHead, answerBody] = AnswerBytes(answer, !keepAlive, encoding);
            if (answer.StallMidBody) {
                // Content-Length announces the whole body but only half is sent, rounded down: 2
                // bytes of 5. The client keeps waiting for the rest until it closes.
                const bool sent = io.WriteAll(answerHead + answerBody.substr(0, answerBody.size() / 2));
                EndRequest(id, true, encoding);
                if (sent)
                    io.WaitForPeerClose();
                return;
            }
            // Marked before the bytes go out: a client holding the answer must find it
            // answered, and its next request must not count as concurrent with this one.
            EndRequest(id, true, encoding);
            if (answer.ByteInterval.count() > 0) {
                if (!io.WriteAll(answerHead))
                    return;
                // The head goes out at once and each byte waits first, so 3 bytes at 100 ms take
                // about 300 ms.
                for (const char byte : answerBody)
                    if (!SleepUnlessStopped(answer.ByteInterval, StopRead) || !io.WriteAll(std::string_view(&byte, 1)))
                        return;
                if (!keepAlive)
                    return;
                continue;
            }
            // Head and body go out in one write, and the loop then reads the next request unless
            // the connection is to close.
            if (!io.WriteAll(answerHead + answerBody) || !keepAlive)
                return;
        }
    }
};

TLocalSite::TLocalSite(int httpPort, int httpsPort) : Impl(std::make_unique<TImpl>())
{
    try {
        Impl->Start(httpPort, httpsPort);
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a std::thread that
        // is still joinable ends the program, so an acceptor already started must be joined here.
        Impl->Stop();
        throw;
    }
}

TLocalSite::~TLocalSite()
{
    Impl->Stop();
}

// The ports and the path are set in Start and not changed afterwards, so these getters need no
// lock.
int TLocalSite::HttpPort() const { return Impl->HttpPort; }
int TLocalSite::HttpsPort() const { return Impl->HttpsPort; }
std::string TLocalSite::HttpOrigin() const { return "http://127.0.0.1:" + std::to_string(Impl->HttpPort); }
std::string TLocalSite::HttpsOrigin() const { return "https://127.0.0.1:" + std::to_string(Impl->HttpsPort); }
std::string TLocalSite::CertificateFile() const { return Impl->CertificatePath; }

void TLocalSite::Serve(const std::string& target, TSiteAnswer answer)
{
    std::lock_guard lock(Impl->Mutex);
    // Replaces an earlier answer for the same target. The target is compared as the client sent
    // it, query string included.
    Impl->Answers[target] = std::move(answer);
}

void TLocalSite::Serve(const std::string& target, int status, const std::string& body)
{
    TSiteAnswer answer;
    answer.Status = status;
    answer.Body = body;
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
    // Used for targets without an answer of their own, except for POST; until it is set they get
    // 404.
    Impl->DefaultAnswer = std::move(answer);
}

void TLocalSite::SetExtraDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(Impl->Mutex);
    Impl->ExtraDelay = delay;
}

// Returns copies in order of arrival, including refused requests and those not yet answered.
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
    // Finished workers can remain in the list until the next connection arrives, so the flag is
    // checked rather than the size.
    return int(std::count_if(Impl->Workers.begin(), Impl->Workers.end(), [](const auto& w) { return !w.Finished.load(); }));
}

// Takes effect at the next TLS handshake; open connections keep their protocol.
void TLocalSite::OfferHttp2(bool offer)
{
    Impl->OfferHttp2.store(offer);
}

void TLocalSite::PauseAccepting(bool paused)
{
    {
        std::lock_guard lock(Impl->Mutex);
        // Changed under Mutex so that an acceptor cannot miss the wake-up between checking the
        // flag and going to sleep. Connections already accepted are served as before.
        Impl->Paused = paused;
    }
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
    // Connection numbers and log ids keep running, so a request begun before the clearing cannot
    // mark a later entry as answered.
    Impl->ConnectionsCounted = 0;
    // Requests still running count towards the new maximum: with two in flight it starts at 2, not
    // 0.
    Impl->MaxInFlight = Impl->InFlight;
}

int TLocalSite::MaxConcurrentRequests() const
{
    std::lock_guard lock(Impl->Mutex);
    return Impl->MaxInFlight;
}
