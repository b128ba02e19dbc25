#pragma once
// The Bookmarks window: bookmarked pages in the user's order, kept in the file "bookmarks",
// which a writer thread replaces after each change.

#include "lists/addnotes.h"
#include "lists/keptlistfile.h"
#include "lists/listfilewriter.h"
#include "lists/windows/orderedlistwindow.h"

#include <chrono>
#include <vector>

class TForm4 : public TOrderedListWindow {
    Q_OBJECT
public:
    TForm4();   // FormCreate: loads the list
    ~TForm4() override;   // the last change reaches the file (waited for, bounded)

    // "B+" of the main window: appends, saves, and adds the row, and says what became of it
    // (also that the bookmarks already ended with it: a second click).
    void AddBookmark(const TListEntry& entry);
    // Hands the change just made to the bookmarks' writer, which replaces the file after it.
    // A directory that cannot be made says "Could not save bookmarks." at once, a file that
    // cannot be written once the writer has tried.
    bool SaveBookmarks(TListChange change);
    // Until every change is in the file, at most `bound`; false when that took longer.
    bool WaitUntilSaved(std::chrono::milliseconds bound = TListFileWriter::CloseBound) const
    {
        return Writer.WaitUntilWritten(bound);
    }

    std::vector<TListEntry> BookmarkEntries;

signals:
    void BookmarkAdded(TAddOutcome outcome);

protected:
    bool Save(const TListChange& change) override { return SaveBookmarks(change); }

private:
    void ReportSaveFailed();

    TKeptListFile File{"bookmarks"};
    TListFileWriter Writer;
};
