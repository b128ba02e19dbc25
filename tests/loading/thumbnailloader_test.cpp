// The background thumbnail loader reads or fetches the pictures asked for and decodes them to
// their slot's size on its own thread; it shares the loads' connections and never holds up
// the window's end, not even during a slow name look-up.

#include "browser/thumbnailpictures.h"
#include "foundation/wholefiles.h"
#include "foundation/connectionpool.h"
#include "foundation/fetcher.h"
#include "foundation/settings.h"
#include "loading/thumbnailloader.h"
#include "localsite/sitepages.h"
#include "support/localsitetest.h"
#include "support/lookupstandin.h"
#include "support/waitfor.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// The loader's callback can run while the test's thread reads Arrived, so both sides take Lock. A
// test asks for pictures, then polls ArrivedFor until the wanted word turns up.
class ThumbnailLoaderOnLocalSite : public LocalSiteTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LocalSiteTest::SetUp());
        // A connection kept open by an earlier test in the same process could otherwise be reused
        // here and upset the connection counts.
        CloseAllConnections();
    }
    void TearDown() override
    {
        CloseAllConnections();
        LocalSiteTest::TearDown();
    }

    // The callback captures this, so the loader must be gone before the fixture's members are. The
    // tests hold it in a local unique_ptr, which ends with the test body at the latest.
    std::unique_ptr<TThumbnailLoader> StartLoader()
    {
        return std::make_unique<TThumbnailLoader>(Pictures, [this](const std::string& code, QSize size, const QImage& picture) {
            std::lock_guard<std::mutex> lock(Lock);
            // The size is compared first. A null QImage measures 0 by 0, never the slot's 246 by
            // 138, so it falls through to the isNull check and is noted as "no picture".
            Arrived[code] = picture.size() == size ? "decoded" : picture.isNull() ? "no picture" : "wrong size";
        });
    }
    std::string ArrivedFor(const std::string& code)
    {
        std::lock_guard<std::mutex> lock(Lock);
        return Arrived.count(code) ? Arrived[code] : "<none>";
    }
    void ServePicture(const std::string& target, std::chrono::milliseconds delay = {})
    {
        TSiteAnswer picture = DelayedAnswer(ThumbnailPicture(1, 480, 360), delay);
        picture.ContentType = "image/png";
        Site.Serve(target, picture);
    }

    // ServePicture sends 480 by 360. Scaled to a width of 246 with its ratio kept, that would be
    // about 184 high, not 138, so "decoded" also means the picture was fitted to the slot's shape.
    const QSize Slot{246, 138};
    const std::shared_ptr<TThumbnailPictures> Pictures = std::make_shared<TThumbnailPictures>();
    std::mutex Lock;
    std::map<std::string, std::string> Arrived;
};

} // namespace

TEST_F(ThumbnailLoaderOnLocalSite, UsesTheConnectionALoadLeftOpen)
{
    Site.Serve("/results?q=x", 200, "page");
    ServePicture("/thumb/a.png");
    {
        // The block ends the fetcher before the loader starts, so its connection is free to be
        // taken over. One connection for two requests then shows that it was.
        TFetcher load;
        ASSERT_EQ(load.FetchPage(Site.HttpOrigin() + "/results?q=x", false).Status, 200);
    }
    auto loader = StartLoader();
    loader->Request({{"a", Site.HttpOrigin() + "/thumb/a.png", Slot}});
    ASSERT_TRUE(WaitFor([&] { return ArrivedFor("a") == "decoded"; }));
    EXPECT_EQ(Site.ConnectionCount(), 1);
    EXPECT_EQ(Site.RequestCount("/thumb/a.png"), 1);
    EXPECT_EQ(Pictures->Find(CacheDir(), "a", Slot)->size(), Slot);   // kept for the redraws
}

TEST_F(ThumbnailLoaderOnLocalSite, EndsAtOnceDuringASlowLookUp)
{
    TLookUpStandIn lookUp;
    auto loader = StartLoader();
    loader->Request({{"a", "http://" + lookUp.SlowHost() + ":" + std::to_string(Site.HttpPort()) + "/thumb/a.png", Slot}});
    // The clock starts only once the look-up is being held, so the loader is destroyed in the
    // middle of it and not before it began.
    ASSERT_TRUE(WaitFor([&] { return lookUp.Held() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    loader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_EQ(ArrivedFor("a"), "<none>");
}

TEST_F(ThumbnailLoaderOnLocalSite, FetchesWhatIsAskedForTogetherSideBySide)
{
    auto loader = StartLoader();
    std::vector<TThumbnailRequest> requests;
    for (int i = 0; i < 10; ++i) {
        // The 300 ms delay keeps the answers pending long enough for ten requests to overlap.
        // Quick answers could finish one after another and never reach ten at once.
        ServePicture("/thumb/" + std::to_string(i) + ".png", 300ms);
        requests.push_back({"c" + std::to_string(i), Site.HttpOrigin() + "/thumb/" + std::to_string(i) + ".png", Slot});
    }
    loader->Request(requests);
    ASSERT_TRUE(WaitFor([&] {
        for (int i = 0; i < 10; ++i)
            if (ArrivedFor("c" + std::to_string(i)) != "decoded")
                return false;
        return true;
    }));
    EXPECT_EQ(Site.MaxConcurrentRequests(), 10);
}

TEST_F(ThumbnailLoaderOnLocalSite, ACachedPictureIsDecodedWithoutARequestAndAnUnkeptOneStillArrives)
{
    ReplaceFileAtomically(CacheDir() + ThumbnailFileName("cached"), ThumbnailPicture(2, 320, 180));
    ServePicture("/thumb/other.png");
    Site.Serve("/thumb/error.png", 404, "not found");
    auto loader = StartLoader();
    loader->Request({{"cached", Site.HttpOrigin() + "/thumb/cached.png", Slot},
                     {"error", Site.HttpOrigin() + "/thumb/error.png", Slot}});
    ASSERT_TRUE(WaitFor([&] { return ArrivedFor("cached") == "decoded" && ArrivedFor("error") == "no picture"; }));
    EXPECT_EQ(Site.RequestCount("/thumb/cached.png"), 0);
    EXPECT_EQ(Pictures->Decodes(), 2u);

    // A cache that cannot be written: the picture is decoded from what came, and not kept.
    TSettings settings;
    // The parent of this folder is a regular file, so the folder cannot be created whatever rights
    // the process has.
    settings.TMP = CacheDir() + ThumbnailFileName("cached") + "/below-a-file/";
    PublishSettings(settings);
    loader->Request({{"other", Site.HttpOrigin() + "/thumb/other.png", Slot}});
    ASSERT_TRUE(WaitFor([&] { return ArrivedFor("other") == "decoded"; }));
    EXPECT_FALSE(Pictures->Find(settings.TMP, "other", Slot));
    EXPECT_FALSE(std::filesystem::exists(CacheDir() + ThumbnailFileName("other")));
}
