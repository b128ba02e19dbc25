/*
 * Turns received bytes into a request head, and an answer into the bytes to send. A caller
 * collects input until HeadEnd finds the empty line, passes that part to ParseHead and checks
 * Valid before using the fields; HasToken then queries the parsed headers. In the other direction
 * AnswerBytes builds head and body apart, and Joined puts them together. The functions keep no
 * state between calls.
 */
#include "localsite/httpmessage.h"

#include "localsite/compression.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // would be undefined.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The result is a view into the caller's characters, so these must outlive it. A carriage return
// is dropped only at the end, where splitting a CRLF line at its line feed leaves one.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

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
    // A status not listed still gets a phrase: 418 gives "HTTP/1.1 418 Status".
    default: return "Status";
    }
}

} // namespace

size_t HeadEnd(const std::string& buffer)
{
    const size_t crlf = buffer.find("\r\n\r\n");
    const size_t lf = buffer.find("\n\n");
    const size_t a = crlf == std::string::npos ? std::string::npos : crlf + 4;
    const size_t b = lf == std::string::npos ? std::string::npos : lf + 2;
    // npos is the largest size_t, so min picks the ending that exists, or the earlier of two. "GET
    // / HTTP/1.1" followed by two CRLFs matches at 14 and gives 18.
    return std::min(a, b);
}

TParsedHead ParseHead(std::string_view head)
{
    TParsedHead parsed;
    size_t lineEnd = head.find('\n');
    const std::string_view requestLine = Trim(head.substr(0, lineEnd));
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = space1 == std::string_view::npos ? space1 : requestLine.find(' ', space1 + 1);
    // Exactly two spaces are accepted. In "GET /a HTTP/1.1" they are at 3 and 6, so the target is
    // the 2 characters from 4.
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
        // The empty line that ends the head comes through here too, as does the empty rest after a
        // final line feed.
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return parsed;
        const std::string name = Lower(line.substr(0, colon));
        const std::string value(Trim(line.substr(colon + 1)));
        // emplace leaves an existing entry alone, so "Accept: a" and then "accept: b" end up as
        // "a, b".
        auto [place, added] = parsed.Headers.emplace(name, value);
        if (!added)
            place->second += ", " + value;
    }
    parsed.Valid = true;
    return parsed;
}

bool HasToken(const std::map<std::string, std::string>& headers, const std::string& name, std::string_view token)
{
    // The name is looked up as given, so it must be lower-case like the keys ParseHead stores.
    const auto it = headers.find(name);
    return it != headers.end() && Lower(it->second).find(token) != std::string::npos;
}

std::pair<std::string, std::string> AnswerBytes(const TSiteAnswer& answer, bool close, const std::string& encoding)
{
    std::string head = "HTTP/1.1 " + std::to_string(answer.Status) + " " + ReasonPhrase(answer.Status) + "\r\n";
    if (!answer.ContentType.empty())
        head += "Content-Type: " + answer.ContentType + "\r\n";
    for (const auto& [name, value] : answer.Headers)
        head += name + ": " + value + "\r\n";
    const bool bodyless = answer.Status == 204 || answer.Status == 304;
    // The body is encoded before the head is finished, because Content-Length must count the
    // encoded bytes. A 204 or 304 gets neither a body nor a length.
    std::string body = bodyless ? std::string() : encoding.empty() ? answer.Body : EncodeContent(encoding, answer.Body);
    if (!encoding.empty())
        head += "Content-Encoding: " + encoding + "\r\n";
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

TSiteAnswer PlainAnswer(int status)
{
    TSiteAnswer answer;
    answer.Status = status;
    // A new TSiteAnswer starts as text/html; clearing that makes AnswerBytes leave out the
    // Content-Type line.
    answer.ContentType.clear();
    return answer;
}
