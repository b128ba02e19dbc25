#include "lists/listwindowtext.h"

std::string ListWindowLine(size_t index, size_t count, const TListMember& member)
{
    return std::to_string(index + 1) + "/" + std::to_string(count) + ": " + member.Uploader + " :: " + member.Title;
}

std::string ListWindowCaption(const std::string& listTitle, int listPos, size_t count)
{
    return listTitle + " - " + std::to_string(listPos + 1) + "/" + std::to_string(count);
}

bool CanOpenListMember(const TTabPage& page, int position)
{
    return page.Done.load(std::memory_order_acquire) && !page.Failed && position >= 0
           && size_t(position) < page.ListMembers.size();
}
