#include "loading/tabcaption.h"

#include "foundation/displaytext.h"

namespace {

constexpr size_t CaptionBytes = 20;
constexpr size_t MaxCharacterBytes = 4;

bool HasHighBit(unsigned char byte) { return (byte & 0x80) != 0; }
bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) == 0xC0; }
bool ContinuesCharacter(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string_view BeforeSiteName(std::string_view title)
{
    return title.substr(0, title.find(" - YouTube"));
}

} // namespace

std::string CaptionFromTitle(std::string_view title)
{
    title = BeforeSiteName(title);
    if (title.size() <= CaptionBytes)
        return std::string(title);

    // n counts bytes; byte n (1-based) is title[n - 1]. In UTF-8 neither walk takes more than
    // the bytes of a character or two; bytes that are no UTF-8 do not make the caption longer.
    size_t n = CaptionBytes;
    const size_t longest = CaptionBytes + 2 * MaxCharacterBytes;
    if (HasHighBit(static_cast<unsigned char>(title[n - 1]))) {
        while (n < title.size() && n < CaptionBytes + MaxCharacterBytes) {
            ++n;
            if (!StartsCharacter(static_cast<unsigned char>(title[n - 1])))
                break;
        }
    }
    // Take the rest of a character that would otherwise be cut in its middle.
    while (n < title.size() && n < longest && ContinuesCharacter(static_cast<unsigned char>(title[n])))
        ++n;
    return std::string(title.substr(0, n)) + "...";
}

std::string CaptionOfLoad(bool failed, std::string_view title)
{
    return failed ? std::string(FailedCaption) : CaptionFromTitle(title);
}

std::string CaptionOfLoad(bool failed, TRefusal refusal, std::string_view title)
{
    if (failed && refusal == TRefusal::ConsentPage)
        return std::string(ConsentCaption);
    if (failed && refusal == TRefusal::BotCheck)
        return std::string(BotCheckCaption);
    return CaptionOfLoad(failed, title);
}

std::string ToolTipOfLoad(bool failed, std::string_view title)
{
    const std::string_view whole = BeforeSiteName(title);
    if (failed || CaptionFromTitle(whole) == whole)
        return {};
    return std::string(DisplayText(whole));
}
