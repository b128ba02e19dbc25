/*
 * Turns a channel target into a tab page of videos. The target is parsed first, then its answer is
 * fetched as a page or posted for as a batch, and ReadChannelVideos parses the body into a
 * TChannelVideosAnswer. ScrapeChannelPageCounted moves a window of those videos, starting at the
 * target's Skip, into the page and builds at most one ">" link. That link leads either to the rest
 * of the same answer or to the next batch, so a target has to carry what a batch does not say
 * itself: the channel's name and its videos address.
 */
#include "loading/channelpage.h"

#include "loading/channeladdress.h"
#include "loading/pagedata.h"
#include "loading/pagedataitems.h"
#include "loading/scrapefields.h"

namespace {

// Names are at most a hundred characters; a longer one is left out of a batch's target
// rather than cut inside a character.
constexpr size_t MaxNameInTarget = 400;

// The videos of the selected tab (only the selected one carries its content), or of a batch.
TJson VideosList(const TJson& root)
{
    // A tab without a grid gives a value that does not exist, so the loop passes over it without
    // looking at the "selected" flag.
    for (const TJson tab : root["contents"]["twoColumnBrowseResultsRenderer"]["tabs"].Elements())
        if (const TJson grid = tab["tabRenderer"]["content"]["richGridRenderer"]["contents"]; grid.Exists())
            return grid;
    // Reached when no tab holds a grid. Actions of other kinds may come before the one that
    // appends videos, so the first with continuationItems wins.
    for (const char* key : {"onResponseReceivedActions", "onResponseReceivedCommands"})
        for (const TJson action : root[key].Elements())
            if (const TJson batch = action["appendContinuationItemsAction"]["continuationItems"]; batch.Exists())
                return batch;
    return {};
}

// The badge at the foot of today's picture:  "overlays":[{"thumbnailBottomOverlayViewModel":
//   {"badges":[{"thumbnailBadgeViewModel":{"text":"1:25:06"}}]}}]
std::string BottomBadgeText(const TJson& thumbnail)
{
    for (const TJson overlay : thumbnail["overlays"].Elements())
        if (const TJson badge = overlay["thumbnailBottomOverlayViewModel"]["badges"].At(0); badge.Exists())
            return badge["thumbnailBadgeViewModel"]["text"].Text();
    return {};
}

// One video of the grid:  {"richItemRenderer":{"content":{"videoRenderer":{...}}}} or a lockup.
// A lockup on a channel's own grid has no byline row: its one row is the views and the age,
//   "metadataRows":[{"metadataParts":[{"text":{"content":"221 views"}},{"text":{"content":"8 days ago"}}]}]
bool ReadGridVideo(const TJson& entry, TResultItem& video)
{
    // Entries without the richItemRenderer wrapper are read as they stand.
    const TJson content = entry.Kind() == "richItemRenderer" ? entry.Body()["content"] : entry;
    if (!ReadResultItem(content, TResultPlace::SearchPage, video) || video.IsList)
        return false;
    if (content.Kind() != "lockupViewModel")
        return true;
    const TJson lockup = content.Body();
    std::vector<TJson> rows;
    for (const TJson row : lockup["metadata"]["lockupMetadataViewModel"]["metadata"]["contentMetadataViewModel"]
                               ["metadataRows"]
                                   .Elements())
        if (row["metadataParts"].Exists())
            rows.push_back(row);
    // With a single row the general reader's idea of a byline does not hold, so Channel is emptied
    // and the row's parts are taken by position: "221 views" becomes Views and "8 days ago"
    // becomes Age. The scraper later fills the empty Channel with the page's own. With two or more
    // rows the values of ReadResultItem stand.
    if (rows.size() == 1) {
        video.Channel.clear();
        video.Views = rows[0]["metadataParts"].At(0)["text"].Text();
        video.Age = rows[0]["metadataParts"].At(1)["text"].Text();
    }
    if (video.Duration.empty())
        video.Duration = BottomBadgeText(lockup["contentImage"]["thumbnailViewModel"]);
    return true;
}

// The page's own channel, empty in a batch.
void ReadChannelMetadata(const TJson& root, TChannelVideosAnswer& answer)
{
    const TJson metadata = root["metadata"]["channelMetadataRenderer"];
    answer.Name = metadata["title"].Text();
    // The id is kept only if ChannelVideosURL can make an address of it, so the scraper can build
    // ChannelLink from any id that is not empty.
    if (const std::string_view id = metadata["externalId"].String(); !ChannelVideosURL(id).empty())
        answer.ChannelId = std::string(id);
}

} // namespace

TPageDataOutcome ReadChannelVideos(std::string_view body, const TContinuation* asked, TChannelVideosAnswer& answer,
                                   const TStopCheck& stopRequested, size_t& examined)
{
    // Cleared before anything can fail, so a caller that reuses its answer never sees the videos
    // of an earlier body.
    answer = {};
    TPageData data;
    if (!data.ParsePage(body, examined))
        return TPageDataOutcome::NotPageData;
    const TJson root = data.Root();
    const TJson list = VideosList(root);
    if (!list.Exists())
        return TPageDataOutcome::NotPageData;

    ReadChannelMetadata(root, answer);
    for (const TJson entry : list.Elements()) {
        // A stop here leaves the videos read so far in `answer` and no Next, so the answer is
        // complete only when the outcome is Completed.
        if (stopRequested && stopRequested())
            return TPageDataOutcome::Stopped;
        // The cap counts videos kept, not entries seen. The next batch is still found after this
        // break, because NextBatchOf looks at the list's last entry.
        if (answer.Videos.size() >= MaxChannelVideos)
            break;
        TResultItem video;
        if (ReadGridVideo(entry, video))
            answer.Videos.push_back(std::move(video));
    }

    // `body` must be the same text that was given to ParsePage: the client is searched for in the
    // parts of it around the page data.
    answer.Next = NextBatchOf(body, data, list, asked, examined);
    return TPageDataOutcome::Completed;
}

TScrapeOutcome ScrapeChannelPageCounted(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                        const TStopCheck& stopRequested, size_t& examined)
{
    const auto stop = [&] { return stopRequested && stopRequested(); };

    const std::string fetchedTarget = BeginResultsPage(page, input);
    page.Listing = TListingKind::ChannelVideos;
    page.VideoTitle.clear();
    // Parsed before any fetch, so a target that names no channel is turned down without asking the
    // site.
    const std::optional<TChannelTarget> target = ChannelTargetOf(fetchedTarget);
    if (!target)
        return RejectTarget(page);
    const std::string key = ChannelAnswerKey(*target);
    // The answer is fetched afresh only when a step is replayed with Refresh set; Refresh alone
    // does not do it here.
    const bool refresh = input.Replaying && input.Refresh;
    const TFetched fetched =
        target->Next ? source.FetchPosted(key, {ChannelBatchEndpointURL(), ContinuationRequestBody(*target->Next)}, refresh)
                     : source.FetchPage(key, refresh);
    // Tested before the status, so that a fetch cut short by a stop is not reported as a failed
    // answer.
    if (stop())
        return TScrapeOutcome::Stopped;
    if (fetched.Status != 200 || fetched.Body.size() > size_t(MaxPageSize))
        return RejectAnswer(page, source, key, fetched);

    TChannelVideosAnswer answer;
    // The batch that was asked for goes along, since its client serves again when the answer names
    // none.
    switch (ReadChannelVideos(fetched.Body, target->Next ? &*target->Next : nullptr, answer, stopRequested, examined)) {
    case TPageDataOutcome::NotPageData:
        return RejectAnswer(page, source, key, fetched);
    case TPageDataOutcome::Stopped:
        return TScrapeOutcome::Stopped;
    case TPageDataOutcome::Completed:
        break;
    }

    page.PlainTexts = true;
    // A batch names no channel, so the name carried in the target stands in; when that is empty
    // too, the title falls back to a fixed text.
    page.ChannelName = answer.Name.empty() ? target->Name : answer.Name;
    page.Title = page.ChannelName.empty() ? "YT CHANNEL" : page.ChannelName;
    page.ChannelLink = answer.ChannelId.empty() ? target->VideosURL : ChannelVideosURL(answer.ChannelId);
    // With 30 videos and a Skip of 20, this shows videos 20 to 29. A Skip at or past the end shows
    // none.
    for (size_t i = size_t(target->Skip); i < answer.Videos.size() && page.ItemCount < ChannelVideosPerPage; ++i) {
        TResultItem& video = page.Items.emplace_back(std::move(answer.Videos[i]));
        ++page.ItemCount;
        // Videos of a channel's own grid arrive without an uploader and take the page's channel.
        if (video.Channel.empty())
            video.Channel = page.ChannelName;
        if (video.ChannelLink.empty())
            video.ChannelLink = page.ChannelLink;
        source.QueueThumbnail(video.Code, video.ThumbURL, input.Refresh);
        if (stop())
            return TScrapeOutcome::Stopped;
    }

    // The rest of this answer first, then the next batch.
    TChannelTarget later;
    // For 30 videos at 20 a page, the first page ends at 20, which is below 30, so the link keeps
    // this target, its batch token included, with Skip 20. The second page ends at 30, so the link
    // goes on to the next batch if there is one. A position beyond MaxChannelSkip also goes on to
    // the next batch.
    const size_t shownTo = size_t(target->Skip) + size_t(page.ItemCount);
    if (shownTo < answer.Videos.size() && shownTo <= size_t(MaxChannelSkip)) {
        later = *target;
        later.Skip = int32_t(shownTo);
    } else if (answer.Next) {
        later.VideosURL = page.ChannelLink;
        // The size is in bytes: a hundred characters of four UTF-8 bytes each just fit.
        later.Name = page.ChannelName.size() <= MaxNameInTarget ? page.ChannelName : std::string();
        later.Next = std::move(answer.Next);
    }
    // An empty VideosURL means that neither branch above found more to show, and the page gets no
    // pager link.
    if (!later.VideosURL.empty()) {
        page.PagerLinks.push_back({"", ">", ChannelTargetText(later)});
        page.PagerCount = 1;
    }

    return CompleteLoad(source);
}

TScrapeOutcome ScrapeChannelPage(TTabPage& page, const TLoadInput& input, TFetchSource& source,
                                 const TStopCheck& stopRequested)
{
    size_t examined = 0;
    return ScrapeChannelPageCounted(page, input, source, stopRequested, examined);
}
