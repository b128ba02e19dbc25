#include "browser/resultslottext.h"

#include "foundation/displaytext.h"
#include "foundation/textroutines.h"

#include <algorithm>

TResultSlotText ResultSlotTextWithChannel(const TResultItem& item, const std::string& separator, bool plainTexts)
{
    // Each field is cut before it is decoded, so no field's length sets the work.
    const auto raw = [](const std::string& text) { return std::string(DisplayText(text)); };
    const auto shown = [plainTexts](const std::string& text) {
        const std::string_view cut = DisplayText(text);
        return plainTexts ? std::string(cut) : DecodeEntities(cut);
    };
    TResultSlotText slot;
    slot.Text = shown(item.Title) + "\n\n";
    if (!item.IsList)
        slot.Text += raw(item.Duration) + " | ";
    const std::string channel = shown(item.Channel);
    slot.ChannelStart = slot.Text.size();
    slot.ChannelLength = channel.size();
    slot.Text += channel;
    if (item.IsList)
        slot.Text += " - " + Trim(DisplayText(item.VideoCount));
    else
        slot.Text += separator + raw(item.Age) + " :: " + raw(item.Views) + "\n\n" + shown(item.Snippet);

    // The whole text is cut too; a name cut inside a character is cut before it.
    slot.Text.resize(DisplayText(slot.Text).size());
    if (slot.ChannelStart >= slot.Text.size())
        slot.ChannelStart = slot.ChannelLength = 0;
    else
        slot.ChannelLength = std::min(slot.ChannelLength, slot.Text.size() - slot.ChannelStart);
    return slot;
}

std::string ResultSlotText(const TResultItem& item, const std::string& separator, bool plainTexts)
{
    return ResultSlotTextWithChannel(item, separator, plainTexts).Text;
}
