#pragma once
// Byte-string routines for reading the site's markup by fixed markers, and for building and
// taking apart its URLs. Positions are 1-based byte positions. Pure functions, any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TSpan {
    bool found = false;
    int32_t start = 0;   // 1-based position of the first byte of the span
    int32_t length = 0;
};

// `open` searched from `from`; the span runs from right after it up to the next `close`.
TSpan FindBetween(std::string_view text, std::string_view open, std::string_view close, int32_t from = 1);
// `anchor` from `from`, then `open` after the anchor, then `close` after that `open`.
TSpan FindAfterAnchor(std::string_view text, std::string_view anchor, std::string_view open,
                      std::string_view close, int32_t from = 1);
// The span's bytes (empty when not found).
std::string_view SpanText(std::string_view text, const TSpan& span);

// 1-based position of the first `needle` at `from` or later; 0 when none (or `from` outside).
int32_t FindFrom(std::string_view text, std::string_view needle, int32_t from);

std::string DecodeEntities(std::string_view text);
// The same, adding to `bytesExamined` every byte it looked at: the work stays linear in the
// text whatever it holds, and tests check that count rather than the clock.
std::string DecodeEntities(std::string_view text, size_t& bytesExamined);
std::string StripTags(std::string_view text);
std::string Trim(std::string_view text);             // drops bytes <= 32 at both ends
std::string CutAtAmpersand(std::string_view text);
bool IsAllDigits(std::string_view text);
// `text` begins with `prefix`, letters A to Z compared without their case (for schemes).
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

std::string EncodeQuery(std::string_view words);
std::string DecodeQuery(std::string_view text);
std::string QueryFromSearchURL(std::string_view url);
std::string CodeFromLink(std::string_view link);

// The site's scheme and host: the build's SITE_ORIGIN, unless the environment variable
// QUBO_SITE_ORIGIN holds a plain http or https origin when it is first needed (the demo points
// the one build at a local stand-in of the site that way). Tests that run a local stand-in point
// it there with OverrideSiteOriginForTests.
#define SITE_ORIGIN QUBO_SITE_ORIGIN
#define SHORT_LINK_HOST QUBO_SHORT_LINK_HOST
const std::string& SiteOrigin();
void OverrideSiteOriginForTests(const std::string& origin);
// What the origin starts as when QUBO_SITE_ORIGIN holds `given` (nullptr: not set).
std::string SiteOriginFromEnvironment(const char* given);

std::string SearchPageURL(std::string_view words);      // origin + "/results?q=" + EncodeQuery
std::string PagerLinkURL(std::string_view query);       // origin + "/results?" + query
std::string WatchPageURL(std::string_view code);        // origin + "/watch?v=" + code

// Every "{URL}" becomes `url` and every "{TARGET}" becomes `target`, in one pass over the
// template: an inserted value is never searched for placeholders.
std::string SubstituteTemplate(std::string_view templ, std::string_view url, std::string_view target);
