// Opening a bookmark, a history entry or a closed tab again in a new tab.

#include "app/tform1.h"
#include "foundation/textroutines.h"
#include "lists/listentry.h"

void TForm1::OpenEntry(TListEntry entry)
{
    NewTab(true, true);
    const int tab = TabCount() - 1;
    if (entry.IsVideo) {
        StartVideo(entry.Link, tab);
    } else {
        Pages[size_t(tab)]->SearchText = QueryFromSearchURL(entry.Link);
        StartSearch(entry.Link, tab);
    }
    RenderPage();
}
