/*
 * Checks how pages and thumbnails are fetched when an outside program does the downloading, by
 * looking at what the fetcher returned, what the cache directory holds and which arguments the
 * program recorded. The tests reach the code through the published settings, which are shared by
 * the whole process, so a script has to be published before the fetch that should run it. They
 * rest on one contract: the program writes to a temporary name beside the cache file, and only a
 * zero exit with a non-empty file within the size cap replaces the cached copy. After any other
 * outcome an older copy is served with status 200, or, where there is none, the status is -5.
 */
#include "foundation/fetcher.h"

#include "foundation/wholefiles.h"
#include "foundation/httpclient.h"
#include "foundation/settings.h"
#include "foundation/filelines.h"
#include "support/testfiles.h"
#include "support/inbackground.h"
#include "support/waitfor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <thread>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Stand-in downloaders: shell scripts called like wget, "SCRIPT -O {TARGET} {URL}", that
// record their arguments one per line, one run after another, in SCRIPT.args.
class PageDownloader : public ::testing::Test {
protected:
    // Both paths end in a slash because file names are appended to them directly.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Base = Dir.path().toStdString() + "/";
        Cache = Base + "cache/";
        fs::create_directory(Cache);
    }
    // These globals outlive the fixture. Left alone, they would send the next test in the process
    // to a script in a directory that is deleted with this one.
    void TearDown() override
    {
        PublishSettings(TSettings{});
        UseExternalDownloader = false;
    }

    // Makes the script and publishes it as the EDL command over `cacheDir`.
    std::string UseScript(const std::string& behaviour, const std::string& cacheDir)
    {
        // A new name for each call gives each script its own .args file, so a test that makes
        // several never sees the arguments of an earlier one.
        const std::string script = Base + "downloader" + std::to_string(++Scripts);
        // printf repeats its format for each argument, which gives one line apiece. They are
        // written before the behaviour runs, so they are on record even when the script then
        // fails, hangs or kills itself.
        WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + script + ".args'\n" + behaviour + "\n");
        fs::permissions(script, fs::perms::owner_all);
        TSettings settings;
        settings.TMP = cacheDir;
        // The placeholders are filled in for each run, so the behaviour finds "-O" in $1, the file
        // to write in $2 and the URL in $3.
        settings.EDL = script + " -O {TARGET} {URL}";
        settings.UEDL = true;
        PublishSettings(settings);
        return script;
    }
    std::string UseScript(const std::string& behaviour) { return UseScript(behaviour, Cache); }

    // Gives an empty list when the script never ran, since there is no .args file then. Each run
    // adds three entries, so the size divided by three is the number of runs.
    static std::vector<std::string> RecordedArguments(const std::string& script)
    {
        return SplitFileLines(ReadWholeFile(script + ".args").Bytes);
    }

    QTemporaryDir Dir;
    std::string Base;
    std::string Cache;
    int Scripts = 0;
};

const std::string PageUrl = "https://www.youtube.com/results?q=cats";

} // namespace

// Crosses five ways for the program to end with three states of the cache, fifteen cases in all.
// The exit code and the file both count: an empty or missing file fails despite exit 0, and a
// partly written one fails because of exit 4.
TEST_F(PageDownloader, OnlyAWholeSuccessfulRunReplacesTheCacheFile)
{
    const struct {
        const char* what;
        std::string behaviour;
        bool succeeds;
    } scripts[] = {
        {"writes the page, exit 0", "printf 'fresh page' > \"$2\"", true},
        {"leaves an empty file, exit 4", ": > \"$2\"; exit 4", false},
        {"writes nothing, exit 0", "exit 0", false},
        {"writes part of the page, exit 4", "printf 'fresh p' > \"$2\"; exit 4", false},
        {"writes the page, then killed", "printf 'fresh page' > \"$2\"; kill -9 $$", false},
    };
    enum TOlder { NoOlderCopy, OlderCopyRefreshed, OlderCopyNotRefreshed };
    const std::string file = Cache + CacheFileName(PageUrl);
    for (const auto& script : scripts) {
        for (const TOlder older : {NoOlderCopy, OlderCopyRefreshed, OlderCopyNotRefreshed}) {
            SCOPED_TRACE(std::string(script.what) + ", older copy case " + std::to_string(older));
            // The cases share one cache file, so what the previous case left has to go first.
            fs::remove(file);
            if (older != NoOlderCopy)
                WriteFile(file, "old page");
            const std::string program = UseScript(script.behaviour);

            TFetcher fetcher;
            // A refresh is asked for even when there is no older copy; only the last case lets the
            // fetcher use what is cached.
            const TFetched fetched = fetcher.FetchPage(PageUrl, older != OlderCopyNotRefreshed);

            const std::vector<std::string> arguments = RecordedArguments(program);
            if (older == OlderCopyNotRefreshed) {
                EXPECT_TRUE(arguments.empty());   // served from the cache
                EXPECT_EQ(fetched.Status, 200);
                EXPECT_EQ(fetched.Body, "old page");
                // The script did not run, so the checks of its arguments and its result do not
                // apply.
                continue;
            }
            ASSERT_EQ(arguments.size(), 3u);
            EXPECT_EQ(arguments[0], "-O");
            // rfind from position 0 can match only at the start, so this is a prefix test: the
            // temporary file lies beside the cache file, under its name plus a suffix.
            EXPECT_EQ(arguments[1].rfind(file + ".tmp-", 0), 0u) << arguments[1];   // never the file itself
            EXPECT_EQ(arguments[2], PageUrl);

            // For "writes part of the page, exit 4", an older copy gives "old page" and status
            // 200, while no older copy gives an empty body, status -5 and no file.
            const std::string expected = script.succeeds ? "fresh page" : older != NoOlderCopy ? "old page" : "";
            EXPECT_EQ(fetched.Status, expected.empty() ? -5 : 200);
            EXPECT_EQ(fetched.Body, expected);
            EXPECT_EQ(FileContent(file), expected.empty() ? "<missing>" : expected);
            EXPECT_EQ(CacheEntries(Cache).size(), expected.empty() ? 0u : 1u);   // no temporaries left
        }
    }
}

TEST_F(PageDownloader, UnwritableCacheRunsNothing)
{
    WriteFile(Base + "plain", "x");   // a directory below a regular file cannot be made, even by root
    const std::string script = UseScript("printf 'fresh page' > \"$2\"", Base + "plain/cache/");
    TFetcher fetcher;
    const TFetched fetched = fetcher.FetchPage(PageUrl, false);
    EXPECT_EQ(fetched.Status, -5);
    EXPECT_TRUE(fetched.Body.empty());
    // Filled beforehand so that the check shows a failed fetch clearing the caller's string, not
    // merely leaving it untouched.
    std::string picture = "stale";
    fetcher.FetchThumbnail("vid", "https://i.ytimg.com/vi/vid/mqdefault.jpg", &picture, false);
    EXPECT_TRUE(picture.empty());
    // The script records its arguments first of all, so a missing record means that it was never
    // started.
    EXPECT_FALSE(fs::exists(script + ".args"));
}

// The URL holds blanks, both kinds of quote, a placeholder and an option. It arrives unchanged
// only if the command is split into arguments before the URL is put in, no shell reads it, and the
// placeholder inside it is not filled in again.
TEST_F(PageDownloader, UrlStaysOneArgument)
{
    const std::string script = UseScript("printf 'page' > \"$2\"");
    const std::string url = "https://www.youtube.com/results?q=a b'c\"d {TARGET} -O /etc/x";
    TFetcher fetcher;
    EXPECT_EQ(fetcher.FetchPage(url, false).Status, 200);
    const auto arguments = RecordedArguments(script);
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[2], url);
    EXPECT_EQ(FileContent(Cache + CacheFileName(url)), "page");
}

// Each command is tried without and then with an older copy, which gives -5 and then 200 with the
// old page. The last check also shows that a program that failed to start leaves no temporary file
// behind.
TEST_F(PageDownloader, CommandsThatCannotRunLeaveTheOldCopy)
{
    const std::string file = Cache + CacheFileName(PageUrl);
    const std::string commands[] = {
        Base + "no-such-program -O {TARGET} {URL}",
        Base + "no-blank-at-all",
        Cache + " -O {TARGET} {URL}",   // a directory
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        TSettings settings;
        settings.TMP = Cache;
        settings.EDL = command;
        settings.UEDL = true;
        PublishSettings(settings);
        TFetcher fetcher;
        fs::remove(file);
        EXPECT_EQ(fetcher.FetchPage(PageUrl, true).Status, -5);
        WriteFile(file, "old page");
        const TFetched refreshed = fetcher.FetchPage(PageUrl, true);
        EXPECT_EQ(refreshed.Status, 200);
        EXPECT_EQ(refreshed.Body, "old page");
        EXPECT_EQ(CacheEntries(Cache), std::set<std::string>{CacheFileName(PageUrl)});
    }
}

TEST_F(PageDownloader, StopKillsTheRunningProgramAtOnce)
{
    const std::string file = Cache + CacheFileName(PageUrl);
    WriteFile(file, "old page");
    // exec lets sleep take over the shell's process, so the program to be killed is the one that
    // was started and not a child of it.
    const std::string script = UseScript("printf 'half' > \"$2\"; exec sleep 60");
    TStopFlag stop;
    // The stop comes from another thread, as the user interface's would; the program runs on
    // this one (starting it on a helper thread would hide the thread sanitizer's view of it).
    TInBackground<std::chrono::steady_clock::time_point> stopper([&] {
        // The wait has an end, so a script that never starts fails the count of arguments below
        // instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // Three recorded arguments show that the program is running, so the stop interrupts a live
        // run and not one yet to begin.
        while (RecordedArguments(script).size() < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        const auto requested = std::chrono::steady_clock::now();
        stop.Request();
        return requested;
    });
    const bool completed = RunPageDownloader(CurrentSettings(), PageUrl, CacheFileName(PageUrl), &stop);
    const auto returned = std::chrono::steady_clock::now();
    // Get is called only once the thread is known to have finished; its result is the moment of
    // the stop, from which the delay is measured.
    ASSERT_TRUE(stopper.Finishes(10s));
    EXPECT_EQ(RecordedArguments(script).size(), 3u);
    EXPECT_LT(returned - stopper.Get(), 2s);
    EXPECT_FALSE(completed);
    EXPECT_EQ(FileContent(file), "old page");
    EXPECT_EQ(CacheEntries(Cache), std::set<std::string>{CacheFileName(PageUrl)});

    // Already stopped: nothing more is run.
    EXPECT_FALSE(RunPageDownloader(CurrentSettings(), PageUrl, CacheFileName(PageUrl), &stop));
    // Another run would have raised this to 6.
    EXPECT_EQ(RecordedArguments(script).size(), 3u);
}

TEST_F(PageDownloader, ThumbnailsRunTheDownloaderOnlyForHttpUrls)
{
    // The stand-in writes the URL it was given as the picture.
    const std::string script = UseScript("printf '%s' \"$3\" > \"$2\"");
    TFetcher fetcher;
    std::string picture;
    // Both the id and the URL come with HTML entities and are decoded before use: the program is
    // given "b=2" after a plain ampersand, and the picture is cached under "one&list=PL1".
    fetcher.FetchThumbnail("one&amp;list=PL1", "https://i.ytimg.com/vi/one/mq.jpg?a=1&amp;b=2", &picture, false);
    EXPECT_EQ(picture, "https://i.ytimg.com/vi/one/mq.jpg?a=1&b=2");
    EXPECT_EQ(ReadCachedThumbnail(Cache, "one&list=PL1"), picture);

    fetcher.QueueThumbnail("two", "http://i.ytimg.com/vi/two/mq.jpg", false);
    fetcher.QueueThumbnail("three", "https://i.ytimg.com/vi/three/mq.jpg", false);
    fetcher.QueueThumbnail("one&list=PL1", "https://i.ytimg.com/vi/one/mq.jpg", false);   // cached
    // Queued thumbnails are looked up in the cache only after this call, which waits for the queue
    // to finish.
    EXPECT_TRUE(fetcher.FinishThumbnails());
    EXPECT_EQ(ReadCachedThumbnail(Cache, "two"), "http://i.ytimg.com/vi/two/mq.jpg");
    EXPECT_EQ(ReadCachedThumbnail(Cache, "three"), "https://i.ytimg.com/vi/three/mq.jpg");
    // Three arguments each for "one", "two" and "three"; the queued request for the cached picture
    // added none.
    EXPECT_EQ(RecordedArguments(script).size(), 9u);   // three runs

    // The fourth entry looks harmless until its entity is decoded and it begins with "-O", so the
    // scheme has to be checked on the decoded text. Otherwise the program would receive it as an
    // option.
    const std::string hostile[] = {
        "file:///etc/passwd", "gopher://host/x", "-O/some/file", "&#45;O" + Base + "written",
        "ftp://host/x",
    };
    for (const std::string& url : hostile) {
        SCOPED_TRACE(url);
        // Refreshing rules out an answer from the cache, and the picture still holds the earlier
        // bytes in the first round, so an empty string means that the refusal cleared it.
        fetcher.FetchThumbnail("four", url, &picture, true);
        EXPECT_TRUE(picture.empty());
        fetcher.QueueThumbnail("five", url, true);
        EXPECT_TRUE(fetcher.FinishThumbnails());
        EXPECT_EQ(fetcher.FetchPage(url, true).Status, -5);
    }
    EXPECT_EQ(RecordedArguments(script).size(), 9u);   // nothing more was run
    EXPECT_FALSE(fs::exists(Base + "written"));
    EXPECT_TRUE(ReadCachedThumbnail(Cache, "four").empty());
}

// The cap itself is still allowed and one byte more is not. A file that is too large counts as a
// failed run, even with exit 0, so the older copy stays and is served.
TEST_F(PageDownloader, AFileBeyondTheBodyCapIsNeitherKeptNorWaitedFor)
{
    const size_t cap = THttpClient::MaxBodyBytes;
    // truncate makes sparse files: no disk space is taken.
    const struct {
        const char* what;
        std::string behaviour;
        bool kept;
    } scripts[] = {
        {"exactly the cap", "truncate -s " + std::to_string(cap) + " \"$2\"", true},
        {"one byte more", "truncate -s " + std::to_string(cap + 1) + " \"$2\"", false},
        {"past the cap and still running", "truncate -s " + std::to_string(cap + 1) + " \"$2\"; exec sleep 60", false},
    };
    const std::string file = Cache + CacheFileName(PageUrl);
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.what);
        // Written again each round because the first script replaces it with a page of the full
        // cap's size.
        WriteFile(file, "old page");
        UseScript(script.behaviour);
        TFetcher fetcher;
        const auto start = std::chrono::steady_clock::now();
        const TFetched fetched = fetcher.FetchPage(PageUrl, true);
        // Far below the 60 seconds the last script would sleep, so the program has to be ended
        // once its file passes the cap, not waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_EQ(fetched.Status, 200);
        EXPECT_EQ(fetched.Body.size(), script.kept ? cap : std::string("old page").size());
        EXPECT_EQ(fs::file_size(file), script.kept ? cap : std::string("old page").size());
        EXPECT_EQ(CacheEntries(Cache).size(), 1u);   // no temporaries left
    }
}
