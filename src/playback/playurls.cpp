/*
 * Turns list members into watch URLs in list order, and a title into a file name by replacing
 * characters one for one.
 */
#include "playback/playurls.h"

#include "foundation/siteaddresses.h"
#include "foundation/textroutines.h"

std::vector<std::string> ListMemberWatchURLs(const std::vector<TListMember>& members, int32_t from)
{
    // This also keeps the subtraction below from wrapping: with 3 members, a `from` of 5 becomes 0
    // and 3 URLs are returned.
    if (from < 0 || size_t(from) >= members.size())
        from = 0;
    std::vector<std::string> urls;
    urls.reserve(members.size() - size_t(from));
    for (size_t i = size_t(from); i < members.size(); ++i)
        urls.push_back(WatchPageURL(CutAtAmpersand(members[i].Code)));
    return urls;
}

std::string ProposedDownloadName(std::string_view videoTitle)
{
    std::string name(videoTitle);
    for (char& c : name)
        if (c == ' ' || c == ':' || c == '/')
            c = '_';
    return name;
}
