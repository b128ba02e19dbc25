#include "browser/resultslottext.h"

#include "foundation/textroutines.h"

std::string ResultSlotText(const TResultItem& item, const std::string& separator)
{
    std::string text = DecodeEntities(item.Title) + "\n\n";
    if (item.IsList)
        return text + DecodeEntities(item.Channel) + " - " + Trim(item.VideoCount);
    return text + item.Duration + " | " + DecodeEntities(item.Channel) + separator + item.Age + " :: " + item.Views
           + "\n\n" + DecodeEntities(item.Snippet);
}
