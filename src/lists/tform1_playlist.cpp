// "P+" adds the current tab's video to the custom playlist; closing writes the playlist.

#include "app/messagebox.h"
#include "app/tform1.h"
#include "app/windows.h"
#include "foundation/textroutines.h"
#include "lists/tform9.h"

void TForm1::Button29Click()
{
    const TTabPage* page = CurrentPage();
    if (!page || !page->IsWatchPage || !Windows().Form9)
        return;
    Windows().Form9->AddItem({CutAtAmpersand(page->VideoCode), page->VideoTitle});
}

void TForm1::WriteDefaultPlaylist()
{
    if (Windows().Form9 && !Windows().Form9->SaveDefaultPlaylist())
        ShowMessage(this, "Cannot save playlist.");
}
