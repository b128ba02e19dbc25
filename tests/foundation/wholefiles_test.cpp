// Whole files: the capped reader's outcomes, the kept-file replacement, the in-place write of
// a file the user chose, and the clean-up of temporaries that killed runs left.

#include "foundation/wholefiles.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test its own empty directory, which goes with the fixture. Root ends in a slash, so
// names are simply appended.
class WholeFiles : public ::testing::Test {
protected:
    // Without a valid directory the path is empty and Root would be "/". A fatal failure here
    // keeps the test body from running there.
    void SetUp() override { ASSERT_TRUE(Temp.isValid()); }

    // Follows links and drops the file type bits, leaving only the permission bits. A missing file
    // gives 0, which equals none of the modes expected below.
    static mode_t Mode(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    QTemporaryDir Temp;
    std::string Root = Temp.path().toStdString() + "/";
};

// A lock on a file, as a running QUBO holds one on the temporary it writes.
class THeldLock {
public:
    // The lock belongs to this one opening of the file, not to the process. A second open in the
    // same process therefore meets it as another program's would, and the tests need no child
    // process. O_CREAT also makes the file if it is absent.
    explicit THeldLock(const std::string& path) : Fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // LOCK_NB returns at once when the lock is taken, so a conflict shows as Locked being
        // false and not as a hang.
        Locked = Fd >= 0 && ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
    }
    // Closing the only descriptor releases the lock. Copies are ruled out because each would close
    // the same number.
    ~THeldLock()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;
    bool Locked = false;

private:
    int Fd;
};

} // namespace

TEST_F(WholeFiles, TheReaderSaysWhatHappenedAndNeverWaitsOnAFifo)
{
    WriteFile(Root + "plain", "bytes");
    WriteFile(Root + "ten", std::string(10, 'x'));
    fs::create_directory(Root + "dir");
    // Nobody ever writes to this fifo, so an ordinary blocking open for reading would not return.
    ASSERT_EQ(::mkfifo((Root + "fifo").c_str(), 0600), 0);
    fs::create_symlink(Root + "plain", Root + "link");
    fs::create_symlink(Root + "nowhere", Root + "dangling");
    // The cap is inclusive: ten bytes pass a cap of 10, and a cap of 9 gives TooBig with no bytes
    // at all, not the first nine. A broken link counts as missing, while something present that is
    // no regular file has its own status.
    const struct {
        std::string name;
        size_t cap;
        TReadStatus status;
        std::string bytes;
    } cases[] = {
        {"plain", SIZE_MAX, TReadStatus::Read, "bytes"},
        {"ten", 10, TReadStatus::Read, std::string(10, 'x')},
        {"ten", 9, TReadStatus::TooBig, ""},
        {"missing", SIZE_MAX, TReadStatus::Missing, ""},
        {"plain/below", SIZE_MAX, TReadStatus::Missing, ""},   // a file is no folder
        {"dangling", SIZE_MAX, TReadStatus::Missing, ""},
        {"dir", SIZE_MAX, TReadStatus::NotRegularFile, ""},
        {"fifo", SIZE_MAX, TReadStatus::NotRegularFile, ""},
        {"link", SIZE_MAX, TReadStatus::Read, "bytes"},   // a kept file may be a link
    };
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        const TFileRead read = ReadWholeFile(Root + c.name, c.cap);
        EXPECT_EQ(read.Status, c.status) << c.name;
        EXPECT_EQ(read.Bytes, c.bytes) << c.name;
        EXPECT_EQ(read.Read(), c.status == TReadStatus::Read) << c.name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // Within an opened directory a link is never followed.
    const int dir = ::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    // The same two links gave Read and Missing by full path. Here the link itself is what is
    // found, so both are NotRegularFile, wherever they lead.
    EXPECT_EQ(ReadWholeFileAt(dir, "link").Status, TReadStatus::NotRegularFile);
    EXPECT_EQ(ReadWholeFileAt(dir, "dangling").Status, TReadStatus::NotRegularFile);
    EXPECT_EQ(ReadWholeFileAt(dir, "plain").Bytes, "bytes");
    ::close(dir);

    if (::geteuid() != 0) {   // root reads whatever the mode says
        // Done last, since the cases above still had to read this file.
        ASSERT_EQ(::chmod((Root + "plain").c_str(), 0), 0);
        EXPECT_EQ(ReadWholeFile(Root + "plain").Status, TReadStatus::Unreadable);
    }
}

TEST_F(WholeFiles, AKeptFileKeepsItsModeAndLeavesNoTemporary)
{
    const std::string path = Root + "history";
    ASSERT_TRUE(ReplaceKeptFile(path, "new\n"));
    EXPECT_EQ(Mode(path), 0600u) << "a new kept file is private";

    // A mode other than the 0600 of new files, so that keeping it can be told from setting it
    // afresh.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceKeptFile(path, "again\n"));
    EXPECT_EQ(FileContent(path), "again\n");
    EXPECT_EQ(Mode(path), 0640u);

    // Through a link, the mode kept is the one of the file it leads to.
    fs::create_directory(Root + "dotfiles");
    WriteFile(Root + "dotfiles/bookmarks", "old\n");
    ASSERT_EQ(::chmod((Root + "dotfiles/bookmarks").c_str(), 0644), 0);
    // The target is relative and so counts from the link's own folder, not from the working
    // directory. The replacement has to resolve it in the same way.
    fs::create_symlink("dotfiles/bookmarks", Root + "bookmarks");
    ASSERT_TRUE(ReplaceKeptFile(Root + "bookmarks", "b\n"));
    EXPECT_TRUE(fs::is_symlink(Root + "bookmarks"));
    EXPECT_EQ(FileContent(Root + "dotfiles/bookmarks"), "b\n");
    EXPECT_EQ(Mode(Root + "dotfiles/bookmarks"), 0644u);

    // Lists both folders, since the temporary for a linked file could have been left beside the
    // link or beside its target.
    EXPECT_EQ(DirectoryEntries(Root), (std::set<std::string>{"history", "bookmarks", "dotfiles"}));
    EXPECT_EQ(DirectoryEntries(Root + "dotfiles"), std::set<std::string>{"bookmarks"});
    // The parent folder is not created on the way; the call just fails.
    EXPECT_FALSE(ReplaceKeptFile(Root + "missing/history", "x"));
}

TEST_F(WholeFiles, AChosenFileIsWrittenInPlace)
{
    const std::string file = Root + "mine.qpl";
    // Longer than what is written next, 21 bytes against 4, so old text left after the new would
    // show.
    WriteFile(file, "a longer old content\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    fs::create_hard_link(file, Root + "hard-link");
    fs::create_symlink(file, Root + "soft-link");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    ASSERT_TRUE(WriteFileInPlace(Root + "soft-link", "new\n"));
    EXPECT_TRUE(fs::is_symlink(Root + "soft-link"));
    EXPECT_EQ(FileContent(file), "new\n");
    // The second name shows the new text only if the same file was rewritten. A rename over
    // "mine.qpl" would leave the old content here, and the equal inode numbers below say the same.
    EXPECT_EQ(FileContent(Root + "hard-link"), "new\n");
    EXPECT_EQ(Mode(file), 0644u);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    ASSERT_TRUE(WriteFileInPlace(Root + "fresh.qpl", "fresh\n"));
    EXPECT_EQ(FileContent(Root + "fresh.qpl"), "fresh\n");

    // What is no regular file is refused without waiting for a reader, and left as it was.
    ASSERT_EQ(::mkfifo((Root + "fifo").c_str(), 0600), 0);
    fs::create_directory(Root + "dir");
    EXPECT_FALSE(WriteFileInPlace(Root + "fifo", "x"));
    EXPECT_TRUE(fs::is_fifo(Root + "fifo"));
    EXPECT_FALSE(WriteFileInPlace(Root + "dir", "x"));
    EXPECT_FALSE(WriteFileInPlace(Root + "missing/x.qpl", "x"));
    EXPECT_FALSE(fs::exists(Root + "missing"));
}

TEST_F(WholeFiles, AWritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    // The temporary directory is private to its creator, so the other user could not even reach
    // the folder below it.
    ASSERT_EQ(::chmod(Root.c_str(), 0711), 0);   // "nobody" passes through
    const std::string folder = Root + "read-only/", file = folder + "list.qpl";
    fs::create_directory(folder);
    WriteFile(file, "old\n");
    ASSERT_EQ(::chown(file.c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    ASSERT_EQ(::chown(folder.c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // Write permission goes last, after the file has been created inside.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    // Each starts as the opposite of what is expected, so a lambda that never ran would fail the
    // test.
    bool written = false, replaced = true;
    // Root ignores modes, so the calls must run as an ordinary user. Writing in place needs
    // permission on the file alone; replacing it needs a new name in the folder, which mode 0555
    // forbids.
    AsOrdinaryUser([&] {
        written = WriteFileInPlace(file, "new\n");
        replaced = ReplaceFileAtomically(file, "replaced\n");   // needs a new entry in the folder
    });
    EXPECT_TRUE(written);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(FileContent(file), "new\n");
    EXPECT_EQ(DirectoryEntries(folder), std::set<std::string>{"list.qpl"});
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);   // so that the temporary directory can go
}

TEST_F(WholeFiles, TemporariesOfKilledRunsGoAndThoseBeingWrittenStay)
{
    fs::create_directory(Root + "dotfiles");
    // The link leads to a file that does not exist. The clean-up must still work out where it
    // points and look for temporaries there, under the target's name.
    fs::create_symlink("dotfiles/qubo-history", Root + "history");
    const std::set<std::string> abandoned = {"playlist.tmp-AbC123", "playlist.tmp-000000"};
    for (const std::string& name : abandoned)
        WriteFile(Root + name, "a private copy\n");
    WriteFile(Root + "dotfiles/qubo-history.tmp-x9Y8z7", "beside the file the link leads to\n");
    // Names of other files, and entries under the name that are no file of ours.
    std::set<std::string> others = {"playlist",     "playlist.tmp-AbC12", "playlist.tmp-AbC1234", "playlist.tmp-AbC12.",
                                    "playlist.bak", "notes.tmp-AbC123",   "xplaylist.tmp-AbC123"};
    for (const std::string& name : others)
        WriteFile(Root + name, "x");
    fs::create_directory(Root + "playlist.tmp-dir123");
    WriteFile(Root + "victim", "keep me");
    fs::create_symlink(Root + "victim", Root + "playlist.tmp-link12");
    // Added only after the loop, which would otherwise write plain files under these names. The
    // directory and the link do have a fitting suffix and are spared for what they are; the last
    // name is spared for its lock.
    others.insert({"playlist.tmp-dir123", "playlist.tmp-link12", "victim", "playlist.tmp-Held01"});
    const THeldLock held(Root + "playlist.tmp-Held01");   // a running QUBO's
    ASSERT_TRUE(held.Locked);
    // And one that this process writes right now.
    const int dir = ::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    {
        // The block ends before the directory is closed, so the temporary is removed while its
        // directory descriptor is still open.
        const TTemporaryFile writing(dir, "playlist");
        ASSERT_TRUE(writing.IsOpen());
        EXPECT_TRUE(std::regex_match(writing.Name(), std::regex(R"(playlist\.tmp-[A-Za-z0-9]{6})"))) << writing.Name();

        RemoveAbandonedTemporaries(Root + "playlist");
        RemoveAbandonedTemporaries(Root + "history");

        std::set<std::string> left = others;
        // The name is random, so it can join the expected set only now.
        left.insert({"history", "dotfiles", writing.Name()});
        EXPECT_EQ(DirectoryEntries(Root), left);
        EXPECT_TRUE(DirectoryEntries(Root + "dotfiles").empty());
        EXPECT_EQ(FileContent(Root + "victim"), "keep me");
    }
    ::close(dir);
}

TEST_F(WholeFiles, AnotherUsersTemporaryIsLeftAlone)
{
    // Only root can give a file away. Root could also delete it, so what spares the file is a
    // check of its owner and not a refusal by the system.
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing the owner needs root";
    WriteFile(Root + "session.tmp-AbC123", "theirs");
    ASSERT_EQ(::chown((Root + "session.tmp-AbC123").c_str(), 65534, 65534), 0);
    RemoveAbandonedTemporaries(Root + "session");
    EXPECT_TRUE(fs::exists(Root + "session.tmp-AbC123"));
}

TEST_F(WholeFiles, ATemporaryIsRemovedUnlessCommitted)
{
    const int dir = ::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    std::string name;
    {
        const TTemporaryFile dropped(dir, "page");
        ASSERT_TRUE(dropped.IsOpen());
        // Copied out, because the object is gone by the time its file is looked for.
        name = dropped.Name();
        EXPECT_TRUE(fs::is_regular_file(Root + name));
        EXPECT_EQ(Mode(Root + name), 0600u);
    }
    EXPECT_FALSE(fs::exists(Root + name));
    {
        TTemporaryFile kept(dir, "page");
        ASSERT_EQ(::write(kept.Fd(), "body", 4), 4);
        // Commit gives the written file its final name, "page". Without it the destructor would
        // remove the file, as happened to the one above.
        ASSERT_TRUE(kept.Commit());
    }
    EXPECT_EQ(FileContent(Root + "page"), "body");
    EXPECT_EQ(DirectoryEntries(Root), std::set<std::string>{"page"});
    ::close(dir);
}
