/*
 * Turns one entry of the page data into a TResultItem, choosing the reader by the entry's Kind and
 * giving it the entry's Body. A reader settles the Code first and gives up when the page names no
 * video to open; the other fields are filled as far as the page has them, since a missing step in
 * TJson ends as an empty text. Views, counts and times stay as the page words them and are not
 * turned into numbers. ReadResultItem clears the item before reading and after a failed read, so a
 * caller may use one item for many entries.
 */
#include "loading/pagedataitems.h"

#include "loading/channellinks.h"
#include "loading/scrapefields.h"

namespace {

std::string FirstThumbnail(const TJson& thumbnails)
{
    return AbsoluteURL(thumbnails.At(0)["url"].String());
}

bool ListCode(std::string_view video, std::string_view list, TResultItem& item)
{
    // Both parts are needed, and nothing is written until they are known: video yCCq_6ankAI with
    // list PLabc gives "yCCq_6ankAI&list=PLabc".
    if (video.empty() || list.empty())
        return false;
    item.Code = std::string(video) + "&list=" + std::string(list);
    item.IsList = true;
    return true;
}

// videoRenderer, compactVideoRenderer, movieRenderer:
//   {"videoId":"4FEzLc7iBY0","title":{"runs":[{"text":"..."}]},"lengthText":{"simpleText":"2:16"},
//    "ownerText":{"runs":[...]},"publishedTimeText":{...},"viewCountText":{...},
//    "detailedMetadataSnippets":[{"snippetText":{"runs":[...]}}],"thumbnail":{"thumbnails":[{"url":...}]}}
bool ReadVideo(const TJson& video, TResultPlace place, TResultItem& item)
{
    const std::string_view code = video["videoId"].String();
    if (code.empty())
        return false;
    item.Code = std::string(code);
    item.Title = video["title"].Text();
    // The bylines are tried in this order and the link below is given them in the same one; keep
    // the two in step, or name and link may come from different bylines.
    item.Channel = FirstText({video["ownerText"], video["longBylineText"], video["shortBylineText"]});
    item.ChannelLink = ChannelLinkOfBylines({video["ownerText"], video["longBylineText"], video["shortBylineText"]});
    item.Views = FirstText({video["viewCountText"], video["shortViewCountText"]});
    item.ThumbURL = FirstThumbnail(video["thumbnail"]["thumbnails"]);
    item.Duration = video["lengthText"].Text();
    // Without a lengthText the first overlay that carries a status text decides, and its words are
    // taken as they are, not tested for being a running time.
    if (item.Duration.empty())
        for (const TJson overlay : video["thumbnailOverlays"].Elements())
            if (const TJson time = overlay["thumbnailOverlayTimeStatusRenderer"]["text"]; time.Exists()) {
                item.Duration = time.Text();
                break;
            }
    if (place == TResultPlace::SearchPage) {
        item.Age = video["publishedTimeText"].Text();
        item.Snippet = FirstText({video["detailedMetadataSnippets"].At(0)["snippetText"], video["descriptionSnippet"]});
    }
    return true;
}

// playlistRenderer, radioRenderer, compactPlaylistRenderer, compactRadioRenderer:
//   {"playlistId":"PLYh...","navigationEndpoint":{"watchEndpoint":{"videoId":"yCCq_6ankAI",...}},
//    "title":{"simpleText":"..."},"videoCountText":{"runs":[{"text":"21"},{"text":" videos"}]},
//    "shortBylineText":{...},"thumbnails":[{"thumbnails":[{"url":...}]}] or "thumbnail":{"thumbnails":[...]}}
bool ReadList(const TJson& list, TResultItem& item)
{
    if (!ListCode(list["navigationEndpoint"]["watchEndpoint"]["videoId"].String(), list["playlistId"].String(), item))
        return false;
    item.Title = list["title"].Text();
    item.Channel = FirstText({list["shortBylineText"], list["longBylineText"], list["ownerText"]});
    item.ChannelLink = ChannelLinkOfBylines({list["shortBylineText"], list["longBylineText"], list["ownerText"]});
    item.VideoCount = FirstText({list["videoCountText"], list["videoCount"]});
    // Here `thumbnails` is a list of picture sets, each with a `thumbnails` list of its own, so
    // the first set is opened first; the other form has a single set under `thumbnail`.
    item.ThumbURL = FirstThumbnail(list["thumbnails"].At(0)["thumbnails"]);
    if (item.ThumbURL.empty())
        item.ThumbURL = FirstThumbnail(list["thumbnail"]["thumbnails"]);
    return true;
}

// "17:31", "2:20:46", "0:41": up to four digits, then one or two groups of ":" and two digits.
bool IsRunningTime(std::string_view text)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t lead = 0;
    while (lead < text.size() && lead < 4 && digit(text[lead]))
        ++lead;
    // For "2:20:46" lead is 1 and rest is ":20:46", two groups of three; for "6 videos" rest is
    // seven bytes long and fails. A fifth digit stays in rest and spoils its length or its first
    // ":".
    const std::string_view rest = text.substr(lead);
    if (lead == 0 || (rest.size() != 3 && rest.size() != 6))
        return false;
    for (size_t at = 0; at < rest.size(); at += 3)
        if (rest[at] != ':' || !digit(rest[at + 1]) || !digit(rest[at + 2]))
            return false;
    return true;
}

// The first badge on a lockup's picture ("3:33:13", "LIVE", "6 videos", "Mix"), or with
// `runningTime` the first that is a running time. Each overlay holds its badges under a kind
// of its own, whatever that is:
//   {"thumbnailBottomOverlayViewModel":{"badges":[{"thumbnailBadgeViewModel":{"text":"17:31"}}]}}  (2026-04 on)
//   {"thumbnailOverlayBadgeViewModel":{"thumbnailBadges":[{"thumbnailBadgeViewModel":{"text":"3:33:13"}}]}}
std::string FirstBadge(const TJson& thumbnail, bool runningTime)
{
    // Body steps over the overlay's kind without naming it, and both names of the badge list are
    // tried. With `runningTime` a badge such as "LIVE" is passed over, so a video with no other
    // badge gets an empty Duration.
    for (const TJson overlay : thumbnail["overlays"].Elements())
        for (const std::string_view list : {"badges", "thumbnailBadges"})
            for (const TJson badge : overlay.Body()[list].Elements())
                if (std::string text = badge["thumbnailBadgeViewModel"]["text"].Text();
                    !text.empty() && (!runningTime || IsRunningTime(text)))
                    return text;
    return {};
}

// lockupViewModel, of the video or the playlist kind (a Mix is a playlist):
//   {"contentId":"MJpQINiU6PA","contentType":"LOCKUP_CONTENT_TYPE_VIDEO",
//    "contentImage":{"thumbnailViewModel":{"image":{"sources":[{"url":...}]},"overlays":[...]}},
//    "metadata":{"lockupMetadataViewModel":{"title":{"content":"..."},"metadata":{"contentMetadataViewModel":
//      {"metadataRows":[{"metadataParts":[{"text":{"content":"Rhythm Depths"}}]},
//                       {"metadataParts":[{"text":{"content":"667k views"}},{"text":{"content":"1 month ago"}}]}]}}}},
//    "rendererContext":{"commandContext":{"onTap":{"innertubeCommand":{"watchEndpoint":{"videoId":...}}}}}}
// A playlist's picture is a collectionThumbnailViewModel around the same thumbnailViewModel.
bool ReadLockup(const TJson& lockup, TResultPlace place, TResultItem& item)
{
    const std::string_view type = lockup["contentType"].String();
    const std::string_view id = lockup["contentId"].String();
    const TJson metadata = lockup["metadata"]["lockupMetadataViewModel"];
    const TJson rows = metadata["metadata"]["contentMetadataViewModel"]["metadataRows"];
    // Rows and parts are found by position alone: in the example above, part(0, 0) is "Rhythm
    // Depths", part(1, 0) "667k views" and part(1, 1) "1 month ago". A place that is missing gives
    // an empty text.
    const auto part = [&](size_t row, size_t index) { return rows.At(row)["metadataParts"].At(index)["text"].Text(); };

    // For a video this is only the fallback when contentId is empty; for a playlist it is the one
    // source of the video its Code starts with.
    const TJson watch = lockup["rendererContext"]["commandContext"]["onTap"]["innertubeCommand"]["watchEndpoint"];
    if (type == "LOCKUP_CONTENT_TYPE_VIDEO") {
        // The video alone, also where its link leads into a Mix ("&list=RD...&start_radio=1").
        item.Code = std::string(id.empty() ? watch["videoId"].String() : id);
        if (item.Code.empty())
            return false;
        const TJson thumbnail = lockup["contentImage"]["thumbnailViewModel"];
        item.Duration = FirstBadge(thumbnail, true);
        item.ThumbURL = FirstThumbnail(thumbnail["image"]["sources"]);
        item.Views = part(1, 0);
        if (place == TResultPlace::SearchPage)
            item.Age = part(1, 1);
    } else if (type == "LOCKUP_CONTENT_TYPE_PLAYLIST") {
        if (!ListCode(watch["videoId"].String(), id, item))
            return false;
        const TJson thumbnail = lockup["contentImage"]["collectionThumbnailViewModel"]["primaryThumbnail"]["thumbnailViewModel"];
        // No running time is asked for: the first badge with a text is taken, such as "6 videos"
        // or "Mix", and kept as written.
        item.VideoCount = FirstBadge(thumbnail, false);
        item.ThumbURL = FirstThumbnail(thumbnail["image"]["sources"]);
    } else {
        return false;
    }
    item.Title = metadata["title"].Text();
    item.Channel = part(0, 0);
    item.ChannelLink = ChannelLinkOfLockup(lockup);
    return true;
}

} // namespace

bool ReadResultItem(const TJson& entry, TResultPlace place, TResultItem& item)
{
    item = {};
    // An entry that is not an object, or has no members, has an empty kind, which matches no
    // reader and gives false.
    const std::string_view kind = entry.Kind();
    const TJson body = entry.Body();
    bool read = false;
    if (kind == "videoRenderer" || kind == "compactVideoRenderer" || kind == "movieRenderer")
        read = ReadVideo(body, place, item);
    else if (kind == "playlistRenderer" || kind == "radioRenderer" || kind == "compactPlaylistRenderer"
             || kind == "compactRadioRenderer")
        read = ReadList(body, item);
    else if (kind == "lockupViewModel")
        read = ReadLockup(body, place, item);
    if (!read)
        item = {};
    return read;
}
