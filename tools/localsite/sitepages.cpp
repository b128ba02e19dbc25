/*
 * Builds HTML pages and PNG thumbnails as strings, with no state kept between calls.
 * SearchResultsPage and WatchPage write the frame of a page and append one SearchItem or
 * RelatedItem per result, in the order given. Text goes into the markup as it stands, so callers
 * pass titles, codes and queries with their entities already written. NumberedResults makes input
 * for these pages, and WithLocalPictures works on the text of a finished page.
 */
#include "localsite/sitepages.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// Shared by the search byline and the watch page's uploader link, so that a result leads to the
// same channel from both.
std::string ChannelPathOf(const TFakeResult& r)
{
    return r.ChannelPath.empty() ? "/user/" + r.Channel : r.ChannelPath;
}

std::string SearchItem(const TFakeResult& r)
{
    // A playlist's Code carries its list too: "cat0&amp;list=PLdemocats" gives
    // "/watch?v=cat0&amp;list=PLdemocats". The thumbnail and the title share this link.
    const std::string link = "/watch?v=" + r.Code;
    // The picture's address is in data-thumb, while src holds only a placeholder, so a reader that
    // takes src gets the wrong picture.
    std::string item =
        "<li><div class=\"yt-lockup yt-lockup-tile yt-lockup-video clearfix\"><div class=\"yt-lockup-dismissable\">"
        "<div class=\"yt-lockup-thumbnail contains-addto\"><a href=\"" + link + "\" class=\"yt-uix-sessionlink\">"
        "<div class=\"yt-thumb video-thumb\"><span class=\"yt-thumb-simple\">"
        "<img width=\"196\" height=\"110\" src=\"/yts/img/pixel-vfl3z5WfW.gif\" data-thumb=\"" + r.ThumbURL + "\">"
        "</span></div>";
    // A playlist shows its number of videos further down in place of a duration.
    if (!r.IsList)
        item += "<span class=\"video-time\" aria-hidden=\"true\">" + r.Duration + "</span>";
    item += "</a></div><div class=\"yt-lockup-content\"><h3 class=\"yt-lockup-title \">"
            "<a href=\"" + link + "\" class=\"yt-uix-tile-link yt-ui-ellipsis yt-ui-ellipsis-2 yt-uix-sessionlink\" title=\""
            + r.Title + "\" dir=\"ltr\">" + r.Title + "</a></h3>"
            "<div class=\"yt-lockup-byline \"><a href=\"" + ChannelPathOf(r) + "\" class=\"yt-uix-sessionlink\">" + r.Channel + "</a></div>";
    if (r.IsList)
        item += "<span class=\"formatted-video-count-label\"><b>" + r.VideoCount + "</b> videos</span>";
    item += "<div class=\"yt-lockup-meta \"><ul class=\"yt-lockup-meta-info\"><li>" + r.Age + "</li><li>" + r.Views
            + "</li></ul></div><div class=\"yt-lockup-description yt-ui-ellipsis yt-ui-ellipsis-2\" dir=\"ltr\">" + r.Snippet
            + "</div></div></div></div></li>\n";
    return item;
}

// Unlike SearchItem, this writes the duration for playlists as well, and the channel as plain text
// without a link.
std::string RelatedItem(const TFakeResult& r)
{
    std::string item = "<li class=\"video-list-item related-list-item show-video-time\"><div class=\"content-wrapper\">"
                       "<a href=\"/watch?v=" + r.Code + "\" class=\"content-link spf-link\" title=\"" + r.Title + "\">"
                       "<span class=\"title\">" + r.Title + "</span>";
    if (r.IsList)
        item += "<span class=\"formatted-video-count-label\">" + r.VideoCount + "</span>";
    item += "<span class=\"stat attribution\"><span>" + r.Channel + "</span></span>"
            "<span class=\"stat view-count\">" + r.Views + "</span></a></div>"
            "<div class=\"thumb-wrapper\"><span class=\"simple-thumb-wrap\"><img data-thumb=\"" + r.ThumbURL
            + "\" width=\"168\" height=\"94\" src=\"/yts/img/pixel.gif\"></span>"
            "<span class=\"video-time\">" + r.Duration + "</span></div></li>\n";
    return item;
}

} // namespace

std::string SearchResultsPage(const std::string& title, const std::vector<TFakeResult>& results,
                              const std::vector<TFakePagerLink>& pager)
{
    std::string page = "<!DOCTYPE html><html><head><title>" + title + " - YouTube</title></head><body>\n"
                       "<div id=\"results\"><ol id=\"item-section-1\" class=\"item-section\">\n";
    for (const TFakeResult& r : results)
        page += SearchItem(r);
    page += "</ol></div>\n";
    // Without pager links the whole box is left out, so a page of results can also be served as
    // one with no further pages.
    if (!pager.empty()) {
        page += "<div class=\"branded-page-box search-pager  spf-link \">";
        for (const TFakePagerLink& link : pager)
            page += "<a href=\"/results?" + link.Query + "\" class=\"yt-uix-button\"><span class=\"yt-uix-button-content\">"
                    + link.Label + "</span></a>";
        page += "</div>\n";
    }
    return page + "</body></html>\n";
}

// The optional parts depend on their own arguments: an empty listTitle drops the playlist panel
// even when members are given, and a null uploader drops the channel link. With no related results
// the sidebar list is still written, but empty.
std::string WatchPage(const std::string& title, const std::string& videoTitle, const std::string& description,
                      const std::vector<TFakeResult>& related, const std::string& listTitle,
                      const std::vector<TFakeListMember>& members, const TFakeResult* uploader)
{
    std::string page = "<!DOCTYPE html><html><head><title>" + title + " - YouTube</title></head><body>\n";
    if (!listTitle.empty()) {
        page += "<div id=\"watch-appbar-playlist\"><h3 class=\"playlist-title\"><a href=\"/playlist\">" + listTitle
                + "</a></h3><ol class=\"playlist-videos-list\">";
        // A member's Code brings its list and position along, as in
        // "cat3&amp;list=PLdemocats&amp;index=4", so following the link stays inside the playlist.
        for (const TFakeListMember& m : members)
            page += "<li class=\"yt-uix-scroller-scroll-unit  vve-check\"><a href=\"/watch?v=" + m.Code
                    + "\" class=\"spf-link\"><h4 class=\"yt-ui-ellipsis yt-ui-ellipsis-2\">" + m.Title
                    + "</h4><span class=\"video-uploader-byline\">" + m.Uploader + "</span></a></li>";
        page += "</ol></div>\n";
    }
    page += "<div id=\"watch-header\"><h1 class=\"watch-title-container\"><span id=\"eow-title\" class=\"watch-title\" dir=\"ltr\" title=\""
            + videoTitle + "\">" + videoTitle + "</span></h1></div>\n";
    if (uploader)
        page += "<div class=\"yt-user-info\"><a href=\"" + ChannelPathOf(*uploader) + "\" class=\"yt-uix-sessionlink\">"
                + uploader->Channel + "</a></div>\n";
    page += "<div id=\"watch-description-text\"><p id=\"eow-description\" class=\"\">" + description + "</p></div>\n"
            "<div id=\"watch7-sidebar-modules\"><ul class=\"video-list\">\n";
    for (const TFakeResult& r : related)
        page += RelatedItem(r);
    return page + "</ul></div></body></html>\n";
}

std::string ThumbnailPicture(int number, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Neighbouring numbers get clearly different hues: 0, 1 and 2 give 0, 47 and 94, and 8 wraps
    // round to 16. The number must not be negative, as the remainder would then fall outside the
    // hue range. The fill also matters because a new QImage starts uninitialised.
    image.fill(QColor::fromHsv((number * 47) % 360, 140, 220));
    if (QGuiApplication::instance()) {   // text needs fonts, which need the application
        QPainter painter(&image);
        QFont font = painter.font();
        // Sized in pixels to follow the picture and not the screen's resolution: the default
        // height of 138 gives 46.
        font.setPixelSize(height / 3);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to take it from. The painter's block
    // has ended by now, so the drawing is finished before the image is encoded.
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Fields not set here keep the defaults of TFakeResult, so the results are videos and not
// playlists. A count of zero or less gives an empty list.
std::vector<TFakeResult> NumberedResults(const std::string& prefix, int count, const std::string& origin)
{
    std::vector<TFakeResult> results;
    for (int i = 0; i < count; ++i) {
        TFakeResult r;
        r.Code = prefix + std::to_string(i);
        r.Title = "Video " + std::to_string(i) + " of " + prefix;
        r.ThumbURL = origin + "/thumb/" + r.Code + ".png";
        results.push_back(r);
    }
    return results;
}

std::string WithLocalPictures(std::string body, const std::string& origin)
{
    // Each host ends in its slash and is replaced with it, which leaves the path after it
    // untouched.
    std::vector<std::string> hosts = {"https://i.ytimg.com/"};
    for (char n = '1'; n <= '9'; ++n)
        hosts.push_back(std::string("https://i") + n + ".ytimg.com/");
    for (const std::string& remote : hosts)
        for (size_t at = body.find(remote); at != std::string::npos; at = body.find(remote, at + origin.size() + 1))
            body.replace(at, remote.size(), origin + "/");
    return body;
}
