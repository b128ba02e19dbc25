/*
 * Holds the bookmarks that the ordered window shows and hands each change to a writer with its own
 * thread. A failure known beforehand is reported at once; one the writer meets is posted back to
 * the window's thread.
 */
#include "lists/windows/tform4.h"

#include "foundation/windows/messagebox.h"
#include "lists/listentry.h"

TForm4::TForm4()
    : TOrderedListWindow("Bookmarks", 389, 262), Writer(File.Path(), [this](bool saved) {
          if (!saved)
              ReportSaveFailed();
      })
{
    SearchPos = -1;
    File.Load(
        [this](std::string& bytes) {
            BookmarkEntries = ParseListFile(bytes);
            Writer.StartFrom(std::move(bytes));
        },
        [this] { ShowMessage(this, "Cannot open bookmarks file."); });
    ShowEntries(BookmarkEntries);
}

TForm4::~TForm4()
{
    Writer.Finish(TListFileWriter::CloseBound);
}

void TForm4::AddBookmark(const TListEntry& entry)
{
    // Compared before the append, since afterwards the last entry would be the new one itself.
    const bool again = !BookmarkEntries.empty() && BookmarkEntries.back() == entry;
    if (!AppendEntry(entry))
        emit BookmarkAdded(TAddOutcome::NotSaved);
    else
        emit BookmarkAdded(again ? TAddOutcome::AddedAgain : TAddOutcome::Added);
}

bool TForm4::SaveBookmarks(TListChange change)
{
    const bool canSave = File.CanSave(true);
    Writer.Hand(std::move(change), canSave);
    if (!canSave)
        ShowMessage(this, "Could not save bookmarks.");
    // True means the change was handed over for writing, not that the file has it yet.
    return canSave;
}

void TForm4::ReportSaveFailed()
{
    // On the writer's thread: only posts.
    QMetaObject::invokeMethod(this, [this] { ShowMessage(this, "Could not save bookmarks."); }, Qt::QueuedConnection);
}
