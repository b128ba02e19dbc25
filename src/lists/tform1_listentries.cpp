// Opening a bookmark, a history entry or a closed tab again in a new tab.

#include "app/tform1.h"
#include "lists/listentry.h"

void TForm1::OpenEntry(TListEntry entry)
{
    OpenInNewTab(entry.IsVideo, entry.Link, true);
    RenderPage();
}
