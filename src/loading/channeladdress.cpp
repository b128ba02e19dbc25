/*
 * Turns links and ids into one fixed form of channel address, and converts load targets to and
 * from text. ChannelPathOfLink does the reading of links, and the videos URL and the id are both
 * derived from its result. ChannelTargetOf accepts a text only if its path passes through
 * ChannelPathOfLink unchanged, so a target has one spelling of its path and can serve as a key.
 * Rejected input gives an empty string, nullopt or 0, and ListingKindOfTarget uses those answers
 * to sort targets, with search as the remainder.
 */
#include "loading/channeladdress.h"

#include "foundation/siteaddresses.h"
#include "foundation/textroutines.h"

#include <charconv>
#include <vector>

namespace {

constexpr std::string_view VideosTab = "/videos";
constexpr std::string_view WhatsNewAddress = "qubo:whats-new";
constexpr std::string_view WhatsNewPageKey = "?page=";
// Handles are at most 30 characters, custom names and ids shorter; encoded UTF-8 triples them.
constexpr size_t MaxSegmentBytes = 120;

// Plain ASCII ranges do not depend on the locale, and a negative char from a UTF-8 byte simply
// fails them.
bool IsIdCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "UC" and 22 characters of the id alphabet: what a bare id looks like.
bool IsChannelId(std::string_view text)
{
    if (text.size() != 24 || !text.starts_with("UC"))
        return false;
    for (const char c : text)
        if (!IsIdCharacter(c))
            return false;
    return true;
}

// A handle, user or custom name as one path segment: the id alphabet, "." and bytes beyond
// ASCII (percent-encoded here), or escapes already made; empty when anything else is in it.
std::string NameSegment(std::string_view segment)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < segment.size(); ++i) {
        const char c = segment[i];
        const auto byte = static_cast<unsigned char>(c);
        if (IsIdCharacter(c) || c == '.') {
            // Escapes are copied as they stand, which makes a second pass return its input: the
            // bytes C3 A9 become "%C3%A9", and that text comes back unchanged. ChannelTargetOf
            // depends on this. A "%" without two hex digits after it reaches the last branch and
            // refuses the whole segment.
            out += c;
        } else if (c == '%' && i + 2 < segment.size() && IsHex(segment[i + 1]) && IsHex(segment[i + 2])) {
            out += segment.substr(i, 3);
            i += 2;
        } else if (byte >= 0x80) {
            out += '%';
            // High half first: for byte C3, 0xC3 >> 4 is 12, giving "C", and 0xC3 & 15 is 3,
            // giving "3".
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            return {};
        }
    }
    // "." and ".." would name another path.
    if (out.size() > MaxSegmentBytes || out.find_first_not_of('.') == std::string::npos)
        return {};
    return out;
}

// The path of a link: from the first "/" after an http(s) scheme and host, or the link itself.
std::string_view PathOfLink(std::string_view link)
{
    for (const std::string_view scheme : {"https://", "http://"})
        if (StartsWithNoCase(link, scheme)) {
            // The search starts behind the scheme's own slashes. A link with a host but no path
            // gives an empty view, which later matches no channel prefix.
            const size_t path = link.find('/', scheme.size());
            return path == std::string_view::npos ? std::string_view() : link.substr(path);
        }
    return link;
}

// Key is a view into the query text and is valid only as long as that text; Value is a decoded
// copy of its own.
struct TQueryPart {
    std::string_view Key;
    std::string Value;
};

// "a=1&b=2" in order; nothing when a part has no "=" or a key comes twice.
std::optional<std::vector<TQueryPart>> QueryParts(std::string_view query)
{
    std::vector<TQueryPart> parts;
    while (!query.empty()) {
        const std::string_view part = query.substr(0, query.find('&'));
        // Drops the part and its "&". The last part has no "&", so the minimum stops at the end:
        // for "a=1&b=2" first 4 characters go, then min(3, 4) = 3.
        query.remove_prefix(std::min(query.size(), part.size() + 1));
        const size_t equals = part.find('=');
        // The size is tested before the part is added, so eight parts pass and a ninth refuses the
        // query.
        if (equals == std::string_view::npos || parts.size() >= 8)
            return std::nullopt;
        const std::string_view key = part.substr(0, equals);
        for (const TQueryPart& earlier : parts)
            if (earlier.Key == key)
                return std::nullopt;
        parts.push_back({key, DecodeQuery(part.substr(equals + 1))});
    }
    return parts;
}

// Reads a whole number from 1 to `largest`. The end check refuses trailing text such as "20x"; an
// empty text, an overflow and 0 are refused too.
std::optional<int32_t> SmallNumber(std::string_view text, int32_t largest)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > largest)
        return std::nullopt;
    return value;
}

} // namespace

std::string ChannelPathOfLink(std::string_view link)
{
    // A bare id has no "/" and would match none of the prefixes below, so it is recognised first.
    if (IsChannelId(link))
        return "/channel/" + std::string(link);
    std::string_view path = PathOfLink(link);
    path = path.substr(0, path.find_first_of("?#"));
    std::string_view kind;
    for (const std::string_view prefix : {"/channel/", "/user/", "/c/", "/@"})
        if (path.starts_with(prefix)) {
            kind = prefix;
            break;
        }
    if (kind.empty())
        return {};
    const std::string_view rest = path.substr(kind.size());
    // Only the first segment counts: "/@name/videos" gives kind "/@", rest "name/videos" and
    // segment "name".
    const std::string_view segment = rest.substr(0, rest.find('/'));
    if (segment.empty())
        return {};
    if (kind == "/channel/") {
        // Stricter than the other kinds: neither dots nor escapes are allowed. Unlike a bare id,
        // the segment needs no "UC" and no fixed length, just the upper limit.
        for (const char c : segment)
            if (!IsIdCharacter(c))
                return {};
        return segment.size() <= MaxSegmentBytes ? std::string(kind) + std::string(segment) : std::string();
    }
    const std::string name = NameSegment(segment);
    return name.empty() ? std::string() : std::string(kind) + name;
}

std::string ChannelVideosURL(std::string_view link)
{
    const std::string path = ChannelPathOfLink(link);
    return path.empty() ? std::string() : SiteOrigin() + path + std::string(VideosTab);
}

std::string ChannelIdOfLink(std::string_view link)
{
    const std::string path = ChannelPathOfLink(link);
    constexpr std::string_view Prefix = "/channel/";
    return path.starts_with(Prefix) ? path.substr(Prefix.size()) : std::string();
}

std::string ChannelFeedURL(std::string_view channelId)
{
    // Ids are of the URL-safe alphabet, written as they are.
    if (channelId.empty() || channelId.size() > MaxSegmentBytes)
        return {};
    for (const char c : channelId)
        if (!IsIdCharacter(c))
            return {};
    return SiteOrigin() + "/feeds/videos.xml?channel_id=" + std::string(channelId);
}

std::string ChannelBatchEndpointURL()
{
    return SiteOrigin() + "/youtubei/v1/browse?prettyPrint=false";
}

// Strict inverse of ChannelTargetText. For origin + "/@name/videos?skip=20" the page is
// "/@name/videos", the path "/@name" and Skip 20, with Next left empty.
std::optional<TChannelTarget> ChannelTargetOf(std::string_view target)
{
    const std::string& origin = SiteOrigin();
    if (!target.starts_with(origin) || target.substr(origin.size()).find('#') != std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = target.substr(origin.size());
    const size_t queryAt = rest.find('?');
    const std::string_view page = rest.substr(0, queryAt);
    if (!page.ends_with(VideosTab))
        return std::nullopt;
    const std::string_view path = page.substr(0, page.size() - VideosTab.size());
    // The path must be one a link gives back unchanged, so that one channel has one address.
    if (path.empty() || ChannelPathOfLink(path) != path)
        return std::nullopt;

    TChannelTarget channel;
    channel.VideosURL = origin + std::string(page);
    if (queryAt == std::string_view::npos)
        return channel;
    const std::optional<std::vector<TQueryPart>> parts = QueryParts(rest.substr(queryAt + 1));
    // A "?" with nothing behind it is refused, since the plain address already stands for that
    // page.
    if (!parts || parts->empty())
        return std::nullopt;
    TContinuation next;
    bool nameGiven = false;
    // An unknown key refuses the whole target, so a search URL or a foreign link is not mistaken
    // for a channel.
    for (const TQueryPart& part : *parts) {
        if (part.Key == "name") {
            channel.Name = part.Value;
            nameGiven = true;
        } else if (part.Key == "continuation") {
            next.Token = part.Value;
        } else if (part.Key == "cname") {
            next.ClientName = part.Value;
        } else if (part.Key == "cver") {
            next.ClientVersion = part.Value;
        } else if (part.Key == "skip") {
            const std::optional<int32_t> skip = SmallNumber(part.Value, MaxChannelSkip);
            if (!skip)
                return std::nullopt;
            channel.Skip = *skip;
        } else {
            return std::nullopt;
        }
    }
    // Token, client name and client version belong together: one without the others refuses the
    // target. An empty value counts as missing.
    const bool anyOfBatch = !next.Token.empty() || !next.ClientName.empty() || !next.ClientVersion.empty();
    if (anyOfBatch) {
        if (next.Token.empty() || next.ClientName.empty() || next.ClientVersion.empty())
            return std::nullopt;
        channel.Next = std::move(next);
    } else if (nameGiven) {
        return std::nullopt;   // a name belongs to a batch
    }
    return channel;
}

std::string ChannelTargetText(const TChannelTarget& target)
{
    std::string text = ChannelAnswerKey(target);
    // The separator depends on whether ChannelAnswerKey has already begun a query, which it does
    // only for a batch. A Skip of 0 is left out, and ChannelTargetOf would refuse "skip=0".
    if (target.Skip > 0)
        text += (target.Next ? "&skip=" : "?skip=") + std::to_string(target.Skip);
    return text;
}

std::string ChannelAnswerKey(const TChannelTarget& target)
{
    if (!target.Next)
        return target.VideosURL;
    return target.VideosURL + "?name=" + EncodeQuery(target.Name) + "&" + ContinuationQuery(*target.Next);
}

std::string WhatsNewTarget(int32_t page)
{
    // The first page is written without a number, so it has a single form. Pages above the limit
    // are brought down to it, which keeps the result readable by WhatsNewPageOf.
    if (page <= 1)
        return std::string(WhatsNewAddress);
    return std::string(WhatsNewAddress) + std::string(WhatsNewPageKey) + std::to_string(std::min(page, MaxWhatsNewPage));
}

int32_t WhatsNewPageOf(std::string_view target)
{
    if (target == WhatsNewAddress)
        return 1;
    if (!target.starts_with(WhatsNewAddress) || !target.substr(WhatsNewAddress.size()).starts_with(WhatsNewPageKey))
        return 0;
    // "?page=2" gives 2, while "?page=0", "?page=1001" and "?page=2x" give 0. The caller can
    // therefore take any positive result as a match.
    return SmallNumber(target.substr(WhatsNewAddress.size() + WhatsNewPageKey.size()), MaxWhatsNewPage).value_or(0);
}

TListingKind ListingKindOfTarget(std::string_view target)
{
    if (WhatsNewPageOf(target) > 0)
        return TListingKind::WhatsNew;
    if (ChannelTargetOf(target))
        return TListingKind::ChannelVideos;
    // Everything else lands here, including a channel address that ChannelTargetOf refused.
    return TListingKind::SearchResults;
}

std::string PagerLinkTarget(const TPagerLink& link)
{
    // A target given outright wins; the query is used only when there is none.
    return link.Target.empty() ? PagerLinkURL(link.Query) : link.Target;
}
