// The browser's own timings against the local stand-in site with 50 ms added to every answer:
// from Return in the search box to the caption and the last of twenty thumbnails drawn (over
// HTTP and HTTPS, with a trace of where the time went), each beside headless Chromium loading
// the same page in the same run; a second search right after the first (its time and the
// connections it opened), a tab switch to a cached page, the start-up to the first window on
// a real X server beside a bare Qt window with the same toolbar row, the scrape of a page with
// its twenty thumbnails (parallel, and serial for comparison), and RenderPage of a cached page
// of twenty results. The figures with a bound are checked at the end: the program exits with
// status 1 when one misses it.

#include "app/tform1.h"
#include "childprocess.h"
#include "firstwindow.h"
#include "headlesschromium.h"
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

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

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

    // A search page of twenty results, each with its own thumbnail. The stand-in writes a
    // thumbnail as the site once did, in data-thumb beside a placeholder src that the site's
    // script replaced; here it is the <img>'s own src, which the program reads as well, so that
    // a browser loads the very pictures the program does.
    std::string Serve(const std::string& words)
    {
        const auto results = NumberedResults(words, 20, Origin());
        std::string page = SearchResultsPage(words, results);
        const std::string placeholder = "src=\"/yts/img/pixel-vfl3z5WfW.gif\" data-thumb=";
        for (size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at))
            page.replace(at, placeholder.size(), "src=");
        Site.Serve("/results?q=" + words, 200, page);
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

// The samples of the figures checked at the end, in milliseconds, by name.
std::map<std::string, std::vector<double>>& Samples()
{
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

// One headless Chromium per kind of origin, kept for the whole run (started on first use).
THeadlessChromium& Chromium(bool tls)
{
    static std::map<bool, std::unique_ptr<THeadlessChromium>> browsers;
    std::unique_ptr<THeadlessChromium>& browser = browsers[tls];
    if (!browser)
        browser = std::make_unique<THeadlessChromium>(tls);
    return *browser;
}

TVirtualScreen& Screen()
{
    static TVirtualScreen screen;
    return screen;
}

// Runs the event loop until `done` holds, looking whenever the loop is idle, so that the
// window does its work the moment its events come, as in the program's own loop, and the end
// is seen as it happens (QTest::qWaitFor handles events in rounds 10 ms apart, which would add
// up to 10 ms to every figure).
template <typename Condition>
bool RunUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(0);   // runs once the events that are there have been handled
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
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
    const bool done = RunUntil([&] {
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

// Headless Chromium loading a page like the window's (new words, the same twenty results and
// thumbnails, the same site and delay), from the navigation's start to the load event of the
// last <img> (its last byte, received a few milliseconds before, is reported beside); a fresh
// browser context each time, so nothing is cached and no connection kept.
// Skips the benchmark when it could not.
std::optional<THeadlessChromium::TPageTimes> ChromiumLoads(benchmark::State& state, TBenchSite& bench,
                                                           const std::string& variant)
{
    THeadlessChromium& chromium = Chromium(bench.Tls);
    const std::string words = TBenchSite::FreshWords("chromium" + variant + "x");
    const std::string url = bench.Serve(words);
    const THeadlessChromium::TPageTimes times = chromium.LoadPage(url);
    if (!times.Failure.empty() || times.ImagesLoaded != 20 || times.ImagesFetched != 20
        || times.ImageLoadEvents != 20) {
        const std::string failure = times.Failure.empty() ? "the page did not load its twenty pictures" : times.Failure;
        state.SkipWithError(("headless Chromium: " + failure).c_str());
        return std::nullopt;
    }
    return times;
}

// Arg 0: HTTP, 1: HTTPS (HTTP/1.1), 2: HTTPS with HTTP/2 offered, as the real site does. Each
// round searches new words on an empty cache, with no connection kept from an earlier round,
// and headless Chromium loads a like page in the same round (before the search in every other
// round, so that a drift of the machine's load falls on both).
void BM_ReturnToLastThumbnailDrawn(benchmark::State& state)
{
    TBenchSite& bench = Bench();
    bench.UseOrigin(state.range(0) != 0, state.range(0) == 2);
    const std::string variant = std::to_string(state.range(0));
    Samples()["return/" + variant];   // from here on, the figure is due
    Samples()["chromium/" + variant];
    static std::map<std::string, int> rounds;
    const bool chromiumFirst = rounds[variant]++ % 2 == 1;
    std::optional<THeadlessChromium::TPageTimes> chromium;
    if (chromiumFirst && !(chromium = ChromiumLoads(state, bench, variant)))
        return;
    TForm1* form = OpenWindow();
    TSearchTrace total;
    for (auto _ : state) {
        state.PauseTiming();
        CloseAllConnections();
        bench.EmptyCache();
        const std::string words = TBenchSite::FreshWords("window" + variant + "x");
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
    if (!chromiumFirst && !(chromium = ChromiumLoads(state, bench, variant)))
        return;
    state.counters["chromium"] = chromium->LastImageLoadEvent;
    state.counters["chromium_page_answered"] = chromium->PageReceived;
    state.counters["chromium_thumb_first_asked"] = chromium->FirstImageAsked;
    state.counters["chromium_thumb_last_received"] = chromium->LastImageLoaded;
    Samples()["return/" + variant].push_back(total.AllDrawn);
    Samples()["chromium/" + variant].push_back(chromium->LastImageLoadEvent);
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
        Samples()["second/connections"].push_back(bench.Site.ConnectionCount());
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
        const TClock::time_point start = TClock::now();
        form->tabs->SetTabIndex(tab);
        Samples()["tabswitch"].push_back(Milliseconds(TClock::now() - start));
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
        const TClock::time_point start = TClock::now();
        probe.start();
        const bool shown = probe.waitForReadyRead(10000) && probe.readLine().trimmed() == "shown";
        Samples()["probe"].push_back(Milliseconds(TClock::now() - start));
        state.PauseTiming();
        probe.waitForFinished(10000);
        if (!shown)
            state.SkipWithError("the probe did not show its window");
        state.ResumeTiming();
    }
}

// The program itself (build/src/qubo) and the bare window (a QWidget with the same toolbar
// row, bench/barewindow.cpp), each started as a fresh process on an X server of the bench's
// own, until its first window is mapped and drawn (its toolbar row read back from the server).
// Both are started in every round, in turns, so that the machine's load falls on both alike.
void BM_StartUpBesideBareWindow(benchmark::State& state)
{
    TBenchSite& bench = Bench();   // its home directory holds the config
    Samples()["startup/qubo"];   // from here on, the figure is due
    Samples()["startup/bare"];
    TVirtualScreen& screen = Screen();
    if (!screen.Failure().empty()) {
        state.SkipWithError(screen.Failure().c_str());
        return;
    }
    constexpr int ToolbarRow = 12;
    const auto start = [&](const char* program) {
        bench.ForgetSession();
        return screen.TimeFirstWindow(program, {}, ToolbarRow);
    };
    static bool warmedUp = false;   // the first start of each reads its libraries from disk
    if (!warmedUp) {
        start(QUBO_BENCH_PROGRAM);
        start(QUBO_BENCH_BARE_WINDOW);
        warmedUp = true;
    }
    static int rounds = 0;
    const bool bareFirst = rounds++ % 2 == 0;
    TVirtualScreen::TFirstWindow qubo, bare;
    for (auto _ : state) {
        if (bareFirst)
            bare = start(QUBO_BENCH_BARE_WINDOW);
        qubo = start(QUBO_BENCH_PROGRAM);
        if (!bareFirst)
            bare = start(QUBO_BENCH_BARE_WINDOW);
        for (const auto* run : {&qubo, &bare})
            if (!run->Failure.empty()) {
                state.SkipWithError(run->Failure.c_str());
                return;
            }
        state.SetIterationTime(qubo.Drawn / 1000);
    }
    state.counters["mapped"] = qubo.Mapped;
    state.counters["bare_mapped"] = bare.Mapped;
    state.counters["bare_drawn"] = bare.Drawn;
    Samples()["startup/qubo"].push_back(qubo.Drawn);
    Samples()["startup/bare"].push_back(bare.Drawn);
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints each figure with a bound (the median of its samples; against its anchor measured in
// the same run where it has one) and returns false when one misses its bound or could not be
// measured (no Chromium, no X server). A figure whose benchmark did not run (a filter) is
// left out.
bool FiguresWithinBounds()
{
    struct TBound {
        const char* Figure;
        const char* Sample;
        const char* Anchor;   // nullptr: the bound is on the figure itself
        double Most;
    };
    const TBound bounds[] = {
        {"Return to twentieth thumbnail, HTTP, against headless Chromium", "return/0", "chromium/0", 0.8},
        {"Return to twentieth thumbnail, HTTPS (HTTP/1.1), against headless Chromium", "return/1", "chromium/1", 0.8},
        {"Return to twentieth thumbnail, HTTPS (HTTP/2 offered), against headless Chromium", "return/2", "chromium/2",
         0.8},
        {"Start-up to the first window drawn, against the bare window", "startup/qubo", "startup/bare", 1.2},
        {"Return to twentieth thumbnail, HTTP (ms)", "return/0", nullptr, 250},
        {"Second search over HTTPS: new connections", "second/connections", nullptr, 0},
        {"Tab switch to a cached page (ms)", "tabswitch", nullptr, 30},
        {"Start-up to the main window shown, probe (ms)", "probe", nullptr, 150},
    };
    bool within = true;
    std::printf("\n%-82s %9s %9s %7s %6s\n", "figure (medians)", "measured", "anchor", "ratio", "bound");
    for (const TBound& bound : bounds) {
        const auto sample = Samples().find(bound.Sample);
        const auto anchor = bound.Anchor ? Samples().find(bound.Anchor) : Samples().end();
        if (sample == Samples().end() || (bound.Anchor && anchor == Samples().end()))
            continue;
        if (sample->second.empty() || (bound.Anchor && anchor->second.empty())) {
            std::printf("%-82s %9s %9s %7s %6.2f NOT MEASURED\n", bound.Figure, "-", "-", "-", bound.Most);
            within = false;
            continue;
        }
        const double measured = Median(sample->second);
        bool ok = false;
        if (bound.Anchor) {
            const double reference = Median(anchor->second);
            const double ratio = measured / reference;
            ok = ratio <= bound.Most;
            std::printf("%-82s %9.1f %9.1f %7.2f %6.2f %s\n", bound.Figure, measured, reference, ratio, bound.Most,
                        ok ? "" : "MISSED");
        } else {
            ok = measured <= bound.Most;
            std::printf("%-82s %9.1f %9s %7s %6.0f %s\n", bound.Figure, measured, "", "", bound.Most, ok ? "" : "MISSED");
        }
        within = within && ok;
    }
    return within;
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
BENCHMARK(BM_StartUpBesideBareWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->DisplayAggregatesOnly()->UseManualTime();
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
    return FiguresWithinBounds() ? 0 : 1;
}
