#include "loading/modernwatch.h"

#include "foundation/siteaddresses.h"
#include "loading/pagedata.h"
#include "loading/pagedataitems.h"

namespace {

// Bytes of the UTF-8 character that starts with `lead` (1 for a stray byte), and the UTF-16
// units it takes.
size_t CharacterBytes(unsigned char lead)
{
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
    while (unit < wanted && byte < text.size()) {
        const size_t bytes = std::min(CharacterBytes(static_cast<unsigned char>(text[byte])), text.size() - byte);
        byte += bytes;
        unit += bytes == 4 ? 2 : 1;
    }
    return unit == wanted ? byte : std::string_view::npos;
}

// https://www.youtube.com/redirect?event=video_description&redir_token=...&q=https%3A%2F%2Famzn.to%2F2n3Y4sj&v=...
std::string LinkTarget(std::string_view url)
{
    const size_t query = url.find('?');
    if (url.find("/redirect?") == std::string_view::npos || query == std::string_view::npos)
        return std::string(url);
    std::string_view rest = url.substr(query + 1);
    while (!rest.empty()) {
        const size_t end = rest.find('&');
        const std::string_view parameter = rest.substr(0, end);
        if (parameter.starts_with("q=")) {
            std::string value(parameter.substr(2));
            for (char& c : value)
                if (c == '+')
                    c = ' ';
            return DecodeQuery(value);
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return std::string(url);
}

// The description, from the best source there is:
//   ytInitialPlayerResponse.videoDetails.shortDescription: the whole plain text;
//   videoSecondaryInfoRenderer.attributedDescription: {"content": "...", "commandRuns": [...]};
//   videoSecondaryInfoRenderer.description.runs (before 2023).
std::string Description(const TJson& player, const TJson& secondary)
{
    if (const TJson full = player["videoDetails"]["shortDescription"]; full.Exists())
        return std::string(full.String());
    if (const TJson attributed = secondary["attributedDescription"]; attributed.Exists()) {
        std::vector<TDescriptionLink> links;
        for (const TJson run : attributed["commandRuns"].Elements()) {
            const std::string_view url = run["onTap"]["innertubeCommand"]["urlEndpoint"]["url"].String();
            const std::optional<uint64_t> start = run["startIndex"].Count();
            const std::optional<uint64_t> length = run["length"].Count();
            if (!url.empty() && start && length)
                links.push_back({*start, *length, std::string(url)});
        }
        return DescriptionWithLinks(attributed["content"].String(), links);
    }
    std::string text;
    for (const TJson run : secondary["description"]["runs"].Elements()) {
        const std::string_view url = run["navigationEndpoint"]["urlEndpoint"]["url"].String();
        text += url.empty() ? std::string(run["text"].String()) : LinkTarget(url);
    }
    return text;
}

// Related videos: contents.twoColumnWatchNextResults.secondaryResults.secondaryResults.results,
// possibly wrapped in an itemSectionRenderer.
bool AddRelated(TTabPage& page, const TJson& entries, bool nested, TFetchSource& source, bool refresh,
                const TStopCheck& stop)
{
    for (const TJson entry : entries.Elements()) {
        if (stop && stop())
            return false;
        if (page.ItemCount >= MaxResultItems)
            return true;
        if (entry.Kind() == "itemSectionRenderer") {
            if (!nested && !AddRelated(page, entry.Body()["contents"], true, source, refresh, stop))
                return false;
            continue;
        }
        TResultItem item;
        if (!ReadResultItem(entry, TResultPlace::WatchPage, item))
            continue;
        ++page.ItemCount;
        page.Items.push_back(std::move(item));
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
        if (page.ListMembers.size() >= MaxListMembers)
            break;
        TListMember& member = page.ListMembers.emplace_back();
        if (const std::string_view code = video["videoId"].String(); !code.empty())
            member.Code = listId.empty() ? std::string(code) : std::string(code) + "&list=" + std::string(listId);
        member.Title = video["title"].Text();
        member.Uploader = FirstText({video["longBylineText"], video["shortBylineText"]});
    }
    return true;
}

} // namespace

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
        if (end == std::string_view::npos)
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
    const auto stop = [&] { return stopRequested && stopRequested(); };
    const std::string_view json = PageDataText(body, examined);
    if (json.empty())
        return TPageDataOutcome::NotPageData;
    TPageData data;
    examined += json.size();
    if (!data.Parse(json))
        return TPageDataOutcome::NotPageData;
    const TJson watch = data.Root()["contents"]["twoColumnWatchNextResults"];
    if (!watch.Exists())
        return TPageDataOutcome::NotPageData;
    page.PlainTexts = true;
    if (stop())
        return TPageDataOutcome::Stopped;

    TJson primary, secondary;
    for (const TJson entry : watch["results"]["results"]["contents"].Elements()) {
        if (const TJson p = entry["videoPrimaryInfoRenderer"]; p.Exists() && !primary.Exists())
            primary = p;
        if (const TJson s = entry["videoSecondaryInfoRenderer"]; s.Exists() && !secondary.Exists())
            secondary = s;
    }
    // The player data holds the whole description; a watch answer of the site's endpoint has none.
    TPageData playerData;
    TJson player;
    if (const std::string_view playerJson = PlayerDataText(body.substr(0, size_t(json.data() - body.data())), examined);
        !playerJson.empty()) {
        examined += playerJson.size();
        if (playerData.Parse(playerJson))
            player = playerData.Root();
    }
    page.VideoTitle = FirstText({primary["title"], player["videoDetails"]["title"]});
    page.Description = Description(player, secondary);
    if (stop())
        return TPageDataOutcome::Stopped;

    if (!AddRelated(page, watch["secondaryResults"]["secondaryResults"]["results"], false, source, refresh, stopRequested))
        return TPageDataOutcome::Stopped;
    if (page.HasList)
        if (const TJson panel = watch["playlist"]["playlist"]; panel.Exists() && !AddListMembers(page, panel, stopRequested))
            return TPageDataOutcome::Stopped;
    return TPageDataOutcome::Completed;
}
