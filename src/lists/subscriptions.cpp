/*
 * Derives a subscription from a loaded page and keeps the list of them in memory and on file.
 * Channels are compared by the path in their links, so two addresses of one channel count as the
 * same. Subscribing checks for that first, then appends and saves the whole list.
 */
#include "lists/subscriptions.h"

#include "lists/listentry.h"
#include "loading/channeladdress.h"

std::optional<TListEntry> SubscriptionOf(const TLoadedPage& page)
{
    if (!page.IsWatchPage && page.Listing != TListingKind::ChannelVideos)
        return std::nullopt;
    const std::string link = ChannelVideosURL(page.ChannelLink);
    if (link.empty())
        return std::nullopt;
    // A channel without a name is listed under its address.
    return TListEntry{page.ChannelName.empty() ? link : page.ChannelName, link, false};
}

int FindSubscription(const std::vector<TListEntry>& subscriptions, const std::string& link)
{
    const std::string path = ChannelPathOfLink(link);
    // Without this, a link that names no channel would equal any stored link that names none
    // either.
    if (path.empty())
        return -1;
    for (size_t row = 0; row < subscriptions.size(); ++row)
        if (ChannelPathOfLink(subscriptions[row].Link) == path)
            return int(row);
    return -1;
}

bool TSubscriptionList::Load()
{
    // Emptied first, so a failed read leaves no entries of an earlier load.
    Entries.clear();
    bool readable = true;
    File.Load([this](const std::string& bytes) { Entries = ParseListFile(bytes); }, [&readable] { readable = false; });
    return readable;
}

bool TSubscriptionList::Save() const
{
    return File.Save(ListFileText(Entries), true);
}

TSubscribeOutcome TSubscriptionList::Subscribe(const TListEntry& channel)
{
    if (FindSubscription(Entries, channel.Link) >= 0)
        return TSubscribeOutcome::AlreadySubscribed;
    Entries.push_back(channel);
    // After a failed save the channel stays in Entries, and a later Save writes it with the rest.
    return Save() ? TSubscribeOutcome::Added : TSubscribeOutcome::NotSaved;
}
