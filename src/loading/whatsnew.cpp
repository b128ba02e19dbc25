/*
 * Builds one page of a merged list of new videos. ChannelsToFetch turns subscriptions into fetch
 * records, TWhatsNewFetch queues their addresses and fills the records from callbacks, and
 * ScrapeWhatsNew then separates failed channels from answered ones, orders the videos and cuts out
 * the wanted stretch. The callbacks find their record by index in a vector held by reference, so
 * that vector must not change size while the fetch runs. A stop during the fetch ends the load
 * before any video is listed.
 */
#include "loading/whatsnew.h"

#include "loading/channeladdress.h"
#include "loading/channelpage.h"
#include "loading/feedreader.h"
#include "loading/scrapefields.h"
#include "loading/whatsnewmerge.h"

#include <chrono>
#include <optional>
#include <set>

namespace {

// One subscription's answers as they come in; the bodies are read on arrival and dropped.
struct TChannelFetch {
    std::string Name;
    std::string VideosURL;   // empty: the subscription names no channel
    std::string FeedURL;     // empty: its address names no id
    // Counts down to 0 as answers come, failed ones included; reaching 0 ends the channel.
    int Waiting = 0;         // answers still on their way
    std::optional<TChannelVideosAnswer> Page;
    std::optional<TChannelFeed> Feed;
    // Filled when the channel ends, and only if Failed stays false.
    TChannelVideos Videos;
    bool Failed = false;
};

// Fetches the channels, at most MaxChannelsAtOnce on their way at a time: each one that
// ends starts the next, all from within the source's waits on this thread.
class TWhatsNewFetch {
public:
    // Keeps references to the channels, the source and the stop check, and its queued callbacks
    // hold `this`; all of these must outlive Run.
    TWhatsNewFetch(std::vector<TChannelFetch>& channels, TFetchSource& source, bool refresh, const TStopCheck& stop,
                   int64_t now)
        : Channels(channels), Source(source), Refresh(refresh), Stop(stop), Now(now)
    {
    }

    // False when a stop ended it.
    bool Run()
    {
        StartWaiting();
        // The stop is asked for once more after the wait, because channels may have been left
        // unstarted or unread even though the wait itself went well.
        return Source.WaitForPages() && !Stopped();
    }

private:
    bool Stopped() const { return Stop && Stop(); }

    // Answers that come at once (from the cache) end a channel inside this loop, which then
    // goes on, instead of starting the next one from deeper and deeper calls.
    void StartWaiting()
    {
        // End calls this again while the loop below is running whenever a channel ends at once;
        // that inner call returns, and the loop sees the lowered OnTheirWay by itself.
        if (Starting)
            return;
        Starting = true;
        // With ten channels and a limit of eight, 0 to 7 start here; when one of them ends,
        // OnTheirWay falls to 7 and channel 8 starts.
        while (Next < Channels.size() && OnTheirWay < MaxChannelsAtOnce && !Stopped())
            Start(Next++);
        Starting = false;
    }

    void Start(size_t index)
    {
        TChannelFetch& channel = Channels[index];
        ++OnTheirWay;
        // Both answers are counted before either is queued. An answer can arrive inside QueuePage,
        // and counting one at a time would let the first end the channel before its feed was asked
        // for.
        channel.Waiting = (channel.VideosURL.empty() ? 0 : 1) + (channel.FeedURL.empty() ? 0 : 1);
        // With no address at all no callback would ever come, so the channel is ended here, which
        // marks it as failed and gives its place back.
        if (channel.Waiting == 0) {
            End(index);
            return;
        }
        if (!channel.VideosURL.empty())
            Source.QueuePage(channel.VideosURL, Refresh, [this, index](TFetched&& answer) { PageArrived(index, answer); });
        if (!channel.FeedURL.empty())
            Source.QueuePage(channel.FeedURL, Refresh, [this, index](TFetched&& answer) { FeedArrived(index, answer); });
    }

    void PageArrived(size_t index, const TFetched& answer)
    {
        TChannelFetch& channel = Channels[index];
        if (answer.Status == 200 && !Stopped()) {
            TChannelVideosAnswer page;
            size_t examined = 0;
            // Only a completed read is kept. An answer without page data is also dropped from the
            // cache; any other outcome leaves the cached copy alone.
            const TPageDataOutcome read = ReadChannelVideos(answer.Body, nullptr, page, Stop, examined);
            if (read == TPageDataOutcome::Completed)
                channel.Page = std::move(page);
            else if (read == TPageDataOutcome::NotPageData)
                Source.ForgetPage(channel.VideosURL);   // the next load asks the site again
        }
        // Reached on failure and on a stop too; without it Waiting would never get to 0 and the
        // channel would hold its place for good.
        Arrived(index);
    }

    void FeedArrived(size_t index, const TFetched& answer)
    {
        TChannelFetch& channel = Channels[index];
        if (answer.Status == 200 && !Stopped()) {
            TChannelFeed feed;
            if (ReadChannelFeed(answer.Body, feed))
                channel.Feed = std::move(feed);
            else
                Source.ForgetPage(channel.FeedURL);
        }
        Arrived(index);
    }

    void Arrived(size_t index)
    {
        if (--Channels[index].Waiting == 0)
            End(index);
    }

    void End(size_t index)
    {
        TChannelFetch& channel = Channels[index];
        // One good answer is enough. The page's own name and channel id win over what the
        // subscription says, which serves when the page is absent or leaves them empty.
        if (channel.Page || channel.Feed) {
            const std::string name = channel.Page && !channel.Page->Name.empty() ? channel.Page->Name : channel.Name;
            const std::string link = channel.Page && !channel.Page->ChannelId.empty()
                                         ? ChannelVideosURL(channel.Page->ChannelId)
                                         : channel.VideosURL;
            channel.Videos = CombineChannelSources(channel.Page ? &channel.Page->Videos : nullptr,
                                                   channel.Feed ? &*channel.Feed : nullptr, name, link, Now);
        } else {
            channel.Failed = true;
        }
        // The parsed answers are let go here, so that only the combined videos stay in memory for
        // channels that have ended.
        channel.Page.reset();
        channel.Feed.reset();
        // Must come before StartWaiting, which would otherwise still see this place as taken.
        --OnTheirWay;
        StartWaiting();
    }

    std::vector<TChannelFetch>& Channels;
    TFetchSource& Source;
    const bool Refresh;
    const TStopCheck& Stop;
    const int64_t Now;
    size_t Next = 0;
    size_t OnTheirWay = 0;
    bool Starting = false;
};

// The subscriptions to ask for, in their order: each channel once, at most MaxWhatsNewChannels.
std::vector<TChannelFetch> ChannelsToFetch(const std::vector<TListEntry>& subscriptions)
{
    std::vector<TChannelFetch> channels;
    std::set<std::string> seen;
    for (const TListEntry& subscription : subscriptions) {
        // Counts the channels kept, so repeated subscriptions don't use up the limit.
        if (channels.size() >= MaxWhatsNewChannels)
            break;
        TChannelFetch channel;
        channel.Name = subscription.Title;
        channel.VideosURL = ChannelVideosURL(subscription.Link);
        channel.FeedURL = ChannelFeedURL(ChannelIdOfLink(subscription.Link));
        // Channels are told apart by their videos address. Entries without one are not compared
        // with each other, so each stays and can be named as failed.
        if (!channel.VideosURL.empty() && !seen.insert(channel.VideosURL).second)
            continue;
        channels.push_back(std::move(channel));
    }
    return channels;
}

} // namespace

TScrapeOutcome ScrapeWhatsNew(TTabPage& page, const TLoadInput& input, const std::vector<TListEntry>& channels,
                              TFetchSource& source, const TStopCheck& stopRequested, int64_t now)
{
    const std::string target = BeginResultsPage(page, input);
    page.Listing = TListingKind::WhatsNew;
    page.Title = "What's new";
    page.VideoTitle.clear();
    page.PlainTexts = true;
    const int32_t pageNumber = WhatsNewPageOf(target);
    // Page numbers start at 1; 0 stands for a target that is not one of this listing's.
    if (pageNumber == 0)
        return RejectTarget(page);

    std::vector<TChannelFetch> fetches = ChannelsToFetch(channels);
    const bool refresh = input.Replaying ? input.Refresh : pageNumber == 1;
    if (!TWhatsNewFetch(fetches, source, refresh, stopRequested, now).Run())
        return TScrapeOutcome::Stopped;

    std::vector<TChannelVideos> answered;
    // Failed channels are left out of `answered`, so the places computed below are indexes into
    // `answered`, not into `fetches`.
    for (TChannelFetch& channel : fetches) {
        if (channel.Failed)
            page.FailedChannels.push_back(channel.Name);
        else
            answered.push_back(std::move(channel.Videos));
    }
    const std::vector<TVideoPlace> newest = NewestFirst(answered, now);
    // Page 3 with twenty a page starts at index 40. If the list has become shorter than that, the
    // loop adds nothing and the page is simply empty.
    const size_t first = size_t(pageNumber - 1) * size_t(MaxResultItems);
    for (size_t i = first; i < newest.size() && page.ItemCount < MaxResultItems; ++i) {
        TResultItem& video = page.Items.emplace_back(answered[newest[i].Channel].Videos[newest[i].Video]);
        ++page.ItemCount;
        // Takes input.Refresh and not the local `refresh`: a plain load of the first page asks for
        // the channels afresh but does not demand new pictures.
        source.QueueThumbnail(video.Code, video.ThumbURL, input.Refresh);
    }
    // With 45 videos page 1 gets a link, as 20 is less than 45; page 3 reaches 40 + 5 = 45 and
    // gets none.
    if (first + size_t(page.ItemCount) < newest.size() && pageNumber < MaxWhatsNewPage) {
        page.PagerLinks.push_back({"", ">", WhatsNewTarget(pageNumber + 1)});
        page.PagerCount = 1;
    }
    return CompleteLoad(source);
}

TScrapeOutcome ScrapeWhatsNew(TTabPage& page, const TLoadInput& input, const std::vector<TListEntry>& channels,
                              TFetchSource& source, const TStopCheck& stopRequested)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Cut to whole seconds, the unit that the feeds' dates are compared in.
    return ScrapeWhatsNew(page, input, channels, source, stopRequested,
                          std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::string FailedChannelsText(const std::vector<std::string>& names)
{
    if (names.empty())
        return {};
    std::string text = "Could not load: ";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i > 0 ? ", " : "") + names[i];
    return text;
}
