/*
 * Finds a video's place in a list by comparing codes without their parameters, and turns a page
 * record back into a plain search listing without channel data.
 */
#include "foundation/records.h"

#include "foundation/textroutines.h"

int32_t ListPosition(const std::vector<TListMember>& members, const std::string& videoCode)
{
    const std::string wanted = CutAtAmpersand(videoCode);
    for (size_t i = 0; i < members.size(); ++i)
        if (CutAtAmpersand(members[i].Code) == wanted)
            return int32_t(i);
    return -1;
}

void ClearChannelFields(TLoadedPage& page)
{
    page.Listing = TListingKind::SearchResults;
    page.ChannelName.clear();
    page.ChannelLink.clear();
    page.FailedChannels.clear();
}
