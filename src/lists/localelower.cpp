#include "lists/localelower.h"

#include <climits>
#include <clocale>
#include <cwchar>
#include <cwctype>

std::string LocaleLower(std::string_view text)
{
    std::string lowered;
    lowered.reserve(text.size());
    std::mbstate_t state{};
    size_t at = 0;
    while (at < text.size()) {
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
