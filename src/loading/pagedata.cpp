/*
 * Cuts JSON objects out of a page's text, parses them with simdjson and reads them without an
 * error path. ParsePage lets PageDataText pick the object, which EmbeddedObject finds by marker
 * and ObjectEnd cuts at its matching brace, and hands it to Parse. Callers then walk from Root
 * through TJson, where a missing member, a wrong type or an index out of range gives a missing
 * value, so a long chain needs one check at its end. TJson values and their string views point
 * into the parser, so a new Parse ends their use.
 */
#include "loading/pagedata.h"

#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One past the "}" that closes the "{" at `open`, skipping strings ("...", with \" and \\);
// 0 when the text ends first. Strings are passed with memchr, so a page costs one pass.
size_t ObjectEnd(std::string_view text, size_t open)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + open;
    // The scan must start on a "{": that one raises depth to 1, so only its own "}" can bring it
    // back to 0.
    size_t depth = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return size_t(p - begin);
        } else if (c == '"') {
            for (;;) {
                const void* quote = std::memchr(p, '"', size_t(end - p));
                if (!quote)
                    return 0;
                const char* q = static_cast<const char*>(quote);
                // A quote is escaped when an odd number of backslashes stands before it.
                size_t slashes = 0;
                // The count stops at p, so it never reaches back past the string's opening quote
                // or the last escaped one. In \" there is one backslash and the string goes on; in
                // \\" there are two, an escaped backslash, and the quote closes the string.
                while (q - slashes > p && q[-1 - ptrdiff_t(slashes)] == '\\')
                    ++slashes;
                p = q + 1;
                if (slashes % 2 == 0)
                    break;
            }
        }
    }
    return 0;
}

} // namespace

std::string_view EmbeddedObject(std::string_view body, std::string_view marker, size_t& examined)
{
    size_t from = 0;
    for (;;) {
        const size_t at = body.find(marker, from);
        if (at == std::string_view::npos) {
            examined += body.size() - from;
            return {};
        }
        size_t open = at + marker.size();
        while (open < body.size() && IsBlank(body[open]))
            ++open;
        examined += open - from;
        if (open < body.size() && body[open] == '{') {
            const size_t end = ObjectEnd(body, open);
            examined += (end ? end : body.size()) - open;
            // An object that is not closed ends the search with an empty result; later occurrences
            // of the marker are not tried.
            return end ? body.substr(open, end - open) : std::string_view();
        }
        from = open;
    }
}

std::string_view PageDataText(std::string_view body, size_t& examined)
{
    size_t first = 0;
    while (first < body.size() && IsBlank(body[first]))
        ++first;
    examined += first;
    // A body that starts with "{" is settled here: when that brace is never closed the result is
    // empty, and the markers below are not tried.
    if (first < body.size() && body[first] == '{') {
        const size_t end = ObjectEnd(body, first);
        examined += (end ? end : body.size()) - first;
        return end ? body.substr(first, end - first) : std::string_view();
    }
    if (const std::string_view data = EmbeddedObject(body, "var ytInitialData = ", examined); !data.empty())
        return data;
    return EmbeddedObject(body, "window[\"ytInitialData\"] = ", examined);
}

std::string_view PlayerDataText(std::string_view body, size_t& examined)
{
    return EmbeddedObject(body, "var ytInitialPlayerResponse = ", examined);
}

std::string ConfigValue(std::string_view body, std::string_view key, size_t& examined)
{
    constexpr size_t MaxValueBytes = 64;
    const std::string marker = "\"" + std::string(key) + "\":\"";
    const size_t at = body.find(marker);
    if (at == std::string_view::npos) {
        examined += body.size();
        return {};
    }
    examined += at + marker.size();
    const size_t start = at + marker.size();
    size_t end = start;
    while (end < body.size() && end - start <= MaxValueBytes) {
        const char c = body[end];
        if (c == '"')
            break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                           || c == '_' || c == '-';
        if (!plain)
            return {};
        ++end;
    }
    examined += end - start;
    if (end >= body.size() || body[end] != '"' || end == start)
        return {};
    return std::string(body.substr(start, end - start));
}

TJson TJson::operator[](std::string_view key) const
{
    simdjson::dom::element member;
    // Present comes first because a default-made element has no parsed document behind it to ask.
    if (!Present || !Element.is_object() || Element.at_key(key).get(member) != simdjson::SUCCESS)
        return {};
    return TJson(member);
}

TJson TJson::At(size_t index) const
{
    simdjson::dom::array array;
    simdjson::dom::element element;
    if (!Present || Element.get_array().get(array) != simdjson::SUCCESS || array.at(index).get(element) != simdjson::SUCCESS)
        return {};
    return TJson(element);
}

TJson TJson::Last() const
{
    simdjson::dom::array array;
    if (!Present || Element.get_array().get(array) != simdjson::SUCCESS)
        return {};
    TJson last;
    for (simdjson::dom::element element : array)
        last = TJson(element);
    return last;
}

TJsonElements TJson::Elements() const
{
    simdjson::dom::array array;
    if (!Present || Element.get_array().get(array) != simdjson::SUCCESS)
        return {};
    return TJsonElements(array);
}

std::string_view TJson::Kind() const
{
    // Kind and Body both take the first member in the text's order, so they belong together even
    // if an object holds more than one.
    simdjson::dom::object object;
    if (!Present || Element.get_object().get(object) != simdjson::SUCCESS || object.begin() == object.end())
        return {};
    return object.begin().key();
}

TJson TJson::Body() const
{
    simdjson::dom::object object;
    if (!Present || Element.get_object().get(object) != simdjson::SUCCESS || object.begin() == object.end())
        return {};
    return TJson(object.begin().value());
}

std::string_view TJson::String() const
{
    std::string_view text;
    if (!Present || Element.get_string().get(text) != simdjson::SUCCESS)
        return {};
    return text;
}

std::optional<uint64_t> TJson::Count() const
{
    uint64_t value = 0;
    if (!Present || Element.get_uint64().get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return value;
}

std::string TJson::Text() const
{
    if (!Present)
        return {};
    // The forms are tried in a fixed order and the first one present decides, even if it turns out
    // empty. Runs of "21" and " videos" give "21 videos".
    if (Element.is_string())
        return std::string(String());
    if (const TJson simple = (*this)["simpleText"]; simple.Exists())
        return std::string(simple.String());
    if (const TJson runs = (*this)["runs"]; runs.Exists()) {
        std::string joined;
        for (const TJson run : runs.Elements())
            joined += run["text"].String();
        return joined;
    }
    return std::string((*this)["content"].String());
}

std::string FirstText(std::initializer_list<TJson> texts)
{
    for (const TJson& text : texts)
        if (std::string value = text.Text(); !value.empty())
            return value;
    return {};
}

bool TPageData::Parse(std::string_view json)
{
    Json = json;
    // Cleared before anything can fail, so a refused text never leaves the root of the one before.
    RootValue = {};
    simdjson::dom::element root;
    // The size is tested before the parser sees the text. The parse call may copy the text to get
    // the padding simdjson needs, so a view into the middle of a page will do.
    if (json.size() > MaxBytes || Parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS || !root.is_object())
        return false;
    RootValue = TJson(root);
    return true;
}

bool TPageData::ParsePage(std::string_view body, size_t& examined)
{
    const std::string_view json = PageDataText(body, examined);
    examined += json.size();
    // With no page data Parse is not called, and Root and Text keep what an earlier call left; go
    // by the result.
    return !json.empty() && Parse(json);
}
