/*
 * Fills a tab's record for a video page from the JSON embedded in the page: title, description,
 * owner, related videos and, for a video opened in a list, the list's members. ScrapeWatchPageData
 * drives it, first making sure that the body is such a page, then reading the parts in order with
 * stop checks between them. The description comes from the player data when there is any;
 * otherwise it is rebuilt from the page's text with shortened links written out. Link positions
 * there count UTF-16 units while the text is UTF-8, so the helpers convert between the two.
 */
#include "loading/modernwatch.h"

#include "foundation/siteaddresses.h"
#include "loading/channellinks.h"
#include "loading/pagedata.h"
#include "loading/pagedataitems.h"

namespace {

// Bytes of the UTF-8 character that starts with `lead` (1 for a stray byte), and the UTF-16
// units it takes.
size_t CharacterBytes(unsigned char lead)
{
    // Tested from the highest range down: 0xE2 gives 3 and 0xC3 gives 2, while a continuation byte
    // such as 0x82 or a lead above 0xF7 counts as 1, so a walk over malformed text still moves
    // forward.
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// From byte `byte` of `text` (at UTF-16 unit `unit`), the byte at unit `wanted`; npos when
// the text ends first or `wanted` falls inside a character.
size_t ByteOfUnit(std::string_view text, size_t byte, uint64_t unit, uint64_t wanted)
{
    // For "a", a four-byte emoji and "b", unit 3 is byte 5, the "b". Unit 2 lies inside the emoji:
    // the count jumps from 1 to 3 and the result is npos.
    while (unit < wanted && byte < text.size()) {
        // The minimum keeps the position inside the text when its last character is cut off.
        const size_t bytes = std::min(CharacterBytes(static_cast<unsigned char>(text[byte])), text.size() - byte);
        byte += bytes;
        unit += bytes == 4 ? 2 : 1;
    }
    return unit == wanted ? byte : std::string_view::npos;
}

// https://www.youtube.com/redirect?event=video_description&redir_token=...&q=https%3A%2F%2Famzn.to%2F2n3Y4sj&v=...
// or a path of the site's own, "/watch?v=...".
std::string LinkTarget(std::string_view url)
{
    const size_t query = url.find('?');
    // Anything but a redirect is kept as it is, save that a path of the site's own gets the origin
    // in front. An address starting with "//" already names its host, so it gets none.
    if (url.find("/redirect?") == std::string_view::npos || query == std::string_view::npos)
        return url.starts_with("/") && !url.starts_with("//") ? SiteOrigin() + std::string(url) : std::string(url);
    std::string_view rest = url.substr(query + 1);
    while (!rest.empty()) {
        const size_t end = rest.find('&');
        const std::string_view parameter = rest.substr(0, end);
        if (parameter.starts_with("q=")) {
            std::string value(parameter.substr(2));
            // Done before decoding, since afterwards a plus sign that was written as %2B could not
            // be told from one that stands for a blank.
            for (char& c : value)
                if (c == '+')
                    c = ' ';
            return DecodeQuery(value);
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    // A redirect without a "q" parameter stays whole, so the link still leads somewhere.
    return std::string(url);
}

// The video a description's run links to, as the site addresses it:
//   {"commandMetadata":{"webCommandMetadata":{"url":"/watch?v=ZViWWpA2AFk&t=42s"}},
//    "watchEndpoint":{"videoId":"ZViWWpA2AFk","playlistId":"PL...","startTimeSeconds":42}}
// Empty when the command opens no video.
std::string VideoLink(const TJson& command)
{
    const TJson watch = command["watchEndpoint"];
    if (!watch.Exists())
        return {};
    const std::string_view code = watch["videoId"].String();
    // Without a video code the command's page address is used; if that is missing too, the result
    // is empty and the caller keeps the shown text.
    if (code.empty())
        return LinkTarget(command["commandMetadata"]["webCommandMetadata"]["url"].String());
    std::string url = WatchPageURL(code);
    if (const std::string_view list = watch["playlistId"].String(); !list.empty())
        url += "&list=" + std::string(list);
    // A start of 0 adds nothing. With a list and 42 seconds the address ends in
    // "&list=PL...&t=42s".
    if (const std::optional<uint64_t> seconds = watch["startTimeSeconds"].Count(); seconds && *seconds > 0)
        url += "&t=" + std::to_string(*seconds) + "s";
    return url;
}

// Shown cut short: "https://www.youtube.com/watch?v=ZViWW...", maybe with the blanks that pad a chip.
bool IsCutShort(std::string_view shown)
{
    // Blanks can be mixed, so one is removed per round until none is left at the end; "ZViWW... "
    // followed by a line break still counts as cut short.
    for (;;) {
        if (shown.ends_with(' ') || shown.ends_with('\n'))
            shown.remove_suffix(1);
        else if (shown.ends_with("\xC2\xA0"))   // no-break space
            shown.remove_suffix(2);
        else
            break;
    }
    return shown.ends_with("...") || shown.ends_with("\xE2\x80\xA6");
}

// The description, from the best source there is:
//   ytInitialPlayerResponse.videoDetails.shortDescription: the whole plain text;
//   videoSecondaryInfoRenderer.attributedDescription: {"content": "...", "commandRuns": [...]};
//   videoSecondaryInfoRenderer.description.runs (before 2023).
std::string Description(const TJson& player, const TJson& secondary)
{
    // Mere presence decides: an empty description here is returned as empty and the other sources
    // are not tried.
    if (const TJson full = player["videoDetails"]["shortDescription"]; full.Exists())
        return std::string(full.String());
    if (const TJson attributed = secondary["attributedDescription"]; attributed.Exists()) {
        std::vector<TDescriptionLink> links;
        for (const TJson run : attributed["commandRuns"].Elements()) {
            const TJson command = run["onTap"]["innertubeCommand"];
            const std::optional<uint64_t> start = run["startIndex"].Count();
            const std::optional<uint64_t> length = run["length"].Count();
            // Without both numbers the run cannot be placed in the text, so its words stay as
            // shown.
            if (!start || !length)
                continue;
            // An outside link always replaces its shown text. A video link does so only when that
            // text is cut short, so a readable label such as a title or a time mark survives.
            if (const std::string_view url = command["urlEndpoint"]["url"].String(); !url.empty())
                links.push_back({*start, *length, std::string(url), false});
            else if (std::string video = VideoLink(command); !video.empty())
                links.push_back({*start, *length, std::move(video), true});
        }
        return DescriptionWithLinks(attributed["content"].String(), links);
    }
    std::string text;
    for (const TJson run : secondary["description"]["runs"].Elements()) {
        const TJson command = run["navigationEndpoint"];
        const std::string_view shown = run["text"].String();
        // The same rule as for attributed text, but each run carries its own words, so no
        // positions have to be converted.
        if (const std::string_view url = command["urlEndpoint"]["url"].String(); !url.empty())
            text += LinkTarget(url);
        else if (std::string video = VideoLink(command); !video.empty() && IsCutShort(shown))
            text += video;
        else
            text += shown;
    }
    return text;
}

// Related videos: contents.twoColumnWatchNextResults.secondaryResults.secondaryResults.results,
// possibly wrapped in an itemSectionRenderer.
bool AddRelated(TTabPage& page, const TJson& entries, bool nested, TFetchSource& source, bool refresh,
                const TStopCheck& stop)
{
    // False means only that a stop was requested; reaching the item limit ends the walk with true,
    // as a normal result. The count lives in the page, so entries inside a section and beside it
    // share one limit.
    for (const TJson entry : entries.Elements()) {
        if (stop && stop())
            return false;
        if (page.ItemCount >= MaxResultItems)
            return true;
        if (entry.Kind() == "itemSectionRenderer") {
            // Sections are opened one level deep; one found inside another is passed over, which
            // bounds the recursion.
            if (!nested && !AddRelated(page, entry.Body()["contents"], true, source, refresh, stop))
                return false;
            continue;
        }
        TResultItem item;
        if (!ReadResultItem(entry, TResultPlace::WatchPage, item))
            continue;
        ++page.ItemCount;
        page.Items.push_back(std::move(item));
        // Reads the stored item, because the local one has just been moved from.
        source.QueueThumbnail(page.Items.back().Code, page.Items.back().ThumbURL, refresh);
    }
    return true;
}

// The list panel of a video opened with "&list=":
//   contents.twoColumnWatchNextResults.playlist.playlist = {"title": "Mix – ...", "playlistId": "RDFAqYW76GLPA",
//     "contents": [{"playlistPanelVideoRenderer": {"videoId": "...", "title": {"simpleText": "..."},
//                   "longBylineText": {"runs": [...]}, ...}}, ...]}
bool AddListMembers(TTabPage& page, const TJson& panel, const TStopCheck& stop)
{
    page.ListTitle = FirstText({panel["title"], panel["titleText"]});
    const std::string_view listId = panel["playlistId"].String();
    for (const TJson entry : panel["contents"].Elements()) {
        if (stop && stop())
            return false;
        const TJson video = entry["playlistPanelVideoRenderer"];
        if (!video.Exists())
            continue;
        // Checked after the kind of entry, so entries that are no videos use up none of the limit.
        if (page.ListMembers.size() >= MaxListMembers)
            break;
        TListMember& member = page.ListMembers.emplace_back();
        // Code and list are joined in the form a video load's target takes,
        // "ZViWWpA2AFk&list=PL...", so opening a member keeps the list. A member without a code is
        // still added, with Code left empty.
        if (const std::string_view code = video["videoId"].String(); !code.empty())
            member.Code = listId.empty() ? std::string(code) : std::string(code) + "&list=" + std::string(listId);
        member.Title = video["title"].Text();
        member.Uploader = FirstText({video["longBylineText"], video["shortBylineText"]});
    }
    return true;
}

} // namespace

// Walks the content once, copying the text between links and putting each link's target in place
// of its shown words. `byte` and `unit` mark the same spot, the end of what is written, and must
// move together. In "See http... now" a link at 4 with length 7 writes "See " and the target, then
// both stand at 11 and the tail " now" follows.
std::string DescriptionWithLinks(std::string_view content, const std::vector<TDescriptionLink>& links)
{
    std::string out;
    out.reserve(content.size());
    size_t byte = 0;
    uint64_t unit = 0;
    for (const TDescriptionLink& link : links) {
        // Runs come in order; one that overlaps what is already written is left as it is.
        if (link.Start < unit || link.Length > UINT64_MAX - link.Start)
            continue;
        const size_t start = ByteOfUnit(content, byte, unit, link.Start);
        if (start == std::string_view::npos)
            continue;
        const size_t end = ByteOfUnit(content, start, link.Start, link.Start + link.Length);
        // A skipped link leaves both marks where they were, so its words are copied along with the
        // next stretch of text.
        if (end == std::string_view::npos || (link.OnlyWhenCut && !IsCutShort(content.substr(start, end - start))))
            continue;
        const std::string target = LinkTarget(link.URL);
        out.append(content.substr(byte, start - byte));
        out += target.empty() ? std::string(content.substr(start, end - start)) : target;
        byte = end;
        unit = link.Start + link.Length;
    }
    out.append(content.substr(byte));
    return out;
}

TPageDataOutcome ScrapeWatchPageData(TTabPage& page, std::string_view body, TFetchSource& source, bool refresh,
                                     const TStopCheck& stopRequested, size_t& examined)
{
    // An empty std::function throws when called, so a missing stop check is treated as no stop.
    const auto stop = [&] { return stopRequested && stopRequested(); };
    TPageData data;
    if (!data.ParsePage(body, examined))
        return TPageDataOutcome::NotPageData;
    const TJson watch = data.Root()["contents"]["twoColumnWatchNextResults"];
    // Both NotPageData exits come before the first write to the page, as that outcome promises the
    // caller an untouched record.
    if (!watch.Exists())
        return TPageDataOutcome::NotPageData;
    page.PlainTexts = true;
    // A stop may leave the record half filled. That is harmless to the tab, since a stopped worker
    // never sets Done and its record is not taken over.
    if (stop())
        return TPageDataOutcome::Stopped;

    TJson primary, secondary;
    // The first block of each kind wins, in whatever order the two appear among the other entries.
    for (const TJson entry : watch["results"]["results"]["contents"].Elements()) {
        if (const TJson p = entry["videoPrimaryInfoRenderer"]; p.Exists() && !primary.Exists())
            primary = p;
        if (const TJson s = entry["videoSecondaryInfoRenderer"]; s.Exists() && !secondary.Exists())
            secondary = s;
    }
    // The player data holds the whole description; a watch answer of the site's endpoint has none.
    TPageData playerData;
    TJson player;
    // The subtraction needs data.Text() to point into `body` itself; it gives the offset of the
    // page data, and the player data is looked for only ahead of it.
    const std::string_view beforeData = body.substr(0, size_t(data.Text().data() - body.data()));
    // When no player data is found or it does not parse, `player` stays empty and the title and
    // description fall back on the page data.
    if (const std::string_view playerJson = PlayerDataText(beforeData, examined); !playerJson.empty()) {
        examined += playerJson.size();
        if (playerData.Parse(playerJson))
            player = playerData.Root();
    }
    page.VideoTitle = FirstText({primary["title"], player["videoDetails"]["title"]});
    page.Description = Description(player, secondary);
    ReadVideoOwner(secondary, player, page);
    if (stop())
        return TPageDataOutcome::Stopped;

    if (!AddRelated(page, watch["secondaryResults"]["secondaryResults"]["results"], false, source, refresh, stopRequested))
        return TPageDataOutcome::Stopped;
    // The panel is read only for a record already marked as having a list; if the page has no
    // panel, the load still completes, just without members.
    if (page.HasList)
        if (const TJson panel = watch["playlist"]["playlist"]; panel.Exists() && !AddListMembers(page, panel, stopRequested))
            return TPageDataOutcome::Stopped;
    return TPageDataOutcome::Completed;
}
