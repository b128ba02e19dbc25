/*
 * Serves the requests of one connection strictly in turn: read a head, read its body, record the
 * request with the site, wait out the answer's delay, write the answer, then loop or return.
 * Refused methods and bodies pass through the same record and answer steps, while an oversized or
 * invalid head is answered before the site hears of it. Once BeginRequest has given an id, every
 * path calls EndRequest for it exactly once.
 */
#include "localsite/http1.h"

#include "localsite/compression.h"
#include "localsite/httpmessage.h"

#include <cstdlib>

namespace {

// A test never needs more; anything bigger is a broken client and ends the connection.
constexpr size_t MaxHeadBytes = 64 * 1024;
constexpr size_t MaxDiscardedBodyBytes = 16 * 1024 * 1024;

} // namespace

void ServeHttp1(TConnectionIo& io, TSiteBackend& site, int connection, bool tls)
{
    // Outlives a single request: bytes read past the current one stay here, so a client that sends
    // its next request early loses nothing.
    std::string buffer;
    for (;;) {
        size_t headEnd;
        while ((headEnd = HeadEnd(buffer)) == std::string::npos) {
            if (buffer.size() > MaxHeadBytes) {
                io.WriteAll(Joined(AnswerBytes(PlainAnswer(431), true)));
                return;
            }
            if (!io.ReadSome(buffer))
                return;
        }
        TParsedHead head = ParseHead(std::string_view(buffer).substr(0, headEnd));
        buffer.erase(0, headEnd);
        if (!head.Valid) {
            io.WriteAll(Joined(AnswerBytes(PlainAnswer(400), true)));
            return;
        }

        // A request body is read whole so that the next request starts in the right place.
        bool keepAlive = head.Version == "HTTP/1.1" && !HasToken(head.Headers, "connection", "close");
        const bool known = head.Method == "GET" || head.Method == "POST";
        int refusal = known ? 0 : 405;
        std::string body;
        // Transfer codings are not decoded, so the end of this body is unknown and the connection
        // cannot be kept for another request.
        if (head.Headers.count("transfer-encoding")) {
            refusal = known ? 501 : 405;
            keepAlive = false;
        } else if (const auto length = head.Headers.find("content-length"); length != head.Headers.end()) {
            char* end = nullptr;
            const unsigned long long size = std::strtoull(length->second.c_str(), &end, 10);
            // No digits, trailing characters as in "12x" and a size over the limit are all
            // refused. The body is left unread, so the connection has to close after the answer.
            if (end == length->second.c_str() || *end || size > MaxDiscardedBodyBytes) {
                refusal = 413;
                keepAlive = false;
            } else {
                while (buffer.size() < size)
                    if (!io.ReadSome(buffer))
                        return;
                // With a length of 10 and 25 bytes buffered, 10 become the body and 15 stay as the
                // start of the next request.
                body = buffer.substr(0, size_t(size));
                buffer.erase(0, size_t(size));
            }
        }

        // Copied here because the headers and the method are moved into the request below, and the
        // answer still needs both.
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
        request.Received = std::chrono::steady_clock::now();
        const uint64_t id = site.BeginRequest(std::move(request));

        auto [answer, delay] = refusal ? std::pair(PlainAnswer(refusal), std::chrono::milliseconds(0))
                                       : site.AnswerFor(method, head.Target);
        if (refusal == 405)
            answer.Headers.emplace_back("Allow", "GET");
        if (answer.NeverAnswer) {
            io.WaitForPeerClose();
            site.EndRequest(id, false, {});
            return;
        }
        if (!io.SleepUnlessStopped(delay)) {
            site.EndRequest(id, false, {});
            return;
        }
        const std::string encoding = !answer.Encoding.empty() && AcceptsEncoding(acceptedEncodings, answer.Encoding) ? answer.Encoding : std::string();
        auto [answerHead, answerBody] = AnswerBytes(answer, !keepAlive, encoding);
        // Sends the head and half the body, rounded down (4 of 9 bytes), then holds the connection
        // open in silence.
        if (answer.StallMidBody) {
            const bool sent = io.WriteAll(answerHead + answerBody.substr(0, answerBody.size() / 2));
            site.EndRequest(id, true, encoding);
            if (sent)
                io.WaitForPeerClose();
            return;
        }
        // Marked before the bytes go out: a client holding the answer must find it
        // answered, and its next request must not count as concurrent with this one.
        site.EndRequest(id, true, encoding);
        // Every byte waits its own interval first, so 3 bytes at 20 ms take at least 60 ms.
        if (answer.ByteInterval.count() > 0) {
            if (!io.WriteAll(answerHead))
                return;
            for (const char byte : answerBody)
                if (!io.SleepUnlessStopped(answer.ByteInterval) || !io.WriteAll(std::string_view(&byte, 1)))
                    return;
            if (!keepAlive)
                return;
            continue;
        }
        if (!io.WriteAll(answerHead + answerBody) || !keepAlive)
            return;
    }
}
