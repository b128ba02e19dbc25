#include "foundation/textroutines.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

constexpr size_t NotFound = std::string_view::npos;

// 0-based index of the first `needle` at the 1-based position `from` or later; NotFound when
// there is none or `from` lies outside the text.
size_t IndexFrom(std::string_view text, std::string_view needle, int64_t from)
{
    if (from < 1 || from > int64_t(text.size()))
        return NotFound;
    return text.find(needle, size_t(from - 1));
}

TSpan SpanOf(size_t start, size_t end)
{
    if (start + 1 > size_t(std::numeric_limits<int32_t>::max()))
        return {};
    return {true, int32_t(start + 1), int32_t(end - start)};
}

// Span from just after `open` (found at or after 0-based `openFrom`) to the next `close`.
TSpan SpanAfterOpen(std::string_view text, std::string_view open, std::string_view close,
                    int64_t openFrom)
{
    const size_t openAt = IndexFrom(text, open, openFrom);
    if (openAt == NotFound)
        return {};
    const size_t start = openAt + open.size();
    const size_t closeAt = IndexFrom(text, close, int64_t(start) + 1);
    if (closeAt == NotFound)
        return {};
    return SpanOf(start, closeAt);
}

struct TEntityName {
    std::string_view Name;
    int32_t Code;
};

// "quot", "amp", "lt", "gt", the HTML 4 Latin-1 set (160 to 255 in code order), "euro",
// "trade". Only the low eight bits of a code are emitted.
constexpr TEntityName EntityNames[] = {
    {"quot", 34}, {"amp", 38}, {"lt", 60}, {"gt", 62},
    {"nbsp", 160}, {"iexcl", 161}, {"cent", 162}, {"pound", 163}, {"curren", 164},
    {"yen", 165}, {"brvbar", 166}, {"sect", 167}, {"uml", 168}, {"copy", 169},
    {"ordf", 170}, {"laquo", 171}, {"not", 172}, {"shy", 173}, {"reg", 174},
    {"macr", 175}, {"deg", 176}, {"plusmn", 177}, {"sup2", 178}, {"sup3", 179},
    {"acute", 180}, {"micro", 181}, {"para", 182}, {"middot", 183}, {"cedil", 184},
    {"sup1", 185}, {"ordm", 186}, {"raquo", 187}, {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},
    {"Atilde", 195}, {"Auml", 196}, {"Aring", 197}, {"AElig", 198}, {"Ccedil", 199},
    {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202}, {"Euml", 203}, {"Igrave", 204},
    {"Iacute", 205}, {"Icirc", 206}, {"Iuml", 207}, {"ETH", 208}, {"Ntilde", 209},
    {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212}, {"Otilde", 213}, {"Ouml", 214},
    {"times", 215}, {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220}, {"Yacute", 221}, {"THORN", 222}, {"szlig", 223}, {"agrave", 224},
    {"aacute", 225}, {"acirc", 226}, {"atilde", 227}, {"auml", 228}, {"aring", 229},
    {"aelig", 230}, {"ccedil", 231}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},
    {"euml", 235}, {"igrave", 236}, {"iacute", 237}, {"icirc", 238}, {"iuml", 239},
    {"eth", 240}, {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},
    {"otilde", 245}, {"ouml", 246}, {"divide", 247}, {"oslash", 248}, {"ugrave", 249},
    {"uacute", 250}, {"ucirc", 251}, {"uuml", 252}, {"yacute", 253}, {"thorn", 254},
    {"yuml", 255},
    {"euro", 8364}, {"trade", 8482},
};
static_assert(std::size(EntityNames) == 102);
static_assert([] {
    for (size_t i = 4; i < 100; ++i)
        if (EntityNames[i].Code != int32_t(160 + i - 4))
            return false;
    return true;
}());

constexpr size_t MaxEntityNameLength = [] {
    size_t longest = 0;
    for (const TEntityName& e : EntityNames)
        longest = std::max(longest, e.Name.size());
    return longest;
}();

constexpr size_t MaxNumericNameLength = 5;

// The next ";" at or after a position. The decoder only asks for positions that move
// forward, so remembering the last answer means the text is searched for ";" once in all.
class TSemicolonFinder {
public:
    TSemicolonFinder(std::string_view text, size_t& examined) : Text(text), Examined(examined) {}

    size_t At(size_t from)
    {
        if (Searched && from >= SearchedFrom && (Found == NotFound || Found >= from))
            return Found;
        Searched = true;
        SearchedFrom = from;
        Found = from < Text.size() ? Text.find(';', from) : NotFound;
        if (from < Text.size())
            Examined += (Found == NotFound ? Text.size() : Found + 1) - from;
        return Found;
    }

private:
    std::string_view Text;
    size_t& Examined;
    bool Searched = false;
    size_t SearchedFrom = 0;
    size_t Found = NotFound;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "&#" name ";": at most 5 bytes of decimal digits, optionally signed, at most 65535.
bool NumericReference(std::string_view name, int32_t& value, size_t& examined)
{
    if (name.size() > MaxNumericNameLength)
        return false;
    examined += name.size();
    const bool negative = name.front() == '-';
    if (name.front() == '+' || negative)
        name.remove_prefix(1);
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsDigit))
        return false;
    int32_t number = 0;
    for (const char c : name)
        number = number * 10 + (c - '0');
    value = negative ? -number : number;
    return value <= 65535;
}

bool NamedReference(std::string_view name, int32_t& value, size_t& examined)
{
    if (name.size() > MaxEntityNameLength)
        return false;
    examined += name.size();
    for (const TEntityName& e : EntityNames)
        if (e.Name == name) {
            value = e.Code;
            return true;
        }
    return false;
}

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

TSpan FindBetween(std::string_view text, std::string_view open, std::string_view close, int32_t from)
{
    return SpanAfterOpen(text, open, close, from);
}

TSpan FindAfterAnchor(std::string_view text, std::string_view anchor, std::string_view open,
                      std::string_view close, int32_t from)
{
    const size_t anchorAt = IndexFrom(text, anchor, from);
    if (anchorAt == NotFound)
        return {};
    return SpanAfterOpen(text, open, close, int64_t(anchorAt + anchor.size()) + 1);
}

std::string_view SpanText(std::string_view text, const TSpan& span)
{
    if (!span.found || span.start < 1 || size_t(span.start - 1) > text.size() || span.length < 0)
        return {};
    return text.substr(size_t(span.start - 1), size_t(span.length));
}

int32_t FindFrom(std::string_view text, std::string_view needle, int32_t from)
{
    const size_t at = IndexFrom(text, needle, from);
    if (at == NotFound || at + 1 > size_t(std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(at + 1);
}

std::string DecodeEntities(std::string_view text)
{
    size_t examined = 0;
    return DecodeEntities(text, examined);
}

// "&#39;", "&amp;": the name is collected up to the next ";" (its first byte is taken
// whatever it is); a reference that does not decode leaves its "&" as it stands and the
// scan goes on right after that "&". One pass: "&amp;lt;" gives "&lt;".
std::string DecodeEntities(std::string_view text, size_t& bytesExamined)
{
    std::string out;
    out.reserve(text.size());
    TSemicolonFinder semicolons(text, bytesExamined);
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        bytesExamined += (amp == NotFound ? text.size() : amp + 1) - i;
        if (amp == NotFound) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        size_t nameStart = amp + 1;
        bool numeric = false;
        if (nameStart < text.size()) {
            ++bytesExamined;
            numeric = text[nameStart] == '#';
            nameStart += numeric ? 1 : 0;
        }
        const size_t semicolon = nameStart < text.size() ? semicolons.At(nameStart + 1) : NotFound;
        if (semicolon != NotFound) {
            const std::string_view name = text.substr(nameStart, semicolon - nameStart);
            int32_t value = 0;
            if (numeric ? NumericReference(name, value, bytesExamined)
                        : NamedReference(name, value, bytesExamined)) {
                out += char(static_cast<unsigned char>(value & 0xFF));
                i = semicolon + 1;
                continue;
            }
        }
        out += '&';
        i = amp + 1;
    }
    return out;
}

std::string StripTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool inTag = false;
    for (const char c : text) {
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Trim(std::string_view text)
{
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string CutAtAmpersand(std::string_view text)
{
    return std::string(text.substr(0, text.find('&')));
}

bool IsAllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsDigit);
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

std::string SubstituteTemplate(std::string_view templ, std::string_view url, std::string_view target)
{
    constexpr std::string_view UrlMark = "{URL}";
    constexpr std::string_view TargetMark = "{TARGET}";
    std::string out;
    out.reserve(templ.size() + url.size() + target.size());
    size_t i = 0;
    while (i < templ.size()) {
        const std::string_view rest = templ.substr(i);
        if (rest.starts_with(UrlMark)) {
            out += url;
            i += UrlMark.size();
        } else if (rest.starts_with(TargetMark)) {
            out += target;
            i += TargetMark.size();
        } else {
            out += templ[i++];
        }
    }
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    return true;
}
