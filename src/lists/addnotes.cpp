/*
 * Words the outcome of an add for the user. The failure text stands after each switch, so every
 * path returns a string and a value outside the named ones reads as not saved. That text still
 * says the entry was added, because only the saving failed.
 */
#include "lists/addnotes.h"

std::string BookmarkNote(TAddOutcome outcome)
{
    switch (outcome) {
    case TAddOutcome::Added:
        return "Added to the bookmarks.";
    case TAddOutcome::AddedAgain:
        return "Added again: it was already the last bookmark.";
    case TAddOutcome::NotSaved:
        break;
    }
    return "Added to the bookmarks, but they could not be saved.";
}

std::string PlaylistNote(TAddOutcome outcome)
{
    switch (outcome) {
    case TAddOutcome::Added:
        return "Added to the custom playlist.";
    case TAddOutcome::AddedAgain:
        return "Added again: it was already the last video of the custom playlist.";
    case TAddOutcome::NotSaved:
        break;
    }
    return "Added to the custom playlist, but it could not be saved.";
}

std::string SubscribeNote(std::string_view channelName, TSubscribeOutcome outcome)
{
    // Made a string first, as + does not join a string_view to text.
    const std::string name(channelName);
    switch (outcome) {
    case TSubscribeOutcome::Added:
        return "Subscribed to " + name + ".";
    case TSubscribeOutcome::AlreadySubscribed:
        return "Already subscribed to " + name + ".";
    case TSubscribeOutcome::NotSaved:
        break;
    }
    return "Subscribed to " + name + ", but the subscriptions could not be saved.";
}
