// The main window's part in the lists: "B+" and "P+", stepping through the current video's
// list ("<<", ">>", the List window's double click), and opening a list entry in a new tab.

#include "app/tform1.h"
#include "foundation/textroutines.h"
#include "foundation/windows/utf8text.h"

#include <QPushButton>
#include "lists/listwindowtext.h"

// Steps the current tab through its video list and emits requests to add bookmarks and playlist
// items. Stepping first checks the wanted member, then sets the tab's ListPos, and
// GoToListPosition starts that video in the same tab. The add methods only emit signals; outcomes
// are shown as notes at the buttons.
void TForm1::Button15Click()
{
    const TTabPage* page = CurrentPage();
    if (!page || page->NavPos < 0)
        return;
    // The last field tells how to read the link: a video code if true, otherwise a search URL or
    // another listing's target, since StartSearch keeps them all in SearchURL.
    emit BookmarkAdded({page->Title, page->IsWatchPage ? page->VideoCode : page->SearchURL, page->IsWatchPage});
}

void TForm1::OpenEntry(TListEntry entry)
{
    OpenInNewTab(entry.IsVideo, entry.Link, true);
    RenderPage();
}

void TForm1::OpenListMember(int row)
{
    TTabPage* page = CurrentPage();
    if (row < 0 || !page || !CanOpenListMember(*page, row))
        return;
    page->ListPos = row;
    GoToListPosition();
}

void TForm1::GoToListPosition()
{
    TTabPage* page = CurrentPage();
    if (!page || !CanOpenListMember(*page, page->ListPos))
        return;
    emit ListPositionChanged(page->ListPos);
    // The code is copied because StartVideo changes the page and may first collect finished loads
    // into it.
    const std::string code = page->ListMembers[size_t(page->ListPos)].Code;
    StartVideo(code, CurrentTab());
    RenderPage();
}

void TForm1::Button21Click()
{
    TTabPage* page = CurrentPage();
    // The neighbour is checked before ListPos moves, so a refused step changes nothing. From
    // ListPos 3, member 2 is checked and then opened.
    if (!page || !CanOpenListMember(*page, page->ListPos - 1))
        return;
    --page->ListPos;
    GoToListPosition();
}

void TForm1::Button22Click()
{
    TTabPage* page = CurrentPage();
    if (!page || !CanOpenListMember(*page, page->ListPos + 1))
        return;
    ++page->ListPos;
    GoToListPosition();
}

void TForm1::Button29Click()
{
    const TTabPage* page = CurrentPage();
    if (!page || !page->IsWatchPage)
        return;
    // VideoCode may carry a "&list=" part, which StartVideo looks for, so it passes through
    // CutAtAmpersand here, while a bookmark takes it whole.
    emit PlaylistItemAdded({CutAtAmpersand(page->VideoCode), page->VideoTitle});
}

void TForm1::ShowBookmarkOutcome(TAddOutcome outcome)
{
    ShowNote(Button15, Utf8(BookmarkNote(outcome)));
}

void TForm1::ShowPlaylistOutcome(TAddOutcome outcome)
{
    ShowNote(Button29, Utf8(PlaylistNote(outcome)));
}

void TForm1::WriteDefaultPlaylist()
{
    emit DefaultPlaylistDue();
}
