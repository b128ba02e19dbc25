#include "foundation/siteaddresses.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t NotFound = std::string_view::npos;

bool InEncodeSet(unsigned char c)
{
    if (c <= 32 || c >= 127)
        return true;
    constexpr std::string_view Reserved = "\"%<>[\\]^_`{|}~;/?:@=&#+";
    return Reserved.find(char(c)) != NotFound;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The text after `marker` up to the next "/" or the end.
std::string SegmentAfter(std::string_view link, size_t markerAt, size_t markerLength)
{
    const std::string_view rest = link.substr(markerAt + markerLength);
    return std::string(rest.substr(0, rest.find('/')));
}

// Set once from the environment (QUBO_SITE_ORIGIN) and after that written only by
// OverrideSiteOriginForTests, which tests call before any worker thread starts; read-only
// from then on, so workers may read it without a lock.
std::string& SiteOriginStorage()
{
    static std::string origin = SiteOriginFromEnvironment(std::getenv("QUBO_SITE_ORIGIN"));
    return origin;
}

} // namespace

// Taken only as a plain http or https origin: scheme, host and an optional port, nothing else,
// written exactly as the URL parser writes it back (lower case, ASCII, no default "/" path). So
// the environment can point the program at another server, but never add a path, a query,
// credentials or another scheme (file:, ftp:) to the addresses built on it.
std::string SiteOriginFromEnvironment(const char* given)
{
    constexpr size_t MaxLength = 300;
    if (!given || strnlen(given, MaxLength + 1) > MaxLength)
        return SITE_ORIGIN;
    const QString text = QString::fromUtf8(given);
    const QUrl url(text, QUrl::StrictMode);
    const bool plain = url.isValid() && (url.scheme() == "http" || url.scheme() == "https")
        && !url.host().isEmpty() && url.userInfo().isEmpty() && url.path().isEmpty()
        && !url.hasQuery() && !url.hasFragment() && url.toString(QUrl::FullyEncoded) == text;
    return plain ? std::string(given) : std::string(SITE_ORIGIN);
}

std::string EncodeQuery(std::string_view words)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(words.size());
    for (const char c : words) {
        const auto byte = static_cast<unsigned char>(c);
        if (InEncodeSet(byte)) {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string DecodeQuery(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// ".../results?q=cats+%26+dogs&sp=..." gives "cats & dogs".
std::string QueryFromSearchURL(std::string_view url)
{
    const size_t at = url.find("q=");
    if (at == NotFound)
        return {};
    std::string words(url.substr(at + 2, url.find('&', at + 2) - (at + 2)));
    std::replace(words.begin(), words.end(), '+', ' ');
    return DecodeQuery(words);
}

// "/watch?...v=CODE..." (everything after "v=", further parameters included), then
// "/v/CODE/...", then "/embed/CODE/...".
std::string CodeFromLink(std::string_view link)
{
    constexpr std::string_view Watch = "/watch?";
    if (const size_t watchAt = link.find(Watch); watchAt != NotFound) {
        const size_t v = link.find("v=", watchAt + Watch.size());
        return v == NotFound ? std::string() : std::string(link.substr(v + 2));
    }
    if (const size_t at = link.find("/v/"); at != NotFound)
        return SegmentAfter(link, at, 3);
    if (const size_t at = link.find("/embed/"); at != NotFound)
        return SegmentAfter(link, at, 7);
    return {};
}

const std::string& SiteOrigin()
{
    return SiteOriginStorage();
}

void OverrideSiteOriginForTests(const std::string& origin)
{
    SiteOriginStorage() = origin;
}

std::string SearchPageURL(std::string_view words)
{
    return SiteOrigin() + "/results?q=" + EncodeQuery(words);
}

std::string PagerLinkURL(std::string_view query)
{
    return SiteOrigin() + "/results?" + std::string(query);
}

std::string WatchPageURL(std::string_view code)
{
    return SiteOrigin() + "/watch?v=" + std::string(code);
}
