#include "lists/localelower.h"

#include <array>
#include <climits>
#include <clocale>
#include <cwchar>
#include <cwctype>

namespace {

// What the C library's lower-casing makes of each byte below 128 in the current locale: the
// byte it gives, or 0x80 where it gives a longer character (Turkish "I"). Made once a locale
// on each thread; the locale is asked by name, which costs no lock.
const std::array<unsigned char, 0x80>& AsciiLowering()
{
    thread_local bool made = false;
    thread_local std::string madeFor;
    thread_local std::array<unsigned char, 0x80> lowering{};
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    if (!locale)
        locale = "";
    if (!made || madeFor != locale) {
        for (size_t c = 0; c < lowering.size(); ++c) {
            const wint_t lower = std::towlower(wint_t(c));
            lowering[c] = lower < 0x80 ? static_cast<unsigned char>(lower) : 0x80;
        }
        madeFor = locale;
        made = true;
    }
    return lowering;
}

} // namespace

std::string LocaleLower(std::string_view text)
{
    const std::array<unsigned char, 0x80>& ascii = AsciiLowering();
    std::string lowered;
    lowered.reserve(text.size());
    std::mbstate_t state{};
    size_t at = 0;
    while (at < text.size()) {
        // A byte below 128 is one character in every encoding the C library offers; titles
        // are mostly such bytes, and a run of them is lowered by the table, with no decoding.
        if (std::mbsinit(&state)) {
            size_t end = at;
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80 &&
                   ascii[static_cast<unsigned char>(text[end])] < 0x80)
                ++end;
            if (end > at) {
                const size_t from = lowered.size();
                lowered.resize(from + (end - at));
                for (size_t i = at; i < end; ++i)
                    lowered[from + (i - at)] = char(ascii[static_cast<unsigned char>(text[i])]);
                at = end;
                continue;
            }
        }
        wchar_t character = 0;
        const size_t length = std::mbrtowc(&character, text.data() + at, text.size() - at, &state);
        if (length == size_t(-1) || length == size_t(-2)) {
            // Invalid, or cut off at the end: this byte as it is, and a fresh start after it.
            lowered.push_back(text[at]);
            ++at;
            state = {};
            continue;
        }
        const size_t used = length == 0 ? 1 : length;   // a NUL byte is one character too
        char encoded[MB_LEN_MAX];
        std::mbstate_t encodeState{};
        const size_t written = std::wcrtomb(encoded, wchar_t(std::towlower(wint_t(character))), &encodeState);
        if (written == size_t(-1))
            lowered.append(text.data() + at, used);
        else
            lowered.append(encoded, written);
        at += used;
    }
    return lowered;
}

void UseUserLocale()
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
}
