// Stepping through the current video's list: "<<", ">>" and the List window's double click.

#include "app/tform1.h"
#include "app/windows.h"
#include "lists/listwindowtext.h"
#include "lists/tform5.h"

// Opens the member at the page's ListPos in the current tab, after marking its line in the List
// window if there is one. The buttons set ListPos before calling this.
void TForm1::GoToListPosition()
{
    TTabPage* page = CurrentPage();
    if (!page || !CanOpenListMember(*page, page->ListPos))
        return;
    if (Windows().Form5)
        Windows().Form5->SelectLine(page->ListPos);
    const std::string code = page->ListMembers[size_t(page->ListPos)].Code;
    StartVideo(code, CurrentTab());
    RenderPage();
}

void TForm1::Button21Click()
{
    TTabPage* page = CurrentPage();
    // Tested before the step, so at the first member (0 - 1 = -1) ListPos stays as it is.
    if (!page || !CanOpenListMember(*page, page->ListPos - 1))
        return;
    --page->ListPos;
    GoToListPosition();
}

void TForm1::Button22Click()
{
    TTabPage* page = CurrentPage();
    // From -1, a video not in the list, this goes to the first member; from 11 of 12 it is
    // refused.
    if (!page || !CanOpenListMember(*page, page->ListPos + 1))
        return;
    ++page->ListPos;
    GoToListPosition();
}
