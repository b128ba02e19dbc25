/*
 * Builds a list's line and caption texts from positions that count from 0 but are shown from 1,
 * and decides whether a position may be opened.
 */
#include "lists/listwindowtext.h"

#include "foundation/displaytext.h"

std::string ListWindowLine(size_t index, size_t count, const TListMember& member)
{
    const std::string line = std::to_string(index + 1) + "/" + std::to_string(count) + ": "
                             + std::string(DisplayText(member.Uploader)) + " :: " + std::string(DisplayText(member.Title));
    // Cut again as a whole, since two parts that each fit may be too long once joined.
    return std::string(DisplayText(line));
}

std::string ListWindowCaption(const std::string& listTitle, int listPos, size_t count)
{
    return std::string(DisplayText(listTitle)) + " - " + std::to_string(listPos + 1) + "/" + std::to_string(count);
}

bool CanOpenListMember(const TTabPage& page, int position)
{
    // Done is tested first, with acquire, so the other fields are read only once it is seen set.
    return page.Done.load(std::memory_order_acquire) && !page.Failed && position >= 0
           && size_t(position) < page.ListMembers.size();
}
