#pragma once
// Small pages in the site's server-rendered layout, for tests and the hand-run local site.

#include <string>
#include <vector>

struct TFakeResult {
    std::string Code;
    std::string Title;
    std::string Channel = "Some Channel";
    std::string ThumbURL;
    std::string Duration = "4:13";
    std::string Age = "2 years ago";
    std::string Views = "1,234 views";
    std::string Snippet = "A snippet of the description.";
    bool IsList = false;
    std::string VideoCount;
    std::string ChannelPath{};   // the byline's link, e.g. "/channel/UC..."; empty: "/user/" + Channel
};

struct TFakePagerLink {
    std::string Query;    // as written in the href, e.g. "q=cats&amp;page=2"
    std::string Label;    // "2", or "Next »"
};

std::string SearchResultsPage(const std::string& title, const std::vector<TFakeResult>& results,
                              const std::vector<TFakePagerLink>& pager = {});

struct TFakeListMember {
    std::string Code;
    std::string Title;
    std::string Uploader;
};

// `uploader`, when given, is the video's channel (its Channel and ChannelPath), shown under the
// title as the site did.
std::string WatchPage(const std::string& title, const std::string& videoTitle, const std::string& description,
                      const std::vector<TFakeResult>& related, const std::string& listTitle = {},
                      const std::vector<TFakeListMember>& members = {}, const TFakeResult* uploader = nullptr);

// A small PNG picture (a coloured rectangle with a number), as a thumbnail stand-in.
std::string ThumbnailPicture(int number, int width = 246, int height = 138);

// Real pages of the site served by the stand-in: every picture host of the site in `body`
// ("https://i.ytimg.com/", "https://i1.ytimg.com/" to "https://i9.ytimg.com/") becomes
// `origin` + "/", so that the pictures are asked of the stand-in too.
std::string WithLocalPictures(std::string body, const std::string& origin);

// `count` results whose codes are prefix + index and whose thumbnails are served by `origin`
// at "/thumb/<code>.png".
std::vector<TFakeResult> NumberedResults(const std::string& prefix, int count, const std::string& origin);
