// The browser's own timings against the local stand-in site with 50 ms added to every answer:
// from Return in the search box to the last of twenty thumbnails drawn, the scrape of a page
// with its twenty thumbnails (parallel, and serial for comparison), and RenderPage of a
// cached page of twenty results.

#include "app/tform1.h"
#include "app/windows.h"
#include "foundation/atomicfile.h"
#include "foundation/fetcher.h"
#include "foundation/settings.h"
#include "foundation/textroutines.h"
#include "loading/searchscraper.h"
#include "support/localsite.h"
#include "support/sitepages.h"
#include "support/testapp.h"
#include "support/waitfor.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <chrono>

namespace {

constexpr auto SiteDelay = std::chrono::milliseconds(50);

struct TBenchSite {
    TLocalSite Site;
    QTemporaryDir Home{QDir::tempPath() + "/qubo-bench-XXXXXX"};

    TBenchSite()
    {
        TestApplication();
        Site.SetExtraDelay(SiteDelay);
        OverrideSiteOriginForTests(Site.HttpOrigin());
        setenv("HOME", Home.path().toLocal8Bit().constData(), 1);
        QDir().mkpath(Home.path() + "/.qubo");
        ReplaceFileAtomically(Home.path().toStdString() + "/.qubo/config",
                              CacheDir() + "\n/bin/true {URL}\n/bin/true {URL}\n/bin/true {URL}\n0\n");
        TSettings settings;
        settings.TMP = CacheDir();
        PublishSettings(settings);
    }
    std::string CacheDir() const { return Home.path().toStdString() + "/cache/"; }

    // A search page of twenty results, each with its own thumbnail.
    std::string Serve(const std::string& words)
    {
        const auto results = NumberedResults(words, 20, Site.HttpOrigin());
        Site.Serve("/results?q=" + words, 200, SearchResultsPage(words, results));
        int n = 0;
        for (const TFakeResult& r : results) {
            TSiteAnswer picture;
            picture.Body = ThumbnailPicture(n++);
            picture.ContentType = "image/png";
            Site.Serve("/thumb/" + r.Code + ".png", picture);
        }
        return SearchPageURL(words);
    }
    void EmptyCache() const { QDir(QString::fromStdString(CacheDir())).removeRecursively(); }
};

TBenchSite& Bench()
{
    static TBenchSite* bench = new TBenchSite;
    return *bench;
}

// Fetches each thumbnail before the scrape goes on, one after another.
class TSerialSource final : public TFetchSource {
public:
    TFetched FetchPage(const std::string& url, bool refresh) override { return Fetcher.FetchPage(url, refresh); }
    void QueueThumbnail(const std::string& code, const std::string& url, bool refresh) override
    {
        Fetcher.FetchThumbnail(code, url, nullptr, refresh);
    }
    bool FinishThumbnails() override { return true; }
    TFetcher Fetcher;
};

template <typename Source>
void ScrapeWithThumbnails(benchmark::State& state)
{
    TBenchSite& bench = Bench();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.EmptyCache();
        const std::string words = "scrape" + std::to_string(round++);
        const std::string url = bench.Serve(words);
        state.ResumeTiming();
        Source source;
        TTabPage page;
        page.NavPos = -1;
        const TScrapeOutcome outcome = ScrapeSearchPage(page, {url, false, false}, source, [] { return false; });
        if (outcome != TScrapeOutcome::Completed || page.ItemCount != 20)
            state.SkipWithError("scrape failed");
    }
}

void BM_ScrapeWithTwentyThumbnailsParallel(benchmark::State& state) { ScrapeWithThumbnails<TFetcher>(state); }
void BM_ScrapeWithTwentyThumbnailsSerial(benchmark::State& state) { ScrapeWithThumbnails<TSerialSource>(state); }

void BM_ReturnToLastThumbnailDrawn(benchmark::State& state)
{
    TBenchSite& bench = Bench();
    CreateWindows();
    TForm1* form = Windows().Form1;
    form->show();
    form->NewTab(false, true);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.EmptyCache();
        const std::string words = "window" + std::to_string(round++);
        bench.Serve(words);
        form->search->setText(QString::fromStdString(words));
        state.ResumeTiming();
        form->searchKeyPress();
        const bool drawn = WaitFor([&] {
            for (QLabel* picture : form->infoimg)
                if (picture->pixmap().isNull())
                    return false;
            return true;
        });
        if (!drawn)
            state.SkipWithError("thumbnails did not arrive");
    }
    DestroyWindows();
}

void BM_RenderPageOfTwentyCachedResults(benchmark::State& state)
{
    TBenchSite& bench = Bench();
    CreateWindows();
    TForm1* form = Windows().Form1;
    form->show();
    form->NewTab(false, true);
    bench.Serve("render");
    form->search->setText("render");
    form->searchKeyPress();
    WaitFor([&] { return form->CurrentPage()->Done.load() && form->CurrentPage()->Shown; });
    for (auto _ : state)
        form->RenderPage();
    DestroyWindows();
}

} // namespace

BENCHMARK(BM_ScrapeWithTwentyThumbnailsParallel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ScrapeWithTwentyThumbnailsSerial)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReturnToLastThumbnailDrawn)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RenderPageOfTwentyCachedResults)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
