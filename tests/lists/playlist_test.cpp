// The Custom playlist window: "P+", editing, playing with its own player, and the playlist
// files (the default one written at exit, others with Save and Load).

#include "lists/listwindowfixture.h"

#include "lists/windows/tform9.h"
#include "support/standins.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace {

class PlaylistTest : public ListWindowTest {
protected:
    void SetUp() override
    {
        ListWindowTest::SetUp();
        Player = std::make_unique<TStandInProgram>(Home, "player");
        // The play tests show {URL} giving way to the watch URLs, one argument for each entry.
        SetPlayerCommand(Player->Path() + " {URL}");
    }
    void TearDown() override
    {
        Player->Release();
        ListWindowTest::TearDown();
    }

    // Looked up at each call, since Restart replaces the window and a kept reference would dangle.
    TForm9& Playlist() const { return *Windows().Form9; }
    // The code goes in as it stands, so "c2&list=PLx" keeps its list part in the expected
    // argument.
    std::string Watch(const std::string& code) const { return Site.HttpOrigin() + "/watch?v=" + code; }
    void AddTyped(const std::string& title, const std::string& code)
    {
        Playlist().title->setText(QString::fromStdString(title));
        Playlist().code->setText(QString::fromStdString(code));
        Click(Playlist().Button1);
    }
    // Both buttons are asked, so a window that has switched only one of them does not count as
    // idle.
    bool Idle() const { return Playlist().Button4->isEnabled() && !Playlist().Button6->isEnabled(); }
    // "S" ends the player without waiting; the buttons are idle once it has gone.
    void Stop()
    {
        Click(Playlist().Button6);
        // A failing ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(WaitFor([&] { return Idle(); }));
        ASSERT_EQ(Playlist().PlaylistPlayer->state(), QProcess::NotRunning);
    }

    std::unique_ptr<TStandInProgram> Player;
};

} // namespace

TEST_F(PlaylistTest, AddingFromAPageStoresTheCodeWithoutItsListPart)
{
    ServeSearch("s", NumberedResults("s", 1, Site.HttpOrigin()));
    // The page is served under the address with its list part, because that is what OpenVideo asks
    // for below.
    Site.Serve("/watch?v=m1&list=PL1", 200, WatchPage("Member", "Member one", "", {}, "List", {{"m1&amp;list=PL1", "Member one", "U"}}));
    Click(Form->Button29);   // no tab: nothing
    SearchInNewTab("s");
    EXPECT_FALSE(Form->Button29->isEnabled());
    // A disabled button ignores clicks, so only a direct call reaches the handler's own check.
    Form->Button29Click();   // a search page: nothing, even when called
    EXPECT_TRUE(Playlist().PlaylistItems.empty());

    OpenVideo("m1&list=PL1");
    ASSERT_TRUE(Form->Button29->isEnabled());
    Click(Form->Button29);
    // The second click adds the same video again: duplicates are kept as separate entries.
    Click(Form->Button29);
    ASSERT_EQ(Playlist().PlaylistItems.size(), 2u);
    EXPECT_EQ(Playlist().PlaylistItems[0].Code, "m1");
    EXPECT_EQ(Playlist().PlaylistItems[0].Title, "Member one");
    EXPECT_EQ(Rows(Playlist().ListBox1), (std::vector<std::string>{"Member one", "Member one"}));
    // Kept shortly after the change, without waiting for the close.
    EXPECT_TRUE(WaitFor([&] { return FileContent(UserFile("playlist")) == "; QUBO playlist\nMember one\nm1\nMember one\nm1\n"; }));
}

// Runs() keeps growing through the test, so the expected sizes 1, 2 and 3 also show that no click
// started a player twice.
TEST_F(PlaylistTest, PlayButtonsPassTheirWatchURLsToOnePlayer)
{
    AddTyped("One", "c1");
    AddTyped("Two", "c2&list=PLx");   // typed with a list part: played with it
    AddTyped("Three", "c3");
    Click(Playlist().Button4);   // ">" without a selection: nothing
    Click(Playlist().Button12);  // ">IA" likewise
    EXPECT_TRUE(Idle());

    Click(Playlist().Button5);   // ">A"
    EXPECT_FALSE(Playlist().Button4->isEnabled());
    EXPECT_FALSE(Playlist().Button5->isEnabled());
    EXPECT_FALSE(Playlist().Button12->isEnabled());
    EXPECT_TRUE(Playlist().Button6->isEnabled());
    // The player is a separate process, so its record appears some time after the click.
    ASSERT_TRUE(WaitFor([&] { return Player->Runs().size() == 1; }));
    EXPECT_EQ(Player->Runs()[0].Arguments, (std::vector<std::string>{Watch("c1"), Watch("c2&list=PLx"), Watch("c3")}));
    Stop();

    // Rows count from 0: row 1 is "Two", so the run gets c2 and c3 but not c1.
    ClickRow(Playlist().ListBox1, 1);
    Click(Playlist().Button12);   // ">IA" from the second row
    ASSERT_TRUE(WaitFor([&] { return Player->Runs().size() == 2; }));
    EXPECT_EQ(Player->Runs()[1].Arguments, (std::vector<std::string>{Watch("c2&list=PLx"), Watch("c3")}));
    Stop();

    // The selection made for the run before is still on row 1, so one URL is passed.
    Click(Playlist().Button4);   // ">" the selected one
    ASSERT_TRUE(WaitFor([&] { return Player->Runs().size() == 3; }));
    EXPECT_EQ(Player->Runs()[2].Arguments, std::vector<std::string>{Watch("c2&list=PLx")});
    // A player that ends by itself frees the buttons at the watch's next tick.
    Player->Release();
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));

    Click(Playlist().Button11);   // "Clear"
    Click(Playlist().Button5);    // ">A" on an empty playlist: nothing
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Player->Runs().size(), 3u);
}

TEST_F(PlaylistTest, APlayerThatCannotStartIsReportedAndTheButtonsComeBack)
{
    AddTyped("One", "c1");
    SetPlayerCommand(Home + "/no-such-player {URL}");
    Click(Playlist().Button5);
    // Waits for both the message and the buttons, so the test does not depend on which comes
    // first.
    ASSERT_TRUE(WaitFor([&] { return !Messages.empty() && Idle(); }));
    EXPECT_EQ(Messages, std::vector<std::string>{"Could not start external player."});
}

TEST_F(PlaylistTest, RowsAreEditedWithTheirTitleAndCodeBoxes)
{
    AddTyped("A", "a");
    AddTyped("B", "b");
    AddTyped("", "");   // empty texts are accepted
    ASSERT_EQ(Rows(Playlist().ListBox1), (std::vector<std::string>{"A", "B", ""}));
    // Button30 of the main window shows the playlist, which the mouse and key events below are
    // sent to.
    Click(Form->Button30);
    ASSERT_TRUE(Playlist().isVisible());

    ClickRow(Playlist().ListBox1, 0);
    EXPECT_EQ(Playlist().title->text().toStdString(), "A");
    EXPECT_EQ(Playlist().code->text().toStdString(), "a");
    QTest::keyClick(Playlist().ListBox1, Qt::Key_Down);   // arrows move and fill the boxes as a click does
    EXPECT_EQ(Selected(Playlist().ListBox1), 1);
    EXPECT_EQ(Playlist().code->text().toStdString(), "b");

    // Changing the box alone leaves the entry as it was; Button2 writes both boxes to the selected
    // row, whose code box still holds "b".
    Playlist().title->setText("B2");
    Click(Playlist().Button2);   // "Store"
    EXPECT_EQ(Playlist().PlaylistItems[1].Title, "B2");
    EXPECT_EQ(Playlist().PlaylistItems[1].Code, "b");
    // Row 1 changes places with row 0 and the selection goes along, from 1 to 0.
    Click(Playlist().Button9);   // "Up"
    EXPECT_EQ(Rows(Playlist().ListBox1), (std::vector<std::string>{"B2", "A", ""}));
    EXPECT_EQ(Selected(Playlist().ListBox1), 0);
    EXPECT_EQ(Playlist().title->text().toStdString(), "B2");   // a move is no row click

    Playlist().ListBox1->setCurrentRow(2);
    // Three rows become two, so the selection goes from index 2 to index 1.
    Click(Playlist().Button3);   // "Delete" the last row: the new last one is selected
    EXPECT_EQ(Selected(Playlist().ListBox1), 1);
    EXPECT_EQ(Playlist().PlaylistItems.size(), 2u);

    // Served before the double click, which starts the load. Row 1 is "A" since the move up.
    ServeWatch("a", "Video A");
    DoubleClickRow(Playlist().ListBox1, 1);
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Page(0).VideoCode, "a");
    ASSERT_TRUE(WaitForCaption(0, "Video A"));
    EXPECT_TRUE(Playlist().isVisible());
}

TEST_F(PlaylistTest, TheDefaultFileIsReadAtStartAndWrittenAtExit)
{
    // The function runs while the window is closed, so the file is there at the next start.
    // Entries are pairs of lines: "left over" has no code line after it and is dropped.
    Restart([&] { WriteFile(UserFile("playlist"), "; QUBO playlist\nFirst\nf1\nleft over\n"); });
    EXPECT_EQ(Rows(Playlist().ListBox1), std::vector<std::string>{"First"});
    // A line break inside a title would shift the pairs of lines in the file; it comes out as a
    // space.
    AddTyped("Second\nline", "s2");
    Restart();
    EXPECT_EQ(FileContent(UserFile("playlist")), "; QUBO playlist\nFirst\nf1\nSecond line\ns2\n");
    EXPECT_EQ(Rows(Playlist().ListBox1), (std::vector<std::string>{"First", "Second line"}));

    Click(Playlist().Button11);
    Form->close();   // an empty playlist leaves the header alone
    EXPECT_EQ(FileContent(UserFile("playlist")), "; QUBO playlist\n");
    EXPECT_TRUE(Messages.empty());
}

TEST_F(PlaylistTest, ADefaultFileWithoutTheExactHeaderGivesAnEmptyPlaylist)
{
    // A space after the header, other letter case and an empty file are each refused.
    for (const std::string& bytes : {std::string("; QUBO playlist \nT\nc\n"), std::string("; Qubo Playlist\nT\nc\n"), std::string()}) {
        // Messages build up over restarts, so each round starts from an empty list.
        Messages.clear();
        Restart([&] { WriteFile(UserFile("playlist"), bytes); });
        EXPECT_EQ(Messages, std::vector<std::string>{"Not a QUBO playlist."}) << bytes;
        EXPECT_TRUE(Playlist().PlaylistItems.empty());
    }
}

TEST_F(PlaylistTest, ADefaultFileThatCannotBeReadIsNotReplacedAtExit)
{
    Restart([&] {
        // mkfifo fails when the name is already taken, so an existing file goes first.
        std::filesystem::remove(UserFile("playlist"));
        ASSERT_EQ(::mkfifo(UserFile("playlist").c_str(), 0600), 0);
    });
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot open default playlist."});
    AddTyped("New", "n");
    Form->close();
    // The message from the start is still first in the list, so the newest one is checked.
    EXPECT_EQ(Messages.back(), "Cannot save playlist.");
    EXPECT_TRUE(std::filesystem::is_fifo(UserFile("playlist")));
}

TEST_F(PlaylistTest, SaveAndLoadUseTheChosenFiles)
{
    int saveQuestions = 0;
    std::string chosen;
    // Both hooks capture by reference, so each later change of chosen is the answer to the next
    // question.
    Playlist().AskPlaylistToSave = [&] { ++saveQuestions; return chosen; };
    Playlist().AskPlaylistToLoad = [&] { return chosen; };

    Click(Playlist().Button8);   // an empty playlist: no dialog
    EXPECT_EQ(saveQuestions, 0);

    AddTyped("One", "o1");
    AddTyped("Two", "o2");
    chosen = Home + "/mine.qpl";
    Click(Playlist().Button8);
    EXPECT_EQ(FileContent(chosen), "; QUBO playlist\nOne\no1\nTwo\no2\n");
    chosen.clear();   // cancelled
    Click(Playlist().Button8);
    // One question for the save to mine.qpl and one for the cancelled save; the click on the empty
    // playlist asked none.
    EXPECT_EQ(saveQuestions, 2);
    chosen = Home + "/no-such-dir/x.qpl";
    Click(Playlist().Button8);
    // A single message also shows that the cancelled save said nothing.
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot write file."});

    // Loading something that is not a playlist, or nothing at all, keeps the playlist.
    Messages.clear();
    const struct { std::string bytes, message; } refused[] = {
        {"", "Not a QUBO playlist."}, {"; QUBO playlist \nX\nx\n", "Not a QUBO playlist."}};
    for (const auto& r : refused) {
        chosen = Home + "/other.qpl";
        WriteFile(chosen, r.bytes);
        Click(Playlist().Button7);
        EXPECT_EQ(Messages.back(), r.message);
    }
    chosen = Home + "/missing.qpl";
    Click(Playlist().Button7);
    EXPECT_EQ(Messages.back(), "Cannot open file.");
    EXPECT_EQ(Rows(Playlist().ListBox1), (std::vector<std::string>{"One", "Two"}));

    // Cleared first, so the rows checked below can only come from the file.
    Click(Playlist().Button11);
    chosen = Home + "/mine.qpl";
    Click(Playlist().Button7);
    EXPECT_EQ(Rows(Playlist().ListBox1), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(Playlist().PlaylistItems[1].Code, "o2");
}

TEST_F(PlaylistTest, SaveWritesTheChosenFileInPlace)
{
    std::string chosen;
    Playlist().AskPlaylistToSave = [&] { return chosen; };
    AddTyped("One", "o1");
    const std::string text = "; QUBO playlist\nOne\no1\n";

    // An existing file keeps its mode and every name it has.
    chosen = Home + "/shared.qpl";
    // The old text is longer than the new one, 36 bytes against 23, so a write in place that did
    // not cut the file would leave a tail.
    WriteFile(chosen, "; QUBO playlist\nOld\nold1\nOlder\nold2\n");
    ASSERT_EQ(::chmod(chosen.c_str(), 0644), 0);
    // A second name for the same file: replacing the file by a rename would leave the old text
    // under this name.
    std::filesystem::create_hard_link(chosen, Home + "/also-shared.qpl");
    const ino_t file = FileNumber(chosen);
    Click(Playlist().Button8);
    EXPECT_EQ(FileContent(chosen), text);
    EXPECT_EQ(FileContent(Home + "/also-shared.qpl"), text);
    EXPECT_EQ(FileNumber(chosen), file);
    EXPECT_EQ(std::filesystem::status(chosen).permissions(), std::filesystem::perms(0644));

    // A file the user may write, in a folder the user may not.
    QTemporaryDir outer;
    // QTemporaryDir makes a folder for its owner alone; the ordinary user needs the x bit to pass
    // through to the folder inside.
    ASSERT_EQ(::chmod(outer.path().toLocal8Bit().constData(), 0711), 0);
    const std::string folder = outer.path().toStdString() + "/read-only";
    chosen = folder + "/list.qpl";
    std::filesystem::create_directory(folder);
    // The file has to exist beforehand, as nothing can be created in the folder once it is
    // read-only.
    WriteFile(chosen, "");
    for (const std::string& path : {chosen, folder})
        ASSERT_EQ(::chown(path.c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    // Without write permission on the folder, a temporary file beside the target could not be made
    // or renamed over it.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // Root is not held back by permission bits, so the click runs as the ordinary user.
    AsOrdinaryUser([&] { Click(Playlist().Button8); });
    // The streamed part is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(FileContent(chosen), text);
    // Makes the folder writable again before QTemporaryDir removes the tree.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}
