// A page whose titles are as long as a page can hold, kept in every list: each window shows
// its row cut and is not blocked by it, and the entries and their files keep the whole title.

#include "lists/listwindowfixture.h"

#include "browser/windows/tform11.h"
#include "foundation/wholefiles.h"
#include "foundation/displaytext.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform4.h"
#include "lists/windows/tform9.h"
#include "support/uistall.h"

#include <QLineEdit>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

// No blank in it: no line of it can break at a word.
std::string LongTitle(char first)
{
    std::string text(390'000, first);
    for (size_t i = 0; i < text.size(); i += 7)
        text[i] = 'x';
    return text;
}

class LongTitles : public ListWindowTest {
protected:
    static size_t Bytes(const QString& text) { return size_t(text.toUtf8().size()); }
    std::string FileText(const std::string& name) const
    {
        WaitForListFiles();
        std::ifstream file(UserFile(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

} // namespace

TEST_F(LongTitles, EveryListShowsThemCutAndKeepsThemWhole)
{
    const std::string pageTitle = LongTitle('p'), videoTitle = LongTitle('v');
    Site.Serve("/watch?v=w1", 200, WatchPage(pageTitle, videoTitle, "", {}));
    TForm4& bookmarks = *Windows().Form4;
    TForm9& playlist = *Windows().Form9;
    TForm10& history = *Windows().Form10;
    TForm11& closedTabs = *Windows().Form11;
    for (QWidget* window : std::initializer_list<QWidget*>{&bookmarks, &playlist, &history, &closedTabs})
        window->show();
    const auto drawn = [](QWidget& window, const std::function<void()>& action) {
        return TimeOnUiThread([&] {
            action();
            window.repaint();
        });
    };

    TUiStallWatch watch;
    OpenVideo("w1");
    EXPECT_LE(watch.Longest(), UiStallBound) << "the visit";
    EXPECT_LE(drawn(bookmarks, [&] { Click(Form->Button15); }), UiStallBound) << "B+";
    EXPECT_LE(drawn(playlist, [&] { Click(Form->Button29); }), UiStallBound) << "P+";
    EXPECT_LE(drawn(closedTabs, [&] { Form->CloseTab(0); }), UiStallBound) << "the tab closed";

    for (const QAbstractItemView* rows : std::initializer_list<const QAbstractItemView*>{
             bookmarks.ListBox1, playlist.ListBox1, history.ListBox1, closedTabs.ListBox1}) {
        ASSERT_EQ(rows->model()->rowCount(), 1);
        EXPECT_LE(RowText(rows, 0).size(), DisplayLimit);
        EXPECT_GE(RowText(rows, 0).size(), DisplayLimit - 4);
    }
    EXPECT_TRUE(bookmarks.BookmarkEntries.at(0).Title == pageTitle + " - YouTube") << "kept whole";
    EXPECT_TRUE(history.HistoryEntries.AtRow(0).Title == videoTitle) << "kept whole";
    EXPECT_TRUE(closedTabs.ClosedTabs.AtRow(0).Title == videoTitle) << "kept whole";
    EXPECT_TRUE(playlist.PlaylistItems.at(0).Title == videoTitle) << "kept whole";
    EXPECT_NE(FileText("bookmarks").find("\n" + pageTitle + " - YouTube\n"), std::string::npos);
    EXPECT_NE(FileText("history").find("\n" + videoTitle + "\n"), std::string::npos);

    // The filter finds it by what its row shows.
    bookmarks.Edit1->setText("xpp");
    EXPECT_EQ(Selected(bookmarks.ListBox1), 0);

    // The playlist's boxes show the item cut; storing it with only its code changed keeps the
    // whole title, and a title that was edited is stored as edited.
    ClickRow(playlist.ListBox1, 0);
    EXPECT_LE(Bytes(playlist.title->text()), DisplayLimit);
    playlist.code->setText("w2");
    playlist.Button2Click();
    EXPECT_EQ(playlist.PlaylistItems.at(0).Code, "w2");
    EXPECT_TRUE(playlist.PlaylistItems.at(0).Title == videoTitle) << "kept whole";
    playlist.title->setText("Short");
    playlist.Button2Click();
    EXPECT_TRUE(playlist.PlaylistItems.at(0).Title == "Short");
    EXPECT_TRUE(playlist.ListBox1->item(0)->text() == "Short");
}

TEST_F(LongTitles, ListFilesWithLongTitlesAreShownCutAtStart)
{
    const std::string title = LongTitle('h');
    std::string entries;
    for (int i = 0; i < 50; ++i)
        entries += "1\n" + title + "\nc" + std::to_string(i) + "\n";
    Restart([&] {
        ReplaceFileAtomically(UserFile("history"), entries);
        ReplaceFileAtomically(UserFile("bookmarks"), entries);
    });
    for (const TEntryListView* rows : {Windows().Form4->ListBox1, Windows().Form10->ListBox1}) {
        ASSERT_EQ(rows->count(), 50);
        EXPECT_LE(RowText(rows, 49).size(), DisplayLimit);
    }
    EXPECT_TRUE(Windows().Form4->BookmarkEntries.at(49).Title == title) << "kept whole";
}
