// The browser's own timings against the local stand-in site with 50 ms added to every answer:
// from Return in the search box to the caption and the last of twenty thumbnails drawn (over
// HTTP and HTTPS, with a trace of where the time went), a second search right after the first
// (its time and the connections it opened), a tab switch to a cached page, the start-up to the
// main window shown, the scrape of a page with its twenty thumbnails (parallel, and serial for
// comparison), and RenderPage of a cached page of twenty results.

#include "app/tform1.h"
#include "support/programwindows.h"
#include "browser/windows/buttontablist/tbuttontablist.h"
#include "foundation/wholefiles.h"
#include "foundation/connectionpool.h"
#include "foundation/fetcher.h"
#include "foundation/settings.h"
#include "foundation/siteaddresses.h"
#include "loading/searchscraper.h"
#include "loading/tabcaption.h"
#include "localsite/localsite.h"
#include "localsite/sitepages.h"
#include "support/testapp.h"
#include "support/waitfor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using TClock = std::chrono::steady_clock;
constexpr auto SiteDelay = std::chrono::milliseconds(50);

struct TBenchSite {
    TLocalSite Site;
    QTemporaryDir Home{QDir::tempPath() + "/qubo-bench-XXXXXX"};

    TBenchSite()
    {
        TestApplication();
        Site.SetExtraDelay(SiteDelay);
        TrustCertificateFileForTests(Site.CertificateFile());
        UseOrigin(false);
        setenv("HOME", Home.path().toLocal8Bit().constData(), 1);
        QDir().mkpath(Home.path() + "/.qubo");
        ReplaceFileAtomically(Home.path().toStdString() + "/.qubo/config",
                              CacheDir() + "\n/bin/true {URL}\n/bin/true {URL}\n/bin/true {URL}\n0\n");
        TSettings settings;
        settings.TMP = CacheDir();
        PublishSettings(settings);
    }
    std::string CacheDir() const { return Home.path().toStdString() + "/cache/"; }
    std::string Origin() const { return Tls ? Site.HttpsOrigin() : Site.HttpOrigin(); }
    void UseOrigin(bool tls, bool http2 = false)
    {
        Tls = tls;
        Site.OfferHttp2(http2);
        OverrideSiteOriginForTests(Origin());
    }

    // A search page of twenty results, each with its own thumbnail.
    std::string Serve(const std::string& words)
    {
        const auto results = NumberedResults(words, 20, Origin());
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
    // Every window starts with no saved tabs to restore (closing the window saves them).
    void ForgetSession() const { QFile::remove(Home.path() + "/.qubo/session"); }
    // Words never searched before in this run.
    static std::string FreshWords(const std::string& prefix)
    {
        static int searches = 0;
        return prefix + std::to_string(++searches);
    }

    bool Tls = false;
};

TBenchSite& Bench()
{
    static TBenchSite* bench = new TBenchSite;
    return *bench;
}

// The main window with one empty tab, for the window benchmarks.
TForm1* OpenWindow()
{
    Bench().ForgetSession();
    CreateWindows();
    TForm1* form = Windows().Form1;
    form->show();
    form->NewTab(false, true);
    return form;
}

bool AllThumbnailsDrawn(const TForm1* form)
{
    for (const QLabel* picture : form->infoimg)
        if (picture->pixmap().isNull())
            return false;
    return true;
}

double Milliseconds(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Where one search's time went, in milliseconds from Return, read from the site's request log
// and from watching the window.
struct TSearchTrace {
    double PageAsked = 0, PageAnswered = 0, FirstThumbnailAsked = 0, LastThumbnailAsked = 0,
           LastThumbnailAnswered = 0, Published = 0, CaptionShown = 0, AllDrawn = 0;
    double MaxThumbnailsInFlight = 0;

    void Add(const TSearchTrace& t)
    {
        PageAsked += t.PageAsked;
        PageAnswered += t.PageAnswered;
        FirstThumbnailAsked += t.FirstThumbnailAsked;
        LastThumbnailAsked += t.LastThumbnailAsked;
        LastThumbnailAnswered += t.LastThumbnailAnswered;
        Published += t.Published;
        CaptionShown += t.CaptionShown;
        AllDrawn += t.AllDrawn;
        MaxThumbnailsInFlight += t.MaxThumbnailsInFlight;
    }
    void Report(benchmark::State& state) const
    {
        const auto avg = benchmark::Counter::kAvgIterations;
        state.counters["page_asked"] = benchmark::Counter(PageAsked, avg);
        state.counters["page_answered"] = benchmark::Counter(PageAnswered, avg);
        state.counters["thumb_first_asked"] = benchmark::Counter(FirstThumbnailAsked, avg);
        state.counters["thumb_last_asked"] = benchmark::Counter(LastThumbnailAsked, avg);
        state.counters["thumb_last_answered"] = benchmark::Counter(LastThumbnailAnswered, avg);
        state.counters["published"] = benchmark::Counter(Published, avg);
        state.counters["caption"] = benchmark::Counter(CaptionShown, avg);
        state.counters["drawn"] = benchmark::Counter(AllDrawn, avg);
        state.counters["thumbs_in_flight"] = benchmark::Counter(MaxThumbnailsInFlight, avg);
    }
};

// Presses Return in the search box and waits for the caption and all twenty thumbnails.
bool SearchAndWait(TForm1* form, TBenchSite& bench, const std::string& words, TSearchTrace& trace)
{
    form->search->setText(QString::fromStdString(words));
    const TClock::time_point start = TClock::now();
    QTest::keyClick(form->search, Qt::Key_Return);
    const std::string caption = CaptionOfLoad(false, words);
    TClock::time_point captionSeen{}, publishedSeen{};
    const bool done = WaitFor([&] {
        if (publishedSeen == TClock::time_point{} && !form->Loads.SearchThreads.empty()
            && form->Loads.SearchThreads.back()->Result->Done.load(std::memory_order_acquire))
            publishedSeen = TClock::now();
        if (captionSeen == TClock::time_point{} && form->tabs->Tabs()[form->CurrentTab()] == caption)
            captionSeen = TClock::now();
        return captionSeen != TClock::time_point{} && AllThumbnailsDrawn(form);
    });
    const TClock::time_point end = TClock::now();
    if (!done)
        return false;
    trace = {};
    trace.Published = publishedSeen == TClock::time_point{} ? 0 : Milliseconds(publishedSeen - start);
    trace.CaptionShown = Milliseconds(captionSeen - start);
    trace.AllDrawn = Milliseconds(end - start);
    std::vector<std::pair<TClock::time_point, int>> edges;   // +1 asked, -1 answered
    bool firstThumbnail = true;
    for (const TSiteRequest& r : bench.Site.Requests()) {
        if (r.Target.rfind("/results?q=" + words, 0) == 0) {
            trace.PageAsked = Milliseconds(r.Received - start);
            trace.PageAnswered = Milliseconds(r.Answered - start);
        } else if (r.Target.rfind("/thumb/" + words, 0) == 0) {
            const double asked = Milliseconds(r.Received - start);
            trace.FirstThumbnailAsked = firstThumbnail ? asked : std::min(trace.FirstThumbnailAsked, asked);
            trace.LastThumbnailAsked = std::max(trace.LastThumbnailAsked, asked);
            trace.LastThumbnailAnswered = std::max(trace.LastThumbnailAnswered, Milliseconds(r.Answered - start));
            firstThumbnail = false;
            edges.emplace_back(r.Received, +1);
            edges.emplace_back(r.Answered, -1);
        }
    }
    std::sort(edges.begin(), edges.end());
    int inFlight = 0;
    for (const auto& edge : edges)
        trace.MaxThumbnailsInFlight = std::max<double>(trace.MaxThumbnailsInFlight, inFlight += edge.second);
    return true;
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
    bench.UseOrigin(false);
    for (auto _ : state) {
        state.PauseTiming();
        bench.EmptyCache();
        const std::string words = TBenchSite::FreshWords("scrape");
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

// Arg 0: HTTP, 1: HTTPS (HTTP/1.1), 2: HTTPS with HTTP/2 offered, as the real site does. Each
// round searches new words on an empty cache, with no connection kept from an earlier round.
void BM_ReturnToLastThumbnailDrawn(benchmark::State& state)
{
    TBenchSite& bench = Bench();
    bench.UseOrigin(state.range(0) != 0, state.range(0) == 2);
    TForm1* form = OpenWindow();
    TSearchTrace total;
    for (auto _ : state) {
        state.PauseTiming();
        CloseAllConnections();
        bench.EmptyCache();
        const std::string words = TBenchSite::FreshWords("window" + std::to_string(state.range(0)) + "x");
        bench.Serve(words);
        bench.Site.ClearLog();
        state.ResumeTiming();
        TSearchTrace trace;
        if (!SearchAndWait(form, bench, words, trace)) {
            state.SkipWithError("the search did not finish");
            break;
        }
        total.Add(trace);
    }
    total.Report(state);
    DestroyWindows();
}

// A second search over HTTPS right after a first one: its time and the connections it opened.
void BM_SecondSearchOverHttps(benchmark::State& state)
{
    TBenchSite& bench = Bench();
    bench.UseOrigin(true);
    TForm1* form = OpenWindow();
    double connections = 0;
    TSearchTrace total;
    for (auto _ : state) {
        state.PauseTiming();
        CloseAllConnections();
        bench.EmptyCache();
        const std::string first = TBenchSite::FreshWords("first");
        const std::string second = TBenchSite::FreshWords("second");
        bench.Serve(first);
        bench.Serve(second);
        TSearchTrace trace;
        if (!SearchAndWait(form, bench, first, trace)) {
            state.SkipWithError("the first search did not finish");
            break;
        }
        bench.Site.ClearLog();
        state.ResumeTiming();
        if (!SearchAndWait(form, bench, second, trace)) {
            state.SkipWithError("the second search did not finish");
            break;
        }
        total.Add(trace);
        connections += bench.Site.ConnectionCount();
    }
    state.counters["new_connections"] = benchmark::Counter(connections, benchmark::Counter::kAvgIterations);
    total.Report(state);
    DestroyWindows();
}

// From one tab to another whose page of twenty results (and thumbnails) is in the cache.
void BM_TabSwitchToCachedPage(benchmark::State& state)
{
    TBenchSite& bench = Bench();
    bench.UseOrigin(false);
    TForm1* form = OpenWindow();
    TSearchTrace trace;
    const std::string one = TBenchSite::FreshWords("tabone"), two = TBenchSite::FreshWords("tabtwo");
    bench.Serve(one);
    bench.Serve(two);
    bool ready = SearchAndWait(form, bench, one, trace);
    form->NewTab(false, true);
    ready = ready && SearchAndWait(form, bench, two, trace);
    if (!ready)
        state.SkipWithError("the pages did not load");
    int tab = 0;
    for (auto _ : state) {
        form->tabs->SetTabIndex(tab);
        if (!AllThumbnailsDrawn(form))
            state.SkipWithError("thumbnails missing after the switch");
        tab = 1 - tab;
    }
    DestroyWindows();
}

// The program's start-up to its main window shown: a fresh process (this program, as the
// probe below) creates the application and the eleven windows and shows the main window; the
// time runs from starting the process to its word that the window is shown.
constexpr char StartUpProbe[] = "--start-up-probe";

int RunStartUpProbe(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CreateWindows();
    Windows().Form1->show();
    if (!QTest::qWaitForWindowExposed(Windows().Form1))
        return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    std::_Exit(0);   // the time to tear down is not start-up
}

void BM_StartUpToMainWindowShown(benchmark::State& state)
{
    TBenchSite& bench = Bench();   // its home directory holds the config
    for (auto _ : state) {
        bench.ForgetSession();
        QProcess probe;
        probe.setProgram(QCoreApplication::applicationFilePath());
        probe.setArguments({StartUpProbe});
        probe.start();
        const bool shown = probe.waitForReadyRead(10000) && probe.readLine().trimmed() == "shown";
        state.PauseTiming();
        probe.waitForFinished(10000);
        if (!shown)
            state.SkipWithError("the probe did not show its window");
        state.ResumeTiming();
    }
}

// The same within this process, where the application already exists: the eleven windows
// created and the main window shown.
void BM_WindowsCreatedAndShown(benchmark::State& state)
{
    Bench();
    for (auto _ : state) {
        Bench().ForgetSession();
        CreateWindows();
        TForm1* form = Windows().Form1;
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            state.SkipWithError("the main window was not shown");
        state.PauseTiming();
        DestroyWindows();
        state.ResumeTiming();
    }
}

void BM_RenderPageOfTwentyCachedResults(benchmark::State& state)
{
    TBenchSite& bench = Bench();
    bench.UseOrigin(false);
    TForm1* form = OpenWindow();
    const std::string words = TBenchSite::FreshWords("render");
    bench.Serve(words);
    TSearchTrace trace;
    if (!SearchAndWait(form, bench, words, trace))
        state.SkipWithError("the page did not load");
    for (auto _ : state)
        form->RenderPage();
    DestroyWindows();
}

} // namespace

BENCHMARK(BM_ScrapeWithTwentyThumbnailsParallel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ScrapeWithTwentyThumbnailsSerial)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// The window timings: one search per run, ten runs, the median reported.
BENCHMARK(BM_ReturnToLastThumbnailDrawn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->DisplayAggregatesOnly()->UseRealTime();
BENCHMARK(BM_SecondSearchOverHttps)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->DisplayAggregatesOnly()->UseRealTime();
BENCHMARK(BM_TabSwitchToCachedPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpToMainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->DisplayAggregatesOnly()->UseRealTime();
BENCHMARK(BM_WindowsCreatedAndShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->DisplayAggregatesOnly()->UseRealTime();
BENCHMARK(BM_RenderPageOfTwentyCachedResults)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], StartUpProbe) == 0)
        return RunStartUpProbe(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
