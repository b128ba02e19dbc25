/*
 * Checks how the settings are read, written and published, and how the user and cache directories
 * are created, vetted, measured and emptied. The fixture tests each work under a fresh temporary
 * directory, and their config files are mostly compared field by field through ExpectSettings. The
 * user directory and the published settings are shared by the whole process, so the tests that
 * change them put a value back at the end.
 */
#include "foundation/settings.h"
#include "support/inbackground.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsFiles : public ::testing::Test {
protected:
    QTemporaryDir Temp;
    // Built from Temp, so it must stay declared after it. The final slash lets tests append names
    // directly.
    std::string Root = Temp.path().toStdString() + "/";

    // ftruncate sets the length without writing data, so a 16 MiB file costs next to no disk
    // space. The ASSERT macros need a void function, and a failure returns only from here, not
    // from the calling test.
    static void MakeSparseFile(const std::string& path, off_t size)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
};

// EXPECT rather than ASSERT, so one run reports each field that differs and a table loop goes on
// to its next case; the context tells which case failed.
void ExpectSettings(const TSettings& got, const TSettings& want, const std::string& context)
{
    EXPECT_EQ(got.TMP, want.TMP) << context;
    EXPECT_EQ(got.CMD, want.CMD) << context;
    EXPECT_EQ(got.YDL, want.YDL) << context;
    EXPECT_EQ(got.EDL, want.EDL) << context;
    EXPECT_EQ(got.UEDL, want.UEDL) << context;
}

// The arguments follow the order of the lines in the config file.
TSettings Given(std::string tmp, std::string cmd, std::string ydl, std::string edl, bool uedl)
{
    return {std::move(tmp), std::move(cmd), std::move(ydl), std::move(edl), uedl};
}

} // namespace

TEST(UserDirForHome, ExactlyOneSlashBeforeQuboAndOneAtTheEnd)
{
    // Trailing slashes of the home collapse into one, and an empty home gives the same result as
    // "/".
    const struct { std::string home, dir; } cases[] = {
        {"/home/ann", "/home/ann/.qubo/"}, {"/home/ann/", "/home/ann/.qubo/"},
        {"/home/ann//", "/home/ann/.qubo/"}, {"/", "/.qubo/"}, {"", "/.qubo/"}};
    for (const auto& c : cases)
        EXPECT_EQ(UserDirForHome(c.home), c.dir) << c.home;
}

TEST(NormaliseCacheDir, EndsInExactlyTheSlashItNeeds)
{
    const struct { std::string in, out; } cases[] = {
        {"", "/"}, {"/", "/"}, {"/var/tmp/x", "/var/tmp/x/"}, {"/var/tmp/x/", "/var/tmp/x/"}, {"rel", "rel/"}};
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseCacheDir(c.in), c.out) << c.in;
}

TEST_F(SettingsFiles, ReadsUpToFiveLinesOverTheDefaults)
{
    // Supplies the fields that a short file leaves out: three lines keep the default EDL, and an
    // empty file keeps everything. An empty line is a value of its own, so "\n\n\n\n0\n" clears
    // all four strings instead of keeping their defaults. Only a fifth line of exactly "0"
    // unticks.
    const TSettings d;
    const struct { std::string bytes; TSettings want; } cases[] = {
        {"t\nc\ny\ne\n1\n", Given("t", "c", "y", "e", true)},
        {"t\nc\ny\ne\n0\n", Given("t", "c", "y", "e", false)},
        {"t\nc\ny\ne\n0", Given("t", "c", "y", "e", false)},          // no final line feed
        {"t\nc\ny\ne\n\n", Given("t", "c", "y", "e", true)},           // empty fifth line ticks
        {"t\nc\ny\ne\nyes\n", Given("t", "c", "y", "e", true)},
        {"t\nc\ny\ne\n00\n", Given("t", "c", "y", "e", true)},
        {"t\nc\ny\ne\n0\nmore\nlines\n", Given("t", "c", "y", "e", false)},
        {"t\nc\ny\n", Given("t", "c", "y", d.EDL, false)},              // three lines
        {"t\nc\ny\ne\n", Given("t", "c", "y", "e", false)},             // no fifth line: unticked
        {"\n\n\n\n0\n", Given("", "", "", "", false)},
        {"", d},
        // A carriage return stays part of its line, so "0\r" is not "0".
        {"t\r\nc\r\ny\r\ne\r\n0\r\n", Given("t\r", "c\r", "y\r", "e\r", true)},
    };
    for (const auto& c : cases) {
        WriteFile(Root + "config", c.bytes);
        ExpectSettings(ReadConfigFile(Root + "config"), c.want, testing::PrintToString(c.bytes));
    }
}

TEST_F(SettingsFiles, MissingOrUnreadableConfigKeepsTheDefaults)
{
    ExpectSettings(ReadConfigFile(Root + "config"), TSettings(), "missing");
    // Opening a directory for reading can succeed on Linux and fail only at the read, so this is
    // another path than the missing file.
    fs::create_directory(Root + "config");
    ExpectSettings(ReadConfigFile(Root + "config"), TSettings(), "a directory named config");

    // A FIFO named config is never waited on: start-up would hang until someone wrote to it.
    fs::remove(Root + "config");
    ASSERT_EQ(::mkfifo((Root + "config").c_str(), 0600), 0);
    // Read on another thread, so that a read that blocks shows as a failed Finishes after ten
    // seconds instead of stopping the test here.
    TInBackground<TSettings> read([&] { return ReadConfigFile(Root + "config"); });
    ASSERT_TRUE(read.Finishes(std::chrono::seconds(10)));
    ExpectSettings(read.Get(), TSettings(), "a FIFO named config");
}

TEST_F(SettingsFiles, WritesFiveLinesAndReadsThemBack)
{
    WriteFile(Root + "config", std::string(4000, 'x'));   // an old, longer file is replaced whole
    // The empty EDL must still take up its line; without it the "1" would move up and be read back
    // as the downloader command.
    const TSettings settings = Given("/c/", "mpv {URL}", "ydl -o {TARGET} {URL}", "", true);
    ASSERT_TRUE(WriteConfigFile(Root + "config", settings));
    EXPECT_EQ(FileContent(Root + "config"), "/c/\nmpv {URL}\nydl -o {TARGET} {URL}\n\n1\n");
    ExpectSettings(ReadConfigFile(Root + "config"), settings, "round trip");

    ASSERT_TRUE(WriteConfigFile(Root + "config", TSettings()));
    EXPECT_EQ(FileContent(Root + "config"), "/tmp/qubo/\n/usr/bin/mpv {URL}\n/usr/bin/youtube-dl -o {TARGET} {URL}\n"
                                         "/usr/bin/wget -O {TARGET} {URL}\n0\n");
    // Counts the entries of Root: config alone gives 1, and a temporary left beside it would give
    // 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(SettingsFiles, AConfigKeptAsALinkStaysALinkAndItsTargetIsReplaced)
{
    // ~/.qubo/config -> ../dotfiles/qubo-config, a relative link as dotfile managers make them.
    fs::create_directories(Root + "home/.qubo");
    fs::create_directories(Root + "home/dotfiles");
    WriteFile(Root + "home/dotfiles/qubo-config", "old\n");
    // The target is relative to the folder that holds the link, not to the working directory, so
    // the writer has to resolve it from home/.qubo.
    fs::create_symlink("../dotfiles/qubo-config", Root + "home/.qubo/config");
    ASSERT_TRUE(WriteConfigFile(Root + "home/.qubo/config", Given("/c/", "p", "y", "e", false)));
    EXPECT_TRUE(fs::is_symlink(Root + "home/.qubo/config"));
    EXPECT_EQ(FileContent(Root + "home/dotfiles/qubo-config"), "/c/\np\ny\ne\n0\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Root + "home/dotfiles"), fs::directory_iterator()), 1)
        << "the temporary was renamed beside the target";

    // A link whose target does not exist yet creates it; a loop of links replaces the link.
    fs::create_symlink(Root + "home/dotfiles/new-config", Root + "home/dangling");
    ASSERT_TRUE(WriteConfigFile(Root + "home/dangling", TSettings()));
    EXPECT_TRUE(fs::is_regular_file(Root + "home/dotfiles/new-config"));
    // Neither name ever leads to a file, so there is no target to write and loop-a itself has to
    // become the file.
    fs::create_symlink(Root + "home/loop-b", Root + "home/loop-a");
    fs::create_symlink(Root + "home/loop-a", Root + "home/loop-b");
    ASSERT_TRUE(WriteConfigFile(Root + "home/loop-a", TSettings()));
    // symlink_status does not follow links, so this looks at loop-a itself.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Root + "home/loop-a")));
}

TEST_F(SettingsFiles, SaveConfigFileCreatesOneLevelOfUserDirOnly)
{
    // Kept to be restored on the last line. The checks between are EXPECTs, so a failed one does
    // not skip the restore.
    const std::string before = UserDir();
    SetUserDir(Root + "user/");
    EXPECT_TRUE(SaveConfigFile(TSettings()));
    // Eleven characters are the first line, "/tmp/qubo/" and its line feed.
    EXPECT_EQ(FileContent(Root + "user/config").substr(0, 11), "/tmp/qubo/\n");
    // The mask drops the set-id and sticky bits, which a new directory may inherit; what remains
    // must be 0700.
    EXPECT_EQ(fs::status(Root + "user").permissions() & fs::perms::all, fs::perms::owner_all);

    // Both a and b are missing. The save must fail without leaving a behind.
    SetUserDir(Root + "a/b/");
    EXPECT_FALSE(SaveConfigFile(TSettings()));
    EXPECT_FALSE(fs::exists(Root + "a"));

    WriteFile(Root + "file", "");
    SetUserDir(Root + "file/sub/");
    EXPECT_FALSE(SaveConfigFile(TSettings()));
    EXPECT_FALSE(WriteConfigFile(Root + "file/config", TSettings()));
    SetUserDir(before);
}

TEST_F(SettingsFiles, CheckCacheDirCreatesOneLevelAndTheTestFile)
{
    const std::string cache = Root + "cache/";
    EXPECT_TRUE(CheckCacheDir(cache));
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(cache + ".test"));

    // The three old bytes must be gone afterwards, so an existing test file is emptied or
    // replaced, not merely accepted.
    WriteFile(cache + ".test", "old");
    EXPECT_TRUE(CheckCacheDir(cache));
    EXPECT_EQ(fs::file_size(cache + ".test"), 0u);

    EXPECT_FALSE(CheckCacheDir(Root + "a/b/"));
    EXPECT_FALSE(fs::exists(Root + "a"));

    WriteFile(Root + "plain", "");
    EXPECT_FALSE(CheckCacheDir(Root + "plain/"));
    EXPECT_FALSE(CheckCacheDir(""));
}

TEST_F(SettingsFiles, CheckCacheDirDoesNotFollowALinkPlantedAtTheTestFile)
{
    const std::string cache = Root + "cache/";
    fs::create_directory(cache);
    // create_directory leaves the mode to the umask. A loose one could give a group-writable
    // directory, which CheckCacheDir refuses, and the link would never be tested.
    fs::permissions(cache, fs::perms::owner_all);
    WriteFile(Root + "victim", "keep me");
    fs::create_symlink(Root + "victim", cache + ".test");
    EXPECT_TRUE(CheckCacheDir(cache));
    EXPECT_EQ(FileContent(Root + "victim"), "keep me");
    EXPECT_FALSE(fs::is_symlink(cache + ".test"));

    fs::remove(cache + ".test");
    // Now the link dangles: a plain creating open would follow it and make the target.
    fs::create_symlink(Root + "created-through-link", cache + ".test");
    EXPECT_TRUE(CheckCacheDir(cache));
    EXPECT_FALSE(fs::exists(Root + "created-through-link"));
}

TEST_F(SettingsFiles, CheckCacheDirRefusesADirectoryOthersMayWrite)
{
    // A write bit for the group (020) or for others (002) is enough to refuse; reading by others,
    // as in 0755, is not. The sticky bit of 01777 does not make up for it.
    const struct { mode_t mode; bool usable; } cases[] = {
        {0700, true}, {0755, true}, {0777, false}, {0770, false}, {0702, false}, {01777, false}};
    for (const auto& c : cases) {
        // to_string writes the mode in decimal, so 0700 becomes "mode448"; the names only need to
        // differ.
        const std::string cache = Root + "mode" + std::to_string(c.mode) + "/";
        ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
        // mkdir's mode is cut by the umask, chmod's is not, so the bits are exactly those of the
        // case.
        ASSERT_EQ(::chmod(cache.c_str(), c.mode), 0);
        EXPECT_EQ(CheckCacheDir(cache), c.usable) << std::oct << c.mode;
        // A refused directory must also be left untouched, without a test file.
        EXPECT_EQ(fs::exists(cache + ".test"), c.usable) << std::oct << c.mode;
    }
}

TEST_F(SettingsFiles, CheckCacheDirRefusesADirectoryOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing the owner needs root";
    const std::string cache = Root + "theirs/";
    ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
    // Mode 0700 is accepted in the test above, so only the owner can be the reason for the
    // refusal.
    ASSERT_EQ(::chown(cache.c_str(), 65534, 65534), 0);   // nobody
    EXPECT_FALSE(CheckCacheDir(cache));
    EXPECT_FALSE(fs::exists(cache + ".test"));
}

TEST_F(SettingsFiles, CacheSizeCountsTheFilesDirectlyInside)
{
    fs::create_directory(Root + "sub");
    WriteFile(Root + "a", std::string(1000, 'a'));
    WriteFile(Root + "b", std::string(24, 'b'));
    WriteFile(Root + "empty", "");
    WriteFile(Root + "sub/not-counted", std::string(5000, 'c'));
    // 1000 + 24 + 0 bytes; the 5000 in sub are left out.
    EXPECT_EQ(CacheSizeBytes(Root), std::optional<float>(1024));
    // A directory that does not exist counts as empty, not as an error.
    EXPECT_EQ(CacheSizeBytes(Root + "missing/"), std::optional<float>(0));
    EXPECT_EQ(CacheSizeBytes(Root + "missing/deeper/"), std::optional<float>(0));
    EXPECT_EQ(CacheSizeBytes(Root + "a/"), std::nullopt);   // the listing itself fails
}

TEST_F(SettingsFiles, CacheSizeIsAddedUpInSinglePrecision)
{
    // The order of the listing does not matter: 16777216 + 1 rounds back to 16777216 either way
    // round. An exact sum would show digits after the 16.
    MakeSparseFile(Root + "big", 16777216);   // 2^24: one more byte is lost in a float
    WriteFile(Root + "one", "1");
    EXPECT_EQ(FormatCacheSize(*CacheSizeBytes(Root)), "16 MiB");
}

TEST(FormatCacheSize, GeneralFormatWithBinaryUnits)
{
    // The unit goes up only when the value is above 1024, so 1024 stays in B while 1025 becomes
    // 1025 / 1024 = 1.0009765625 KiB. At most 15 significant digits are shown, without trailing
    // zeros. 999999999 is not representable as a float and is already 1000000000 before it is
    // formatted.
    const struct { float bytes; std::string text; } cases[] = {
        {0, "0 B"},
        {1024, "1024 B"},
        {1025, "1.0009765625 KiB"},
        {1536, "1.5 KiB"},
        {1234567.0f, "1.17737483978271 MiB"},
        {999999999.0f, "953.67431640625 MiB"},
        {1048576, "1024 KiB"},
        {1073741824.0f, "1024 MiB"},
        {1610612736.0f, "1.5 GiB"},
        {2361183241434822606848.0f, "2048 EiB"},   // 2^71: the unit stops at EiB
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCacheSize(c.bytes), c.text) << c.bytes;
}

TEST_F(SettingsFiles, EmptyCacheDirDeletesFilesAndPassesOverThoseThatStay)
{
    const std::string cache = Root + "cache/";
    fs::create_directories(cache + "sub");
    for (const char* name : {"a", "b", "stays", ".test"})
        WriteFile(cache + name, "x");
    WriteFile(cache + "sub/inner", "x");

    std::set<std::string> asked;
    // Stands in for the deletion: it notes each path it is asked for and refuses "stays". The set
    // then shows that sub was never offered and that the refusal did not end the pass, whatever
    // order the listing has.
    const auto remove = [&](const std::string& path) {
        asked.insert(path);
        return path != cache + "stays" && ::unlink(path.c_str()) == 0;
    };
    // True although one file stayed, so the result does not promise an empty directory.
    EXPECT_TRUE(EmptyCacheDir(cache, remove));
    EXPECT_EQ(asked, (std::set<std::string>{cache + "a", cache + "b", cache + "stays", cache + ".test"}));
    EXPECT_TRUE(fs::exists(cache + "stays"));
    EXPECT_FALSE(fs::exists(cache + "a"));
    EXPECT_TRUE(fs::exists(cache + "sub/inner"));

    EXPECT_TRUE(EmptyCacheDir(Root + "cache"));   // the real deletion; no final "/" needed
    EXPECT_FALSE(fs::exists(cache + "stays"));
    EXPECT_TRUE(fs::exists(cache + "sub/inner"));

    WriteFile(Root + "plain", "");
    EXPECT_FALSE(EmptyCacheDir(Root + "plain/"));
}

TEST(PublishedSettings, ExternalDownloaderFollowsBothWays)
{
    TSettings settings = Given("/c/", "p", "d", "e", true);
    PublishSettings(settings);
    EXPECT_TRUE(UseExternalDownloader.load());
    EXPECT_EQ(CurrentSettings().CMD, "p");

    // Changes the flag and the UEDL of the current settings together and leaves the other fields
    // alone, as TMP shows.
    PublishExternalDownloader(false);
    EXPECT_FALSE(UseExternalDownloader.load());
    EXPECT_FALSE(CurrentSettings().UEDL);
    EXPECT_EQ(CurrentSettings().TMP, "/c/");
    PublishSettings(TSettings());
}

TEST(PublishedSettings, ReadersNeverSeeHalfOfAPublish)
{
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    // Each published pair keeps CMD equal to TMP + "cmd", so a mix of two publishes breaks the
    // rule. This first one must come before the reader starts, because the default settings do not
    // keep it and would count as torn.
    PublishSettings(Given("/", "/cmd", "", "", false));
    std::thread reader([&] {
        while (!stop.load()) {
            // Both fields must come from one call; two calls could rightly return different
            // publishes.
            const TSettings s = CurrentSettings();
            if (s.CMD != s.TMP + "cmd")
                ++torn;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const std::string tmp = "/cache" + std::to_string(i) + "/";
        PublishSettings(Given(tmp, tmp + "cmd", "", "", i % 2 == 0));
    }
    // Must come before the join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    PublishSettings(TSettings());
}
