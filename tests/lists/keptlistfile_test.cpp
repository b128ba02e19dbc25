// A list file in the per-user directory: read once at start, replaced whole at each save,
// and left alone for the run when it exists but cannot be read.

#include "foundation/settings.h"
#include "lists/keptlistfile.h"
#include "lists/listwindowfixture.h"
#include "support/testfiles.h"
#include "support/userdirtest.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

class KeptListFile : public UserDirTest {};

// What Load reported: "missing", "unreadable", or "read:" and the bytes.
std::string Loaded(TKeptListFile& file)
{
    std::string outcome = "missing";
    file.Load([&](const std::string& bytes) { outcome = "read:" + bytes; }, [&] { outcome = "unreadable"; });
    return outcome;
}

} // namespace

TEST_F(KeptListFile, AMissingFileIsEmptyAndTheFirstSaveMakesTheDirectoryWhenAsked)
{
    TKeptListFile file("bookmarks");
    EXPECT_EQ(Loaded(file), "missing");
    EXPECT_FALSE(file.Save("x\n", false));   // the history's save creates no directory
    EXPECT_TRUE(file.Save("x\n", true));
    EXPECT_EQ(FileContent(Dir + ".qubo/bookmarks"), "x\n");
}

TEST_F(KeptListFile, AFileThatCannotBeReadIsNeverReplacedDuringTheRun)
{
    ASSERT_TRUE(MakeUserDir());
    const std::string path = Dir + ".qubo/history";
    // A pipe: reading it would wait for a writer for ever, replacing it would lose it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    TKeptListFile file("history");
    EXPECT_EQ(Loaded(file), "unreadable");
    EXPECT_FALSE(file.Save("1\nT\nL\n", true));
    EXPECT_TRUE(std::filesystem::is_fifo(path));

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);   // a directory in its place reads as unreadable too
    TKeptListFile again("history");
    EXPECT_EQ(Loaded(again), "unreadable");
    EXPECT_FALSE(again.Save("1\nT\nL\n", true));
}

TEST_F(KeptListFile, ASymbolicLinkKeepsPointingAtTheReplacedFile)
{
    ASSERT_TRUE(MakeUserDir());
    std::filesystem::create_directory(Dir + "dotfiles");
    WriteFile(Dir + "dotfiles/playlist", "; QUBO playlist\n");
    std::filesystem::create_symlink("../dotfiles/playlist", Dir + ".qubo/playlist");
    TKeptListFile file("playlist");
    ASSERT_EQ(Loaded(file), "read:; QUBO playlist\n");
    ASSERT_TRUE(file.Save("; QUBO playlist\nT\nc\n", false));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir + ".qubo/playlist"));
    EXPECT_EQ(FileContent(Dir + "dotfiles/playlist"), "; QUBO playlist\nT\nc\n");
}

namespace {

class KeptFilesAtStart : public ListWindowTest {};

} // namespace

TEST_F(KeptFilesAtStart, TemporariesOfKilledSavesGoAndOneBeingWrittenStays)
{
    const std::vector<std::string> abandoned = {"history.tmp-AbC123", "bookmarks.tmp-q1W2e3", "session.tmp-000000",
                                                "config.tmp-zzzzzz", "playlist.tmp-Z9y8X7"};
    TFileDescriptor userDir;
    std::optional<TTemporaryFile> writing;   // as another QUBO saving its history right now
    Restart([&] {
        for (const std::string& name : abandoned)
            WriteFile(UserFile(name), "a private copy\n");
        WriteFile(UserFile("notes.tmp-AbC123"), "not a kept file's");
        userDir = TFileDescriptor(::open(UserFile("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        writing.emplace(userDir.Get(), "history");
    });
    ASSERT_TRUE(writing->IsOpen());
    for (const std::string& name : abandoned)
        EXPECT_FALSE(std::filesystem::exists(UserFile(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(UserFile("notes.tmp-AbC123")));
    EXPECT_TRUE(std::filesystem::exists(UserFile(writing->Name())));
    EXPECT_TRUE(Messages.empty());
}
