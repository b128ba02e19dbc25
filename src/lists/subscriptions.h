#pragma once
// The subscribed channels: list entries in the user's order (the channel's name as the
// title, its videos address as the link, the kind "0" of a page that is no video), kept in
// the list file form in the file "subscriptions" of the per-user directory.

#include "foundation/records.h"
#include "lists/keptlistfile.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* SubscriptionsFileName = "subscriptions";

// The subscription S+ makes of a page: a channel page's own channel, a watch page's
// uploader. Nothing for a page that names no channel (a search page, What's new).
std::optional<TListEntry> SubscriptionOf(const TLoadedPage& page);

// Row of the subscription to the channel `link` names (the same path on any address of it),
// -1 when there is none.
int FindSubscription(const std::vector<TListEntry>& subscriptions, const std::string& link);

enum class TSubscribeOutcome {
    Added,               // appended and saved
    AlreadySubscribed,   // nothing changed
    NotSaved,            // appended, but the file could not be written
};

class TSubscriptionList {
public:
    // Reads the file; a missing one is an empty list. False when the file exists but cannot
    // be read: the list stays empty and saving fails for the rest of the run.
    bool Load();
    // Replaces the file whole (atomically), creating the per-user directory when missing.
    bool Save() const;
    // Appends `channel` and saves, unless its channel is there already.
    TSubscribeOutcome Subscribe(const TListEntry& channel);

    std::vector<TListEntry> Entries;

private:
    TKeptListFile File{SubscriptionsFileName};
};
