#pragma once
// The short notes beside "B+", "P+" and "S+": what became of the entry the button added.

#include "lists/subscriptions.h"

#include <string>
#include <string_view>

enum class TAddOutcome {
    Added,         // appended and saved
    AddedAgain,    // appended and saved, though the list already ended with it
    NotSaved,      // appended, but the file could not be written
};

std::string BookmarkNote(TAddOutcome outcome);
std::string PlaylistNote(TAddOutcome outcome);
// `channelName` as it is shown (cut for display by the caller).
std::string SubscribeNote(std::string_view channelName, TSubscribeOutcome outcome);
