// Throughput of the two scrapers on every real page of both layouts (today's are read from
// their page data), and on two synthetic pages of markers that never close, which must run
// at the same order of speed.
//   build/bench/qubo-bench-scrape [--benchmark_filter=watch]

#include "foundation/fetcher.h"
#include "foundation/records.h"
#include "foundation/wholefiles.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Answers the scraper's fetches from memory, so no network time enters the figures; thumbnails are
// accepted and dropped.
class TBenchPage final : public TFetchSource {
public:
    explicit TBenchPage(const std::string& body) : Body(body) {}
    TFetched FetchPage(const std::string&, bool) override { return {200, Body, {}}; }
    void QueueThumbnail(const std::string&, const std::string&, bool) override {}
    bool FinishThumbnails() override { return true; }

private:
    // A reference, not a copy: the body must outlive the source.
    const std::string& Body;
};

void ScrapeLoop(benchmark::State& state, const std::string& body, bool watch)
{
    TBenchPage source(body);
    const TLoadInput input{watch ? "code&list=RD" : "https://www.youtube.com/results?q=github", false, false};
    // The scrapers ask this whether to give up; a constant no lets them run to their own end.
    const auto neverStop = [] { return false; };
    for (auto _ : state) {
        // A fresh page for each round, so results do not pile up from one to the next.
        TTabPage page;
        page.NavPos = -1;
        const TScrapeOutcome outcome =
            watch ? ScrapeWatchPage(page, input, source, neverStop) : ScrapeSearchPage(page, input, source, neverStop);
        // Keeps the compiler from dropping work whose result nobody reads.
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(page.ItemCount);
    }
    // Total bytes over all rounds, from which the library works out bytes per second: 10 rounds of
    // a 4 MB page count as 40 MB.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

// Adds whole pieces, so the result may run slightly over: 9-byte pieces for 4194304 bytes give
// 466034 of them, 4194306 bytes. An empty piece would never end the loop.
std::string Repeated(const std::string& piece, size_t bytes)
{
    std::string out;
    while (out.size() < bytes)
        out += piece;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Registered benchmarks keep a reference to their page, so the pages live here.
    static std::vector<std::pair<std::string, std::string>> pages;
    for (const char* dir : {QUBO_REALPAGES_DIR, QUBO_MODERNPAGES_DIR}) {
        std::vector<std::filesystem::path> paths;
        if (std::filesystem::is_directory(dir))
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                if (entry.path().extension() == ".html" || entry.path().extension() == ".json")
                    paths.push_back(entry.path());
        // Directory iteration has no set order; sorting keeps the benchmarks in the same order
        // from run to run.
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths)
            pages.emplace_back(path.filename().string(), ReadWholeFile(path.string()).Bytes);
    }
    pages.emplace_back("synthetic-watch-badges-4MB",
                       "<span id=\"eow-title\">t</span>" + Repeated("<li class=\"yt-badge-item\">x</li>", 4 << 20));
    pages.emplace_back("synthetic-search-nested-li-4MB",
                       "<ol class=\"item-section\"><li>" + Repeated("<li></li>", 4 << 20) + "</li></ol>");
    // Page data whose string never closes, crowded with escaped quotes and braces.
    pages.emplace_back("synthetic-search-pagedata-escapes-4MB",
                       "var ytInitialData = {\"a\":\"" + Repeated("\\\\\\\"{}", 4 << 20));
    // Shrinking may move the strings, so it must come before the loop below takes references to
    // them; nothing may be added afterwards.
    pages.shrink_to_fit();

    for (const auto& [name, body] : pages) {
        // The name alone picks the scraper: "synthetic-watch-badges-4MB" goes to the watch
        // scraper, and names with neither prefix go to the search one.
        const bool watch = name.starts_with("watch") || name.starts_with("synthetic-watch");
        benchmark::RegisterBenchmark(((watch ? "watch/" : "search/") + name).c_str(),
                                     [&body = body, watch](benchmark::State& state) { ScrapeLoop(state, body, watch); })
            ->Unit(benchmark::kMicrosecond);
    }
    // Takes the library's own flags out of argv, so what is left over is unknown and ends the
    // program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
