#include "foundation/displaytext.h"

namespace {

bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

std::string_view DisplayText(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // A character has at most three bytes after its first; longer runs of continuation bytes
    // are no text, and are cut where they stand.
    size_t end = limit;
    for (int back = 0; back < 3 && end > 0 && ContinuesCharacter(text[end]); ++back)
        --end;
    if (ContinuesCharacter(text[end]))
        end = limit;
    return text.substr(0, end);
}
