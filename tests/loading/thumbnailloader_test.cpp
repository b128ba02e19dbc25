// The background thumbnail loader shares the loads' connections and never holds up the
// window's end, not even during a slow name look-up.

#include "foundation/connectionpool.h"
#include "foundation/fetcher.h"
#include "foundation/settings.h"
#include "loading/thumbnailloader.h"
#include "localsite/localsite.h"
#include "support/lookupstandin.h"
#include "support/waitfor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace {

using namespace std::chrono_literals;

class ThumbnailLoaderOnLocalSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Cache.isValid());
        TSettings settings;
        settings.TMP = Cache.path().toStdString() + "/";
        PublishSettings(settings);
        UseExternalDownloader = false;
        CloseAllConnections();
    }
    void TearDown() override { CloseAllConnections(); }

    std::unique_ptr<TThumbnailLoader> StartLoader()
    {
        return std::make_unique<TThumbnailLoader>([this](const std::string& code, const std::string& bytes) {
            std::lock_guard<std::mutex> lock(Lock);
            Arrived[code] = bytes;
        });
    }
    std::string ArrivedFor(const std::string& code)
    {
        std::lock_guard<std::mutex> lock(Lock);
        return Arrived.count(code) ? Arrived[code] : "<none>";
    }

    TLocalSite Site;
    QTemporaryDir Cache;
    std::mutex Lock;
    std::map<std::string, std::string> Arrived;
};

} // namespace

TEST_F(ThumbnailLoaderOnLocalSite, UsesTheConnectionALoadLeftOpen)
{
    Site.Serve("/results?q=x", 200, "page");
    Site.Serve("/thumb/a.png", 200, "picture a");
    {
        TFetcher load;
        ASSERT_EQ(load.FetchPage(Site.HttpOrigin() + "/results?q=x", false).Status, 200);
    }
    auto loader = StartLoader();
    loader->Request("a", Site.HttpOrigin() + "/thumb/a.png");
    ASSERT_TRUE(WaitFor([&] { return ArrivedFor("a") == "picture a"; }));
    EXPECT_EQ(Site.ConnectionCount(), 1);
    EXPECT_EQ(Site.RequestCount("/thumb/a.png"), 1);
}

TEST_F(ThumbnailLoaderOnLocalSite, EndsAtOnceDuringASlowLookUp)
{
    TLookUpStandIn lookUp;
    auto loader = StartLoader();
    loader->Request("a", "http://" + lookUp.SlowHost() + ":" + std::to_string(Site.HttpPort()) + "/thumb/a.png");
    ASSERT_TRUE(WaitFor([&] { return lookUp.Held() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    loader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_EQ(ArrivedFor("a"), "<none>");
}

TEST_F(ThumbnailLoaderOnLocalSite, FetchesWhatIsAskedForTogetherSideBySide)
{
    auto loader = StartLoader();
    for (int i = 0; i < 10; ++i) {
        Site.Serve("/thumb/" + std::to_string(i) + ".png", DelayedAnswer("picture " + std::to_string(i), 300ms));
        loader->Request("c" + std::to_string(i), Site.HttpOrigin() + "/thumb/" + std::to_string(i) + ".png");
    }
    ASSERT_TRUE(WaitFor([&] {
        for (int i = 0; i < 10; ++i)
            if (ArrivedFor("c" + std::to_string(i)) != "picture " + std::to_string(i))
                return false;
        return true;
    }));
    EXPECT_GT(Site.MaxConcurrentRequests(), 1);
}
