/*
 * Serves one HTTP/2 connection on a single loop, with nghttp2 doing the framing. Bytes read from
 * the stream go into the session, whose callbacks collect each request in a map keyed by stream
 * id. When a request is complete, its answer and due time are fixed at once, but the answer is
 * submitted only by a later pass of the loop that finds it due. That way a delayed answer holds up
 * no other stream. Outgoing frames gather in one string, which the loop then writes.
 */
#include "localsite/http2.h"

#include "localsite/compression.h"

#include <nghttp2/nghttp2.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// One request and its answer. It moves from collecting, to Logged when the request is complete, to
// Submitted when the answer is queued. Id, Due, Encoding and Body mean something only once Logged
// is set, and Sent counts the bytes of Body already handed to nghttp2.
struct TStream {
    TSiteRequest Request;
    bool Logged = false;        // handed to the site's log (the request is complete)
    bool Submitted = false;     // the answer has been started
    uint64_t Id = 0;
    TSiteAnswer Answer;
    TClock::time_point Due;
    std::string Encoding;
    std::string Body;           // what goes out, encoded
    size_t Sent = 0;
};

// Owns the nghttp2 session and passes itself as the user data of its callbacks, which is why it
// can be neither copied nor assigned: the session keeps this address. The stream and the site are
// only referenced and must outlive it.
class TConnection {
public:
    TConnection(TSiteStream& stream, TSiteBackend& site, int connection, bool resumed)
        : Stream(stream), Site(site), Number(connection), Resumed(resumed)
    {
        nghttp2_session_callbacks* callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_send_callback(callbacks, &TConnection::OnSend);
        nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &TConnection::OnBeginHeaders);
        nghttp2_session_callbacks_set_on_header_callback(callbacks, &TConnection::OnHeader);
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &TConnection::OnData);
        nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &TConnection::OnFrame);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &TConnection::OnClose);
        nghttp2_session_server_new(&Session, callbacks, this);
        // The session has taken its own copy of the callbacks, so this object can go.
        nghttp2_session_callbacks_del(callbacks);
        const nghttp2_settings_entry settings[] = {{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, 256}};
        // Only queues the settings frame; it leaves with the first send in Run.
        nghttp2_submit_settings(Session, NGHTTP2_FLAG_NONE, settings, 1);
    }
    ~TConnection()
    {
        // Requests still waiting for their answer are closed as unanswered. Submitted ones were
        // already ended in AnswerWhatIsDue and must not be ended twice.
        for (auto& [id, stream] : Streams)
            if (stream.Logged && !stream.Submitted)
                Site.EndRequest(stream.Id, false, {});
        nghttp2_session_del(Session);
    }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // The order within a pass matters: due answers are submitted before the send, so they leave in
    // the same pass, and the send comes before the wait, so nothing queued sits there while the
    // thread blocks in the read.
    void Run()
    {
        std::string input;
        for (;;) {
            AnswerWhatIsDue();
            Out.clear();
            if (nghttp2_session_send(Session) != 0 || (!Out.empty() && !Stream.WriteAll(Out)))
                return;
            // The session wants neither direction once it is finished, for example after a GOAWAY
            // with no streams left.
            if (!nghttp2_session_want_read(Session) && !nghttp2_session_want_write(Session))
                return;
            input.clear();
            // The wait is cut short when the next answer falls due. A result of 0 feeds nothing to
            // the session and simply starts another pass.
            const int got = Stream.ReadSomeWithin(input, MillisecondsToNextAnswer());
            if (got < 0)
                return;
            if (got > 0 && nghttp2_session_mem_recv(Session, reinterpret_cast<const uint8_t*>(input.data()), input.size()) < 0)
                return;
        }
    }

private:
    int MillisecondsToNextAnswer() const
    {
        // Stays -1 when no answer is pending, which keeps that case apart from 0, an answer
        // already due.
        int wait = -1;
        const TClock::time_point now = TClock::now();
        for (const auto& [id, stream] : Streams) {
            if (!stream.Logged || stream.Submitted || stream.Answer.NeverAnswer)
                continue;
            // Rounded up, so that the wait does not end just before the due time: 0.4 ms left
            // gives 1, where rounding down would give 0 and make the loop spin. An overdue answer
            // is clamped to 0, and a very long delay to 1,000,000 ms, after which the loop just
            // computes the wait again.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(stream.Due - now).count();
            const int ms = int(std::clamp<long long>(left, 0, 1000 * 1000));
            wait = wait < 0 ? ms : std::min(wait, ms);
        }
        return wait;
    }

    // Submitting only queues frames and runs no callback, so OnClose cannot erase a stream from
    // the map during this loop. Answers that are never to be given are passed over and stay open
    // until the stream or the connection ends.
    void AnswerWhatIsDue()
    {
        const TClock::time_point now = TClock::now();
        for (auto& [id, stream] : Streams) {
            if (!stream.Logged || stream.Submitted || stream.Answer.NeverAnswer || stream.Due > now)
                continue;
            stream.Submitted = true;
            const TSiteAnswer& answer = stream.Answer;
            std::vector<std::pair<std::string, std::string>> fields{{":status", std::to_string(answer.Status)}};
            if (!answer.ContentType.empty())
                fields.emplace_back("content-type", answer.ContentType);
            if (!stream.Encoding.empty())
                fields.emplace_back("content-encoding", stream.Encoding);
            for (const auto& [name, value] : answer.Headers) {
                // HTTP/2 requires field names in lower case.
                std::string lower = name;
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
                if (lower != "connection")   // not allowed in HTTP/2
                    fields.emplace_back(lower, value);
            }
            // The full encoded size, even for an answer that stalls halfway, so the client knows
            // that more should come.
            fields.emplace_back("content-length", std::to_string(stream.Body.size()));
            // These entries point into the strings of `fields`, so they are built only after its
            // last element is added; growing the vector later could move the strings. nghttp2
            // copies names and values on submission, so both vectors may end with this pass.
            std::vector<nghttp2_nv> nv;
            for (auto& [name, value] : fields)
                nv.push_back({reinterpret_cast<uint8_t*>(name.data()), reinterpret_cast<uint8_t*>(value.data()),
                              name.size(), value.size(), NGHTTP2_NV_FLAG_NONE});
            nghttp2_data_provider body{};
            body.read_callback = &TConnection::ReadBody;
            // Marked before the bytes go out, as over HTTP/1.1.
            Site.EndRequest(stream.Id, true, stream.Encoding);
            nghttp2_submit_response(Session, id, nv.data(), nv.size(), &body);
        }
    }

    // Takes everything into Out and reports it all as sent, so nghttp2 never sees a partial write.
    // A failed write shows up in Run instead.
    static ssize_t OnSend(nghttp2_session*, const uint8_t* data, size_t length, int, void* self)
    {
        static_cast<TConnection*>(self)->Out.append(reinterpret_cast<const char*>(data), length);
        return ssize_t(length);
    }

    static int OnBeginHeaders(nghttp2_session*, const nghttp2_frame* frame, void* self)
    {
        // Only the headers that open a request create an entry; trailers arrive under another
        // category and find the existing one.
        if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
            auto* connection = static_cast<TConnection*>(self);
            TStream& stream = connection->Streams[frame->hd.stream_id];
            stream.Request.Tls = true;
            stream.Request.Http2 = true;
            stream.Request.TlsResumed = connection->Resumed;
            stream.Request.Connection = connection->Number;
        }
        return 0;
    }

    static int OnHeader(nghttp2_session*, const nghttp2_frame* frame, const uint8_t* name, size_t nameLength,
                        const uint8_t* value, size_t valueLength, uint8_t, void* self)
    {
        auto* connection = static_cast<TConnection*>(self);
        const auto it = connection->Streams.find(frame->hd.stream_id);
        if (it == connection->Streams.end())
            return 0;
        const std::string field(reinterpret_cast<const char*>(name), nameLength);
        const std::string text(reinterpret_cast<const char*>(value), valueLength);
        TSiteRequest& request = it->second.Request;
        // Pseudo-headers fill the request's own members, with ":authority" stored as "host";
        // others such as ":scheme" are dropped. A repeated ordinary field is joined, so "a" and
        // then "b" become "a, b".
        if (field == ":method")
            request.Method = text;
        else if (field == ":path")
            request.Target = text;
        else if (field == ":authority")
            request.Headers["host"] = text;
        else if (!field.empty() && field[0] != ':')
            request.Headers[field] = request.Headers.count(field) ? request.Headers[field] + ", " + text : text;
        return 0;
    }

    static int OnData(nghttp2_session*, uint8_t, int32_t streamId, const uint8_t* data, size_t length, void* self)
    {
        auto* connection = static_cast<TConnection*>(self);
        const auto it = connection->Streams.find(streamId);
        if (it != connection->Streams.end())
            it->second.Request.Body.append(reinterpret_cast<const char*>(data), length);
        return 0;
    }

    // A request is whole once its stream ends from the client's side.
    static int OnFrame(nghttp2_session*, const nghttp2_frame* frame, void* self)
    {
        // The end flag comes on HEADERS for a request without a body and on the last DATA frame
        // otherwise.
        if ((frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA) || !(frame->hd.flags & NGHTTP2_FLAG_END_STREAM))
            return 0;
        auto* connection = static_cast<TConnection*>(self);
        const auto it = connection->Streams.find(frame->hd.stream_id);
        if (it == connection->Streams.end() || it->second.Logged)
            return 0;
        TStream& stream = it->second;
        stream.Request.Received = TClock::now();
        const std::string accepted = stream.Request.Headers.count("accept-encoding") ? stream.Request.Headers["accept-encoding"] : "";
        const std::string target = stream.Request.Target;
        auto [answer, delay] = connection->Site.AnswerFor(stream.Request.Method, target);
        stream.Id = connection->Site.BeginRequest(stream.Request);
        stream.Logged = true;
        // Counted from the arrival of the whole request. With no delay it is due at once and goes
        // out in the next pass of Run.
        stream.Due = stream.Request.Received + delay;
        stream.Encoding = !answer.Encoding.empty() && AcceptsEncoding(accepted, answer.Encoding) ? answer.Encoding : "";
        stream.Body = stream.Encoding.empty() ? answer.Body : EncodeContent(stream.Encoding, answer.Body);
        stream.Answer = std::move(answer);
        return 0;
    }

    // Also reached when the client resets a stream before its answer was submitted; that request
    // is then ended as unanswered. Erasing the entry drops its body, so the other callbacks look
    // streams up by id and accept finding none.
    static int OnClose(nghttp2_session*, int32_t streamId, uint32_t, void* self)
    {
        auto* connection = static_cast<TConnection*>(self);
        const auto it = connection->Streams.find(streamId);
        if (it == connection->Streams.end())
            return 0;
        if (it->second.Logged && !it->second.Submitted)
            connection->Site.EndRequest(it->second.Id, false, {});
        connection->Streams.erase(it);
        return 0;
    }

    // Called by nghttp2 whenever it can send more of a body. For 10 bytes in buffers of 4 it hands
    // out 4, 4 and 2, and sets the end flag with the last piece. When the answer stalls, it stops
    // after 5 and defers, and nothing here resumes the stream.
    static ssize_t ReadBody(nghttp2_session*, int32_t streamId, uint8_t* buffer, size_t length, uint32_t* flags,
                            nghttp2_data_source*, void* self)
    {
        auto* connection = static_cast<TConnection*>(self);
        const auto it = connection->Streams.find(streamId);
        if (it == connection->Streams.end()) {
            *flags |= NGHTTP2_DATA_FLAG_EOF;
            return 0;
        }
        TStream& stream = it->second;
        const size_t end = stream.Answer.StallMidBody ? stream.Body.size() / 2 : stream.Body.size();
        if (stream.Sent >= end) {
            if (stream.Answer.StallMidBody)
                return NGHTTP2_ERR_DEFERRED;   // the rest never comes
            *flags |= NGHTTP2_DATA_FLAG_EOF;
            return 0;
        }
        const size_t n = std::min(length, end - stream.Sent);
        std::copy_n(stream.Body.data() + stream.Sent, n, buffer);
        stream.Sent += n;
        if (stream.Sent == stream.Body.size())
            *flags |= NGHTTP2_DATA_FLAG_EOF;
        return ssize_t(n);
    }

    TSiteStream& Stream;
    TSiteBackend& Site;
    const int Number;
    const bool Resumed;
    nghttp2_session* Session = nullptr;
    std::map<int32_t, TStream> Streams;
    std::string Out;
};

} // namespace

// Blocks until the connection is over; the temporary's destructor then ends the requests still
// unanswered.
void ServeHttp2(TSiteStream& stream, TSiteBackend& site, int connection, bool resumed)
{
    TConnection(stream, site, connection, resumed).Run();
}
