// A load's worker against the local site: thumbnails fetched side by side and all in the cache
// (and decoded) before Done, unless they are too slow to wait for; the Done-then-Finished
// hand-over, and a stop ending a load at once.

#include "browser/thumbnailpictures.h"
#include "foundation/fetcher.h"
#include "foundation/siteaddresses.h"
#include "loading/loadworkers.h"
#include "localsite/sitepages.h"
#include "support/localsitetest.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// Runs real load workers against pages and pictures served by the local site, and checks what a
// load leaves behind: its result, the thumbnail files in the cache, the decoded pictures and the
// queued visit. A test first serves its answers, then starts a worker and waits for Done or for
// the thread's end, and reads the outcome after that. The tab is changed by the take-over that
// follows, which a stopped load is refused and a failed one is not.
class LoadWorkerOnLocalSite : public LocalSiteTest {
protected:
    // Delays the pictures but not the results page, so a test's waiting time is spent on
    // thumbnails. The picture bodies are plain text, enough for checking files in the cache but
    // not for decoding. The words go into the served path as they are, so pass a single plain
    // word.
    std::string ServeSlowThumbnails(const std::string& words, int count, int delayMs)
    {
        Results = NumberedResults(words, count, Site.HttpOrigin());
        Site.Serve("/results?q=" + words, 200, SearchResultsPage(words, Results));
        for (const TFakeResult& r : Results) {
            TSiteAnswer picture;
            picture.Body = "picture of " + r.Code;
            picture.Delay = std::chrono::milliseconds(delayMs);
            Site.Serve("/thumb/" + r.Code + ".png", picture);
        }
        return SearchPageURL(words);
    }

    // Tells that a file of that name exists, not that its content is complete.
    bool Cached(const std::string& code) const
    {
        struct stat info {};
        return ::stat((CacheDir() + ThumbnailFileName(code)).c_str(), &info) == 0;
    }

    // Held by the fixture, so it outlives the workers, which are locals of the test bodies.
    TVisitQueue Visits;
    std::vector<TFakeResult> Results;
};

} // namespace

TEST_F(LoadWorkerOnLocalSite, FetchesThumbnailsSideBySideAndHasThemAllBeforeDone)
{
    // The 300 ms keep the requests open long enough to overlap; one after another they would take
    // 20 x 300 ms = 6 s.
    const std::string url = ServeSlowThumbnails("cats", 20, 300);
    TTabPage tab;
    tab.NavPos = -1;
    TSearchThread worker(0, url, tab, Visits);
    worker.Start(false, false);
    // An acquire load that sees a release store of Done also sees what was written before it, so
    // the cache can be checked while the thread may still be running.
    ASSERT_TRUE(WaitFor([&] { return worker.Result->Done.load(std::memory_order_acquire); }));
    for (const TFakeResult& r : Results)
        EXPECT_TRUE(Cached(r.Code)) << r.Code;   // all there before Done
    ASSERT_TRUE(worker.WaitFinished(std::chrono::seconds(5)));
    EXPECT_FALSE(worker.Result->Failed);
    EXPECT_EQ(worker.Result->ItemCount, 20);
    EXPECT_GT(Site.MaxConcurrentRequests(), 8);   // not in waves of eight: all twenty at once
    EXPECT_LE(Site.MaxConcurrentRequests(), 20);
    // One page and twenty pictures make 21 requests, so 20 connections suffice only if one is used
    // twice.
    EXPECT_LE(Site.ConnectionCount(), 20);        // the page's connection is reused

    // The completed load handed its visit over.
    const auto visits = Visits.TakeAll();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].Title, "cats - YouTube");
    EXPECT_EQ(visits[0].Link, url);
    EXPECT_FALSE(visits[0].IsVideo);

    // The tab's record receives the result only when it is taken over.
    EXPECT_EQ(tab.ItemCount, 0);
    EXPECT_TRUE(TakeOverResult(worker, tab));
    EXPECT_EQ(tab.ItemCount, 20);
    EXPECT_TRUE(tab.Done);
    // Built with index 0, the worker loses its tab once a successful result is taken; a failed
    // load keeps its index.
    EXPECT_EQ(worker.TabIndex, -2);
    EXPECT_FALSE(TakeOverResult(worker, tab));   // once
}

TEST_F(LoadWorkerOnLocalSite, AStopDuringTheThumbnailsEndsTheLoadAtOnceWithoutDone)
{
    // A minute per picture: none can arrive within the waits below, so a quick end comes from the
    // stop.
    const std::string url = ServeSlowThumbnails("slow", 20, 60000);
    TTabPage tab;
    tab.NavPos = -1;
    TSearchThread worker(0, url, tab, Visits);
    worker.Start(false, false);
    // The first thumbnail request proves that the page has been read, so the stop falls into the
    // thumbnail phase and not before it.
    ASSERT_TRUE(WaitFor([&] { return Site.RequestCount("/thumb/slow0.png") == 1; }));
    worker.StopRequested.Request();
    EXPECT_TRUE(worker.WaitFinished(std::chrono::seconds(2)));
    EXPECT_FALSE(worker.Result->Done);
    EXPECT_FALSE(TakeOverResult(worker, tab));
    EXPECT_TRUE(Visits.TakeAll().empty());
}

TEST_F(LoadWorkerOnLocalSite, ThumbnailsThatTrickleAreLeftBehindAndThePageIsDone)
{
    Results = NumberedResults("trickle", 20, Site.HttpOrigin());
    Site.Serve("/results?q=trickle", 200, SearchResultsPage("trickle", Results));
    for (const TFakeResult& r : Results) {
        TSiteAnswer picture;
        picture.Body = std::string(100, 'x');   // a hundred seconds' worth
        // Bytes keep coming each second, so the transfer is slow without ever falling silent for
        // long.
        picture.ByteInterval = std::chrono::seconds(1);
        Site.Serve("/thumb/" + r.Code + ".png", picture);
    }
    TTabPage tab;
    tab.NavPos = -1;
    TSearchThread worker(0, SearchPageURL("trickle"), tab, Visits);
    // Set before Start, while no thread reads it yet.
    worker.Thumbnails.Wait = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    worker.Start(false, false);
    ASSERT_TRUE(WaitFor([&] { return worker.Result->Done.load(std::memory_order_acquire); }, std::chrono::seconds(10)));
    // Far above the 300 ms wait, to allow for a busy machine, and far below the 100 s a whole
    // picture takes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(worker.Result->Failed);
    EXPECT_EQ(worker.Result->ItemCount, 20);
    for (const TFakeResult& r : Results) {
        // Exactly one request: a picture given up is not asked for again.
        EXPECT_EQ(Site.RequestCount("/thumb/" + r.Code + ".png"), 1) << r.Code;
        EXPECT_FALSE(Cached(r.Code)) << r.Code;   // abandoned, nothing of it kept
    }
    EXPECT_EQ(Visits.TakeAll().size(), 1u);
}

TEST_F(LoadWorkerOnLocalSite, ACompletedLoadHasItsPicturesDecodedToTheirSlotsBeforeDone)
{
    const std::vector<TFakeResult> related = NumberedResults("rel", 3, Site.HttpOrigin());
    Site.Serve("/watch?v=w1", 200, WatchPage("w1", "w1", "", related));
    Results = NumberedResults("dec", 20, Site.HttpOrigin());
    Site.Serve("/results?q=dec", 200, SearchResultsPage("dec", Results));
    int number = 0;
    std::vector<TFakeResult> both = related;
    both.insert(both.end(), Results.begin(), Results.end());
    for (const TFakeResult& r : both) {
        TSiteAnswer picture;
        picture.Body = ThumbnailPicture(number++, 480, 360);
        picture.ContentType = "image/png";
        Site.Serve("/thumb/" + r.Code + ".png", picture);
    }
    const std::string cache = CacheDir();
    // Shared by both workers, so the decode count at the end covers both loads.
    auto pictures = std::make_shared<TThumbnailPictures>();
    TTabPage tab;
    tab.NavPos = -1;

    TSearchThread search(0, SearchPageURL("dec"), tab, Visits);
    search.Thumbnails.Pictures = pictures;
    search.Start(false, false);
    ASSERT_TRUE(WaitFor([&] { return search.Result->Done.load(std::memory_order_acquire); }));
    for (const TFakeResult& r : Results) {
        // The lookup names the slot size: false asks for the search page's slot, true further down
        // for that of related videos.
        const std::optional<QImage> picture = pictures->Find(cache, r.Code, ThumbnailSlotSize(false));
        ASSERT_TRUE(picture) << r.Code;
        EXPECT_EQ(picture->size(), ThumbnailSlotSize(false));
    }

    TVideoThread video(1, "w1", tab, Visits);
    video.Thumbnails.Pictures = pictures;
    video.Start(false, false);
    ASSERT_TRUE(WaitFor([&] { return video.Result->Done.load(std::memory_order_acquire); }));
    for (const TFakeResult& r : related) {
        const std::optional<QImage> picture = pictures->Find(cache, r.Code, ThumbnailSlotSize(true));
        ASSERT_TRUE(picture) << r.Code;
        EXPECT_EQ(picture->size(), ThumbnailSlotSize(true));
    }
    // 20 search results and 3 related videos, each decoded once; the lookups above added no
    // decode.
    EXPECT_EQ(pictures->Decodes(), 23u);
}

TEST_F(LoadWorkerOnLocalSite, AFailedLoadIsDoneAndFailedAndKeepsItsTab)
{
    Site.Serve("/watch?v=gone", 404, "");
    TTabPage tab;
    tab.NavPos = -1;
    TVideoThread worker(3, "gone", tab, Visits);
    worker.Start(false, false);
    ASSERT_TRUE(worker.WaitFinished(std::chrono::seconds(10)));
    EXPECT_TRUE(worker.Result->Done);
    EXPECT_TRUE(worker.Result->Failed);
    // A failed load still sets Done, so its result can be taken over, unlike that of a stopped
    // one.
    EXPECT_TRUE(TakeOverResult(worker, tab));
    EXPECT_TRUE(tab.Failed);
    EXPECT_EQ(worker.TabIndex, 3);
    EXPECT_EQ(tab.NavSteps.size(), 1u);   // the step is added whatever the status
    EXPECT_TRUE(Visits.TakeAll().empty());
}
