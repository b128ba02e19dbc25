// "B+": the current tab's page becomes a bookmark.

#include "app/tform1.h"
#include "app/windows.h"
#include "lists/tform4.h"

void TForm1::Button15Click()
{
    const TTabPage* page = CurrentPage();
    if (!page || page->NavPos < 0 || !Windows().Form4)
        return;
    Windows().Form4->AddBookmark({page->Title, page->IsWatchPage ? page->VideoCode : page->SearchURL, page->IsWatchPage});
}
