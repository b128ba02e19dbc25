#pragma once
// The page data of the site's current layout: the JSON object a page embeds after
//   var ytInitialData = {...};
// (or the 2020 form  window["ytInitialData"] = {...};), or a body that is itself that object,
// as the site's endpoints answer. Found by brace matching that skips JSON strings, then parsed
// with simdjson, and read through TJson, where every step from a missing value is missing.

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The object that follows `marker` (spaces allowed before its "{"), cut at its matching "}";
// empty when there is none or it is not closed. Occurrences not followed by "{" are passed
// over. `examined` grows by the bytes looked at.
std::string_view EmbeddedObject(std::string_view body, std::string_view marker, size_t& examined);
// The page data of a page, or the body itself when it is a JSON object; empty when neither.
std::string_view PageDataText(std::string_view body, size_t& examined);
// The player data of a watch page (var ytInitialPlayerResponse = {...}); empty when none.
std::string_view PlayerDataText(std::string_view body, size_t& examined);

// A plain value of the page's ytcfg.set({...}):  "INNERTUBE_CLIENT_VERSION":"2.20260123.01.00"
// Only short values of letters, digits, ".", "_" and "-" are taken; empty otherwise.
std::string ConfigValue(std::string_view body, std::string_view key, size_t& examined);

class TJson;

// Range over the elements of an array; empty for anything else.
class TJsonElements {
public:
    class iterator {
    public:
        iterator() = default;
        explicit iterator(simdjson::dom::array::iterator it) : It(it), Valid(true) {}
        TJson operator*() const;
        iterator& operator++()
        {
            ++It;
            return *this;
        }
        bool operator!=(const iterator& other) const { return Valid && other.Valid && It != other.It; }

    private:
        simdjson::dom::array::iterator It;
        bool Valid = false;
    };

    TJsonElements() = default;
    explicit TJsonElements(simdjson::dom::array array) : Array(array), Present(true) {}
    iterator begin() const { return Present ? iterator(Array.begin()) : iterator(); }
    iterator end() const { return Present ? iterator(Array.end()) : iterator(); }

private:
    simdjson::dom::array Array;
    bool Present = false;
};

// A place in parsed page data that may be missing.
class TJson {
public:
    TJson() = default;
    explicit TJson(simdjson::dom::element element) : Element(element), Present(true) {}

    bool Exists() const { return Present; }
    // The member `key` of an object.
    TJson operator[](std::string_view key) const;
    // Element `index` of an array, and its last element.
    TJson At(size_t index) const;
    TJson Last() const;
    TJsonElements Elements() const;
    // The kind of an item is the single key of its object; Body is its value.
    std::string_view Kind() const;
    TJson Body() const;

    // A string value; empty for anything else.
    std::string_view String() const;
    // A whole number that is not negative; nothing for anything else.
    std::optional<uint64_t> Count() const;
    // A text as the site writes it: {"simpleText": "..."}, {"runs": [{"text": "..."}, ...]}
    // (every run's text joined), {"content": "..."}, or a plain string.
    std::string Text() const;

private:
    simdjson::dom::element Element;
    bool Present = false;
};

inline TJson TJsonElements::iterator::operator*() const
{
    return TJson(*It);
}

// The first of `texts` that is not empty.
std::string FirstText(std::initializer_list<TJson> texts);

// Parses one page data object. The parsed values live as long as this object.
class TPageData {
public:
    // Real page data is under a megabyte; the parser's tables grow with the text, so a larger
    // one is refused rather than parsed.
    static constexpr size_t MaxBytes = size_t(8) << 20;

    // False when `json` is not one well-formed JSON object of at most MaxBytes.
    bool Parse(std::string_view json);
    // The page data of `body` (PageDataText), parsed; false when the body has none or it does
    // not parse. `examined` grows by the bytes looked at.
    bool ParsePage(std::string_view body, size_t& examined);
    TJson Root() const { return RootValue; }
    // The text last parsed; after ParsePage, where the page data stands in the body.
    std::string_view Text() const { return Json; }

private:
    simdjson::dom::parser Parser;
    std::string_view Json;
    TJson RootValue;
};
