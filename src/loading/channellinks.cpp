/*
 * Finds the channel behind a video or list item, either in parsed JSON or in page markup.
 * Candidates pass through ChannelVideosURL, so a link is either a channel's videos page in its
 * fixed form or empty. The JSON readers walk down to browse endpoints and leave each one to
 * ChannelLinkOfEndpoint, taking the first that yields a link. ReadVideoOwner and ReadOwnerOfMarkup
 * fill the same two fields of a page record from these two sources.
 */
#include "loading/channellinks.h"

#include "foundation/textroutines.h"
#include "loading/channeladdress.h"

namespace {

// The part of a link written in markup: ` href="/channel/UC..."` up to its quote, decoded.
std::string MarkupLinkAddress(const TMarkupText& text)
{
    const TSpan href = text.Between(" href=\"", "\"");
    return href.found ? ChannelVideosURL(text.Decoded(text.Span(href))) : std::string();
}

} // namespace

std::string ChannelLinkOfEndpoint(const TJson& browseEndpoint)
{
    // The id is preferred, but one that starts with "UC" and is not a well-formed channel id gives
    // an empty link, and the canonical path is then tried.
    if (const std::string_view id = browseEndpoint["browseId"].String(); id.starts_with("UC"))
        if (std::string link = ChannelVideosURL(id); !link.empty())
            return link;
    return ChannelVideosURL(browseEndpoint["canonicalBaseUrl"].String());
}

std::string ChannelLinkOfBylines(std::initializer_list<TJson> bylines)
{
    // The order of the bylines is their priority; runs without a usable endpoint are passed over.
    for (const TJson& byline : bylines)
        for (const TJson run : byline["runs"].Elements())
            if (std::string link = ChannelLinkOfEndpoint(run["navigationEndpoint"]["browseEndpoint"]); !link.empty())
                return link;
    return {};
}

std::string ChannelLinkOfLockup(const TJson& lockup)
{
    const TJson metadata = lockup["metadata"]["lockupMetadataViewModel"];
    for (const TJson row : metadata["metadata"]["contentMetadataViewModel"]["metadataRows"].Elements())
        for (const TJson part : row["metadataParts"].Elements())
            for (const TJson run : part["text"]["commandRuns"].Elements())
                if (std::string link = ChannelLinkOfEndpoint(run["onTap"]["innertubeCommand"]["browseEndpoint"]);
                    !link.empty())
                    return link;
    // The avatar's endpoint is the last resort, reached when no metadata row held a channel link.
    const TJson avatar = metadata["image"]["decoratedAvatarViewModel"];
    return ChannelLinkOfEndpoint(avatar["rendererContext"]["commandContext"]["onTap"]["innertubeCommand"]["browseEndpoint"]);
}

void ReadVideoOwner(const TJson& secondaryInfo, const TJson& playerData, TLoadedPage& page)
{
    const TJson owner = secondaryInfo["owner"]["videoOwnerRenderer"];
    const TJson details = playerData["videoDetails"];
    page.ChannelName = FirstText({owner["title"], details["author"]});
    page.ChannelLink = ChannelLinkOfEndpoint(owner["navigationEndpoint"]["browseEndpoint"]);
    // Each fallback runs only while the link is still empty: the owner's endpoint, then the runs
    // of its title, then the id in the player data. The name is chosen separately and may come
    // from another source.
    if (page.ChannelLink.empty())
        page.ChannelLink = ChannelLinkOfBylines({owner["title"]});
    if (page.ChannelLink.empty())
        page.ChannelLink = ChannelVideosURL(details["channelId"].String());
}

void ReadBylineChannelLink(const TMarkupText& item, TResultItem& result)
{
    // Without a byline the result keeps the link it had; a byline without a usable address sets it
    // to empty.
    const TSpan byline = item.AfterAnchor("yt-lockup-byline", ">", "</div>");
    if (byline.found)
        result.ChannelLink = MarkupLinkAddress(item.Piece(byline.start, byline.length));
}

void ReadOwnerOfMarkup(const TMarkupText& page, TLoadedPage& record)
{
    // Cleared first, so that a record used before does not keep an earlier owner when nothing is
    // found.
    record.ChannelName.clear();
    record.ChannelLink.clear();
    if (const TSpan box = page.AfterAnchor("class=\"yt-user-info\"", ">", "</div>"); box.found) {
        // Limits the searches to the owner's box, so that a link elsewhere on the page is not
        // taken for the owner's.
        const TMarkupText owner = page.Piece(box.start, box.length);
        record.ChannelLink = MarkupLinkAddress(owner);
        if (const TSpan name = owner.AfterAnchor("<a ", ">", "</a>"); name.found)
            record.ChannelName = Trim(owner.Decoded(owner.Stripped(owner.Span(name))));
    }
    if (record.ChannelLink.empty())
        if (const TSpan id = page.AfterAnchor("<meta itemprop=\"channelId\"", "content=\"", "\""); id.found)
            record.ChannelLink = ChannelVideosURL(page.Span(id));
}
