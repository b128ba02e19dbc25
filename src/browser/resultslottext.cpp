#include "browser/resultslottext.h"

#include "foundation/displaytext.h"
#include "foundation/textroutines.h"

std::string ResultSlotText(const TResultItem& item, const std::string& separator, bool plainTexts)
{
    // Each field is cut before it is decoded, so no field's length sets the work.
    const auto raw = [](const std::string& text) { return std::string(DisplayText(text)); };
    const auto shown = [plainTexts](const std::string& text) {
        const std::string_view cut = DisplayText(text);
        return plainTexts ? std::string(cut) : DecodeEntities(cut);
    };
    std::string text = shown(item.Title) + "\n\n";
    if (item.IsList)
        return text + shown(item.Channel) + " - " + Trim(DisplayText(item.VideoCount));
    return text + raw(item.Duration) + " | " + shown(item.Channel) + separator + raw(item.Age) + " :: "
           + raw(item.Views) + "\n\n" + shown(item.Snippet);
}
