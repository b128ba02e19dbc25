#include "foundation/displaytext.h"

#include <cstdint>

namespace {

// A text engine shapes each run of one script on its own, so a text that changes script at
// every letter costs a control some five times the time of one in a single script. Each change
// counts as this many bytes against the limit: such a text is cut to what its runs cost, while
// real texts, which change script a few times at most, stay whole.
constexpr size_t ScriptChangeBytes = 8;

// Digits, blanks, punctuation, symbols, marks and emoji go with any script.
constexpr uint32_t AnyScript = 0;

struct TCharacter {
    char32_t CodePoint;   // 0xFFFD for a byte that starts no character
    size_t Length;
};

bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

TCharacter CharacterAt(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size())
        return {0xFFFD, 1};
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if (!ContinuesCharacter(text[at + k]))
            return {0xFFFD, 1};
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    return {codePoint, length};
}

// Close enough to the scripts a text engine tells apart: the Latin letters, the scripts of
// East Asia (Han, kana and their punctuation, which one font shapes together), Hangul, and
// otherwise the block of 128 code points a letter lies in.
uint32_t ScriptOf(char32_t c)
{
    if (c < 0x80)
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? 1 : AnyScript;
    if (c < 0x250)
        return c < 0xC0 ? AnyScript : 1;
    if ((c >= 0x300 && c < 0x370) || (c >= 0x2000 && c < 0x2E80) || (c >= 0xFE00 && c < 0xFE10) || c >= 0x1F000)
        return AnyScript;
    if ((c >= 0x2E80 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFFF0)
        || (c >= 0x20000 && c < 0x40000))
        return 2;
    if ((c >= 0x1100 && c < 0x1200) || (c >= 0xAC00 && c < 0xD7B0))
        return 3;
    return 4 + uint32_t(c >> 7);
}

} // namespace

std::string_view DisplayText(std::string_view text, size_t limit)
{
    // Short enough even should the script change at every byte: most texts, at once.
    if (text.size() <= limit / (1 + ScriptChangeBytes))
        return text;
    size_t cost = 0;
    size_t end = 0;
    uint32_t script = AnyScript;
    while (end < text.size()) {
        const TCharacter character = CharacterAt(text, end);
        size_t more = character.Length;
        if (const uint32_t next = ScriptOf(character.CodePoint); next != AnyScript) {
            if (script != AnyScript && next != script)
                more += ScriptChangeBytes;
            script = next;
        }
        if (cost + more > limit)
            break;
        cost += more;
        end += character.Length;
    }
    return text.substr(0, end);
}
