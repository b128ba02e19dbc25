#include "foundation/records.h"

#include "foundation/textroutines.h"

#include <utility>

namespace {

template <typename From>
void TransferLoadedFields(From&& from, TTabPage& to)
{
    to.Description = std::forward<From>(from).Description;
    to.IsWatchPage = from.IsWatchPage;
    to.SearchURL = std::forward<From>(from).SearchURL;
    to.VideoCode = std::forward<From>(from).VideoCode;
    to.Title = std::forward<From>(from).Title;
    to.VideoTitle = std::forward<From>(from).VideoTitle;
    to.HasList = from.HasList;
    to.ItemCount = from.ItemCount;
    to.Items = std::forward<From>(from).Items;
    to.PagerCount = from.PagerCount;
    to.PagerLinks = std::forward<From>(from).PagerLinks;
    to.NavPos = from.NavPos;
    to.NavSteps = std::forward<From>(from).NavSteps;
    to.ListMembers = std::forward<From>(from).ListMembers;
    to.ListTitle = std::forward<From>(from).ListTitle;
    to.Refusal = from.Refusal;
    to.PlainTexts = from.PlainTexts;
    to.Failed.store(from.Failed.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

} // namespace

void CopyLoadedFields(const TTabPage& from, TTabPage& to)
{
    TransferLoadedFields(from, to);
}

void MoveLoadedFields(TTabPage& from, TTabPage& to)
{
    TransferLoadedFields(std::move(from), to);
}

int32_t ListPosition(const std::vector<TListMember>& members, const std::string& videoCode)
{
    const std::string wanted = CutAtAmpersand(videoCode);
    for (size_t i = 0; i < members.size(); ++i)
        if (CutAtAmpersand(members[i].Code) == wanted)
            return int32_t(i);
    return -1;
}
