// The custom playlist is kept while the program runs: its file follows each change within a
// couple of seconds, so a kill or a crash loses none of it. The window saves itself.

#include "lists/listwindowfixture.h"

#include "foundation/windows/windowhelpers.h"
#include "lists/windows/tform9.h"

#include <QPushButton>

#include <filesystem>
#include <sys/stat.h>

namespace {

class PlaylistSaveTest : public ListWindowTest {
protected:
    TForm9& Playlist() const { return *Windows().Form9; }
    // The file holds `items` (title and code lines after the header) without a close.
    bool FileBecomes(const std::string& items) const
    {
        const std::string expected = "; QUBO playlist\n" + items;
        const bool became = WaitFor([&] { return FileContent(UserFile("playlist")) == expected; },
                                    TForm9::PlaylistSaveDelay + std::chrono::seconds(2));
        EXPECT_EQ(FileContent(UserFile("playlist")), expected);
        return became;
    }
};

} // namespace

TEST_F(PlaylistSaveTest, EachChangeIsKeptWithinTheDelayWithoutAClose)
{
    ServeWatch("v1", "Video one");
    ServeWatch("v2", "Video two");
    OpenVideo("v1");
    Click(Form->Button29);   // "P+"
    ASSERT_TRUE(FileBecomes("Video one\nv1\n"));
    OpenVideo("v2");
    Click(Form->Button29);
    ASSERT_TRUE(FileBecomes("Video one\nv1\nVideo two\nv2\n"));

    Click(Form->Button30);   // the window, to work in its rows
    ASSERT_TRUE(WaitFor([&] { return Playlist().isVisible(); }));
    ClickRow(Playlist().ListBox1, 1);
    Click(Playlist().Button9);   // "Up"
    ASSERT_TRUE(FileBecomes("Video two\nv2\nVideo one\nv1\n"));
    Click(Playlist().Button9);   // already first: nothing changes, nothing is written
    Click(Playlist().Button3);   // "Delete"
    ASSERT_TRUE(FileBecomes("Video one\nv1\n"));

    const std::string chosen = Home + "/chosen";
    WriteFile(chosen, "; QUBO playlist\nLoaded\nl1\n");
    Playlist().AskPlaylistToLoad = [&] { return chosen; };
    Click(Playlist().Button7);   // "Load"
    ASSERT_TRUE(FileBecomes("Loaded\nl1\n"));
    Click(Playlist().Button11);   // "Clear"
    ASSERT_TRUE(FileBecomes(""));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(PlaylistSaveTest, ADefaultFileThatCouldNotBeReadIsNeverWrittenOver)
{
    Restart([&] {
        std::filesystem::remove(UserFile("playlist"));
        ASSERT_EQ(::mkfifo(UserFile("playlist").c_str(), 0600), 0);
    });
    ASSERT_EQ(Messages, std::vector<std::string>{"Cannot open default playlist."});
    Playlist().AddItem({"n1", "New"});
    // The session's save has the same delay and starts later: once it has written, the
    // playlist's delay has run out too.
    Click(Form->newbtn);
    ASSERT_TRUE(WaitFor([&] { return FileContent(UserFile("session")) == "0\n0\n\n"; }));
    EXPECT_TRUE(std::filesystem::is_fifo(UserFile("playlist")));
    EXPECT_EQ(Messages.size(), 1u);
}
