#include "browser/resultslottext.h"

#include "foundation/textroutines.h"

std::string ResultSlotText(const TResultItem& item, const std::string& separator, bool plainTexts)
{
    const auto shown = [plainTexts](const std::string& text) { return plainTexts ? text : DecodeEntities(text); };
    std::string text = shown(item.Title) + "\n\n";
    if (item.IsList)
        return text + shown(item.Channel) + " - " + Trim(item.VideoCount);
    return text + item.Duration + " | " + shown(item.Channel) + separator + item.Age + " :: " + item.Views + "\n\n"
           + shown(item.Snippet);
}
