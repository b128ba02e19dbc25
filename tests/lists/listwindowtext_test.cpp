// When the List window and the main window's "<<" and ">>" may open a member.

#include "lists/listwindowtext.h"

#include <gtest/gtest.h>

TEST(ListWindowText, MembersOpenOnlyFromALoadedPageAndInsideItsList)
{
    TTabPage page;
    page.ListMembers = {{"a", "U", "A"}, {"b", "U", "B"}};
    const struct { bool done, failed; int position; bool opens; } cases[] = {
        {true, false, 0, true},  {true, false, 1, true},   {true, false, 2, false}, {true, false, -1, false},
        {false, false, 0, false},   // a load runs: the lines are older than the page
        {true, true, 0, false},     // a failed load
    };
    for (const auto& c : cases) {
        page.Done = c.done;
        page.Failed = c.failed;
        EXPECT_EQ(CanOpenListMember(page, c.position), c.opens) << c.done << c.failed << c.position;
    }
    EXPECT_EQ(ListWindowCaption("Mix", -1, 12), "Mix - 0/12");
}
