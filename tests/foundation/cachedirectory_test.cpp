// The cache directory is used only as it was opened: a link planted at the cache path (as
// another user can plant one in the shared /tmp), a link inside it, or a directory of another
// user's never leads the fetcher, the pictures or "Empty cache" to files that are not the
// cache's.

#include "browser/thumbnailpictures.h"
#include "foundation/cachedirectory.h"
#include "foundation/fetcher.h"
#include "foundation/settings.h"
#include "localsite/localsite.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class CacheDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        fs::create_directory(Victim);
        ASSERT_EQ(::chmod(Victim.c_str(), 0700), 0);
        WriteFile(Victim + "authorized_keys", "ssh-ed25519 AAAA mine\n");
        // What the victim's folder holds under the cache's own names, as if planted pages.
        WriteFile(Victim + CacheFileName(Url("/p")), "planted page");
        WriteFile(Victim + ThumbnailFileName("vid"), "planted picture");
        Site.Serve("/p", 200, "fresh page");
        Site.Serve("/t.jpg", 200, "fresh picture");
        UseExternalDownloader = false;
    }
    void TearDown() override
    {
        PublishSettings(TSettings{});
        UseExternalDownloader = false;
    }

    static void UseCacheDir(const std::string& dir, const std::string& edl = TSettings().EDL)
    {
        TSettings settings;
        settings.TMP = dir;
        settings.EDL = edl;
        PublishSettings(settings);
    }
    std::string Url(const std::string& target) const { return Site.HttpOrigin() + target; }
    std::map<std::string, std::string> VictimFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Victim))
            files[entry.path().filename().string()] = FileContent(entry.path().string());
        return files;
    }

    TLocalSite Site;
    QTemporaryDir Dir;
    std::string Root = Dir.path().toStdString() + "/";
    std::string Victim = Root + "victim/";
};

} // namespace

TEST_F(CacheDirectory, ALinkAtTheCachePathIsNoCache)
{
    // Another user's link in a shared sticky folder, as the default /tmp/qubo/ would be.
    fs::create_directory(Root + "shared");
    ASSERT_EQ(::chmod((Root + "shared").c_str(), 01777), 0);
    fs::create_directory_symlink(Victim, Root + "shared/qubo");
    const std::string cache = Root + "shared/qubo/";
    const auto before = VictimFiles();

    EXPECT_FALSE(CheckCacheDir(cache));
    EXPECT_FALSE(CheckCacheDir(Root + "shared/qubo"));
    UseCacheDir(cache);
    TFetcher fetcher;
    // Loads work without the cache: nothing planted is served, nothing is written there.
    EXPECT_EQ(fetcher.FetchPage(Url("/p"), false).Body, "fresh page");
    EXPECT_EQ(fetcher.FetchPage(Url("/p"), false).Body, "fresh page");
    EXPECT_EQ(Site.RequestCount("/p"), 2);
    std::string picture;
    fetcher.FetchThumbnail("vid", Url("/t.jpg"), &picture, false);
    EXPECT_EQ(picture, "fresh picture");
    fetcher.QueueThumbnail("keys", Url("/t.jpg"), true);
    EXPECT_TRUE(fetcher.FinishThumbnails());
    fetcher.ForgetPage(Url("/p"));
    EXPECT_TRUE(ReadCachedThumbnail(cache, "vid").empty());
    TThumbnailPictures pictures;
    EXPECT_EQ(pictures.Load(cache, "vid", QSize(120, 90)), std::nullopt);

    // The page downloader is not run into it either.
    UseCacheDir(cache, "/bin/touch {TARGET}");
    UseExternalDownloader = true;
    EXPECT_EQ(TFetcher().FetchPage(Url("/q"), false).Status, -5);

    // Nor is the folder the link leads to counted or emptied.
    EXPECT_EQ(CacheSizeBytes(cache), std::nullopt);
    EXPECT_FALSE(EmptyCacheDir(cache));
    EXPECT_EQ(VictimFiles(), before);
}

TEST_F(CacheDirectory, ALinkInsideTheCacheIsNeitherReadNorEmptiedThrough)
{
    const std::string cache = Root + "cache/";
    ASSERT_TRUE(CheckCacheDir(cache));
    fs::create_symlink(Victim + CacheFileName(Url("/p")), cache + CacheFileName(Url("/p")));
    fs::create_symlink(Victim + ThumbnailFileName("vid"), cache + ThumbnailFileName("vid"));
    const auto before = VictimFiles();
    UseCacheDir(cache);

    EXPECT_TRUE(ReadCachedThumbnail(cache, "vid").empty());
    TThumbnailPictures pictures;
    EXPECT_EQ(pictures.Load(cache, "vid", QSize(120, 90)), std::nullopt);
    TFetcher fetcher;
    EXPECT_EQ(fetcher.FetchPage(Url("/p"), false).Body, "fresh page");
    EXPECT_EQ(Site.RequestCount("/p"), 1);
    EXPECT_FALSE(fs::is_symlink(cache + CacheFileName(Url("/p"))));   // replaced by the page

    EXPECT_TRUE(EmptyCacheDir(cache));
    EXPECT_TRUE(CacheEntries(cache).empty());
    EXPECT_EQ(VictimFiles(), before);
}

TEST_F(CacheDirectory, AnotherUsersDirectoryIsNoCache)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing the owner needs root";
    const std::string cache = Root + "theirs/";
    fs::create_directory(cache);
    WriteFile(cache + CacheFileName(Url("/p")), "planted page");
    ASSERT_EQ(::chown(cache.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(cache.c_str(), 0755), 0);
    UseCacheDir(cache);

    TFetcher fetcher;
    EXPECT_EQ(fetcher.FetchPage(Url("/p"), false).Body, "fresh page");
    EXPECT_EQ(Site.RequestCount("/p"), 1);
    EXPECT_EQ(CacheEntries(cache), std::set<std::string>{CacheFileName(Url("/p"))});
    EXPECT_EQ(FileContent(cache + CacheFileName(Url("/p"))), "planted page");
    EXPECT_FALSE(EmptyCacheDir(cache));
    EXPECT_TRUE(fs::exists(cache + CacheFileName(Url("/p"))));
}

TEST_F(CacheDirectory, AMissingCacheHoldsNothingAndIsMadeOneLevelDeepOnWriting)
{
    const std::string cache = Root + "new/";
    const TCacheDirectory missing(cache);
    EXPECT_FALSE(missing.Usable());
    EXPECT_TRUE(missing.Missing());
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_EQ(CacheSizeBytes(cache), std::optional<float>(0));
    EXPECT_TRUE(EmptyCacheDir(cache));

    const TCacheDirectory made = TCacheDirectory::ForWriting(cache);
    ASSERT_TRUE(made.Usable());
    ASSERT_TRUE(made.Replace("page", "body"));
    EXPECT_EQ(made.Read("page", 4).Bytes, "body");
    EXPECT_EQ(made.Read("page", 3).Status, TReadStatus::TooBig);
    EXPECT_EQ(FileContent(cache + "page"), "body");
    EXPECT_TRUE(made.Remove("page"));
    EXPECT_FALSE(TCacheDirectory::ForWriting(Root + "a/b/").Usable());
    EXPECT_FALSE(fs::exists(Root + "a"));
}
