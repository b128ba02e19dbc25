// Pages queued side by side on one fetcher: they share the cache with FetchPage, run at
// once, and a stop ends the wait with every page still on its way arriving as stopped.

#include "foundation/fetcher.h"
#include "foundation/httpclient.h"
#include "support/inbackground.h"
#include "support/localsitetest.h"
#include "support/testfiles.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

namespace {

class PageQueueOnLocalSite : public LocalSiteTest {
protected:
    std::string Url(const std::string& path) const { return Site.HttpOrigin() + path; }
};

} // namespace

TEST_F(PageQueueOnLocalSite, QueuedPagesArriveSideBySideAndShareTheCacheWithFetchPage)
{
    for (const char* path : {"/a", "/b", "/c"})
        Site.Serve(path, DelayedAnswer(std::string("page ") + path, std::chrono::milliseconds(200)));
    Site.Serve("/gone", 404, "not here");

    TFetcher fetcher;
    std::map<std::string, TFetched> arrived;
    for (const char* path : {"/a", "/b", "/c", "/gone"})
        fetcher.QueuePage(Url(path), false, [&arrived, path](TFetched&& answer) { arrived[path] = std::move(answer); });
    EXPECT_TRUE(arrived.empty());   // all still on their way
    ASSERT_TRUE(fetcher.WaitForPages());
    ASSERT_EQ(arrived.size(), 4u);
    EXPECT_EQ(arrived["/b"].Status, 200);
    EXPECT_EQ(arrived["/b"].Body, "page /b");
    EXPECT_EQ(arrived["/gone"].Status, 404);
    EXPECT_EQ(arrived["/gone"].Body, "");
    EXPECT_GE(Site.MaxConcurrentRequests(), 3);
    // Every page request carries the consent cookie, as FetchPage's do.
    for (const TSiteRequest& request : Site.Requests())
        EXPECT_EQ(request.Headers.at("cookie"), "SOCS=CAE=");

    // What arrived is in the cache for FetchPage, and the other way round; a 404 is not.
    EXPECT_EQ(fetcher.FetchPage(Url("/a"), false).Body, "page /a");
    EXPECT_EQ(Site.RequestCount("/a"), 1);
    bool fromCache = false;
    fetcher.QueuePage(Url("/c"), false, [&](TFetched&& answer) { fromCache = answer.Body == "page /c"; });
    EXPECT_TRUE(fromCache);   // at once, from within the call
    EXPECT_EQ(Site.RequestCount("/c"), 1);
    fetcher.QueuePage(Url("/gone"), false, [](TFetched&&) {});
    ASSERT_TRUE(fetcher.WaitForPages());
    EXPECT_EQ(Site.RequestCount("/gone"), 2);

    // A refresh asks again and replaces the copy.
    Site.Serve("/a", 200, "page /a again");
    std::string body;
    fetcher.QueuePage(Url("/a"), true, [&](TFetched&& answer) { body = answer.Body; });
    ASSERT_TRUE(fetcher.WaitForPages());
    EXPECT_EQ(body, "page /a again");
    EXPECT_EQ(fetcher.FetchPage(Url("/a"), false).Body, "page /a again");

    // What is never fetched answers at once.
    int status = 0;
    fetcher.QueuePage("", false, [&](TFetched&& answer) { status = answer.Status; });
    EXPECT_EQ(status, 404);
    fetcher.QueuePage("file:///etc/passwd", false, [&](TFetched&& answer) { status = answer.Status; });
    EXPECT_EQ(status, UnsupportedSchemeStatus);
}

TEST_F(PageQueueOnLocalSite, AStopEndsTheWaitAndWhatWasOnItsWayArrivesStopped)
{
    Site.Serve("/hangs", HangingAnswer());
    TStopFlag stop;
    TFetcher fetcher(&stop);
    int status = 0;
    // The queue and the wait run on a worker's thread, as What's new runs them.
    TInBackground<bool> waiting([&] {
        fetcher.QueuePage(Url("/hangs"), false, [&](TFetched&& answer) { status = answer.Status; });
        return fetcher.WaitForPages();
    });
    ASSERT_TRUE(WaitFor([&] { return Site.RequestCount("/hangs") == 1; }));
    const auto requested = std::chrono::steady_clock::now();
    stop.Request();
    ASSERT_TRUE(waiting.Finishes(std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - requested, std::chrono::seconds(2));
    EXPECT_FALSE(waiting.Get());
    EXPECT_EQ(status, TransferStoppedStatus);
    EXPECT_TRUE(CacheEntries(Cache.path().toStdString()).empty());

    // Once stopped, a queued page is answered at once as stopped, and nothing is sent.
    fetcher.QueuePage(Url("/other"), false, [&](TFetched&& answer) { status = answer.Status; });
    EXPECT_EQ(status, TransferStoppedStatus);
    EXPECT_EQ(Site.RequestCount("/other"), 0);
}
