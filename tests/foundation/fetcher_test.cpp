/*
 * Drives the page and thumbnail fetcher end to end: requests go to a local server that belongs to
 * the fixture, answers are cached in a temporary directory, and the checks compare what the caller
 * got, what the server logged and which files are left. A test first tells the server what to
 * answer, then fetches, then reads the log. The cache directory, the downloader switch and the
 * trusted certificate are state outside the fixture, so it sets them before a test and resets them
 * after. A second fetcher on the same directory plays a restarted program. The tests of stopping
 * run the fetch in the background and ask for the stop only once the transfer is known to have got
 * far enough. The first three tests need no server, as they check only names and addresses.
 */
#include "foundation/fetcher.h"

#include "foundation/wholefiles.h"
#include "foundation/httpclient.h"
#include "foundation/settings.h"
#include "foundation/textroutines.h"
#include "localsite/localsite.h"
#include "localsite/sitepages.h"
#include "support/lookupstandin.h"
#include "support/silentpeers.h"
#include "support/testfiles.h"
#include "support/inbackground.h"
#include "support/waitfor.h"

#include <QTemporaryDir>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <thread>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fields not set here keep the defaults of TSiteAnswer, so a caller adds headers, an encoding or a
// stall to the returned value before serving it. A delay keeps requests open long enough to
// overlap; neverAnswer leaves the client waiting until something else ends the transfer.
TSiteAnswer Answer(int status, const std::string& body, std::chrono::milliseconds delay = {},
                   bool neverAnswer = false)
{
    TSiteAnswer answer;
    answer.Status = status;
    answer.Body = body;
    answer.Delay = delay;
    answer.NeverAnswer = neverAnswer;
    return answer;
}

// A local port that refuses connections: bound, so nobody else takes it, but not listening.
class TRefusingPort {
public:
    TRefusingPort()
    {
        Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port asked for is 0 and the kernel picks a free one; getsockname then
        // writes the chosen port back into the same structure. If a step fails, the steps after it
        // are skipped and Port stays 0.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (Fd >= 0 && ::bind(Fd, reinterpret_cast<sockaddr*>(&address), length) == 0
            && ::getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            Port = ntohs(address.sin_port);
    }
    // The port is reserved only while the socket is open, so the object must outlive every fetch
    // that is meant to be refused.
    ~TRefusingPort()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    // A copy would close the same descriptor a second time.
    TRefusingPort(const TRefusingPort&) = delete;
    TRefusingPort& operator=(const TRefusingPort&) = delete;

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(Port); }

private:
    int Fd = -1;
    int Port = 0;
};

// GoogleTest makes a new fixture object for each test, so each one has its own server, request log
// and empty cache.
class FetcherOnLocalSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The slash at the end is needed: file names are appended to this string as they are, here
        // and in the tests.
        Cache = Dir.path().toStdString() + "/cache/";
        fs::create_directory(Cache);
        UseCacheDir(Cache);
        // Set here and again in TearDown, so a test starts with it off whatever ran before.
        UseExternalDownloader = false;
        // The system's certificate store does not know the local server, so without this an HTTPS
        // fetch ends as a transfer failure.
        TrustCertificateFileForTests(Site.CertificateFile());
    }
    // This runs even when the assertion in SetUp has failed, so it relies on nothing that SetUp
    // made.
    void TearDown() override
    {
        PublishSettings(TSettings{});
        UseExternalDownloader = false;
        TrustCertificateFileForTests({});
    }

    // Publishes a whole new set of settings in which only TMP differs from the defaults; other
    // values published earlier are lost. A test may call it again to move the cache.
    static void UseCacheDir(const std::string& dir)
    {
        TSettings settings;
        settings.TMP = dir;
        PublishSettings(settings);
    }
    // Lets the last request hang for a while, so that libcurl's own early timers (connection
    // set-up) have all run out and only the stop request can end the wait.
    void WaitUntilIdleFor(std::chrono::milliseconds idle)
    {
        // At least one request must have been logged already. A failed assertion in this helper
        // leaves only the helper, not the test that called it.
        const auto requests = Site.Requests();
        ASSERT_FALSE(requests.empty());
        const auto since = requests.back().Received;
        // The time runs from when the server received the request, so time that has passed already
        // counts. The second argument bounds the wait: for an idle time of 1s it gives up after
        // 2s.
        WaitFor([&] { return std::chrono::steady_clock::now() - since > idle; }, idle + 1s);
    }
    std::string Url(const std::string& target) const { return Site.HttpOrigin() + target; }
    // The name comes from the whole address, origin and port included, so pass the result of Url()
    // and not the bare target.
    std::string PageFile(const std::string& url) const { return Cache + CacheFileName(url); }

    TLocalSite Site;
    QTemporaryDir Dir;
    std::string Cache;
};

} // namespace

// A page cached earlier is found again only if its address still gives the same name, so the names
// are pinned as literals and not worked out a second way. The explicit length of 42 carries the
// third text past its NUL to the final x.
TEST(CacheFileName, IsTheLowerCaseHexMd5OfTheUrlAsPassed)
{
    EXPECT_EQ(CacheFileName(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CacheFileName("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // The bytes as they are (UTF-8, a NUL): the names that earlier caches hold (md5sum).
    EXPECT_EQ(CacheFileName(std::string("https://www.youtube.com/results?q=caf\xC3\xA9 \0x", 42)),
              "8312e5cb76905fc0f185482a11acddf1");
    // The address is hashed without being tidied first: one slash more at the end makes it another
    // page.
    EXPECT_NE(CacheFileName("https://x/results?q=a"), CacheFileName("https://x/results?q=a/"));
    // The length has to be given, because a string built from the literal alone would end at the
    // NUL and be just "a". The name is 32 characters for any input: 16 bytes, two hex digits each.
    EXPECT_EQ(CacheFileName(std::string("a\0b", 3)).size(), 32u);
    EXPECT_NE(CacheFileName(std::string("a\0b", 3)), CacheFileName("a"));
}

// The code has its HTML entities decoded first, then what could leave the directory or clash is
// escaped. The percent sign is escaped too, which keeps names apart: "a/b" becomes "a%2Fb", while
// the code "a%2Fb" becomes "a%252Fb". A code of 32 lower-case hex digits looks like a page's file
// name, so its first character is escaped; in capitals it cannot be one and stays as it is.
TEST(ThumbnailFileName, StaysInsideTheCacheAndNeverSharesAName)
{
    const struct {
        std::string code, name;
    } rows[] = {
        {"dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"abc&amp;list=PL123&amp;index=2", "abc&list=PL123&index=2"},
        {"abc&list=PL123", "abc&list=PL123"},
        {"a/b", "a%2Fb"},
        {"&#47;etc&#47;passwd", "%2Fetc%2Fpasswd"},
        {"../../escape", "..%2F..%2Fescape"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"&#46;&#46;", "%2E%2E"},
        {"...", "..."},
        {"%2E", "%252E"},
        {"%2E%2E", "%252E%252E"},
        {"a%2Fb", "a%252Fb"},
        {std::string("nul\0byte", 8), "nul%00byte"},
        {"nul&#0;byte", "nul%00byte"},
        {"nul%00byte", "nul%2500byte"},
        // Never the name of the directory check's file or of a cached page.
        {".test", "%2Etest"},
        {"0123456789abcdef0123456789abcdef", "%30123456789abcdef0123456789abcdef"},
        {"0123456789ABCDEF0123456789ABCDEF", "0123456789ABCDEF0123456789ABCDEF"},
    };
    std::set<std::string> decodedCodes, names;
    for (const auto& row : rows) {
        const std::string name = ThumbnailFileName(row.code);
        EXPECT_EQ(name, row.name) << row.code;
        EXPECT_EQ(name.find('/'), std::string::npos) << row.code;
        EXPECT_EQ(name.find('\0'), std::string::npos) << row.code;
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        // Different codes (after decoding) give different names.
        if (decodedCodes.insert(DecodeEntities(row.code)).second) {
            // Reached only for a decoded code not seen in an earlier row, so its name must be new
            // as well. "&#46;&#46;" decodes to ".." again, is skipped here, and rightly shares
            // that row's name.
            EXPECT_TRUE(names.insert(name).second) << row.code;
        }
    }
}

// The scheme is matched without regard to case, both slashes are required, and nothing is trimmed:
// one space in front is enough to be turned down. An address that begins with a dash could be read
// as an option if it were put on a command line.
TEST(IsFetchableURL, OnlyHttpAndHttps)
{
    const struct {
        std::string url;
        bool fetchable;
    } rows[] = {
        {"https://i.ytimg.com/vi/x/default.jpg", true}, {"http://127.0.0.1:8080/x", true},
        {"HTTPS://host/x", true},                       {"file:///etc/passwd", false},
        {"gopher://host/x", false},                     {"-O/some/file", false},
        {"ftp://host/x", false},                        {"//host/x", false},
        {"https:/host", false},                         {"", false},
        {" https://host/x", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsFetchableURL(row.url), row.fetchable) << row.url;
}

TEST_F(FetcherOnLocalSite, SecondFetchComesFromTheCacheFileAndRefreshOverwritesIt)
{
    const std::string url = Url("/results?q=cats");
    Site.Serve("/results?q=cats", 200, "<html>cats</html>");
    {
        // This fetcher is gone before the next one is made, so the second answer cannot come from
        // its memory.
        TFetcher fetcher;
        const TFetched first = fetcher.FetchPage(url, false);
        EXPECT_EQ(first.Status, 200);
        EXPECT_EQ(first.Body, "<html>cats</html>");
    }
    EXPECT_EQ(FileContent(PageFile(url)), "<html>cats</html>");

    // The server now has other content, so the old text in the next answer can only have come from
    // the cache file.
    Site.Serve("/results?q=cats", 200, "<html>more cats</html>");
    TFetcher later;   // as after a restart: only the file remembers
    const TFetched cached = later.FetchPage(url, false);
    EXPECT_EQ(cached.Status, 200);
    EXPECT_EQ(cached.Body, "<html>cats</html>");
    EXPECT_EQ(Site.RequestCount("/results?q=cats"), 1);

    // The last argument asks for a refresh: the cached file is passed over and then overwritten by
    // the new answer.
    const TFetched refreshed = later.FetchPage(url, true);
    EXPECT_EQ(refreshed.Status, 200);
    EXPECT_EQ(refreshed.Body, "<html>more cats</html>");
    EXPECT_EQ(Site.RequestCount("/results?q=cats"), 2);
    EXPECT_EQ(FileContent(PageFile(url)), "<html>more cats</html>");
    EXPECT_EQ(CacheEntries(Cache), std::set<std::string>{CacheFileName(url)});   // no temporaries left
}

TEST_F(FetcherOnLocalSite, PagesCarryTheConsentCookieThatRefusesTrackingAndThumbnailsNothingOfOurs)
{
    Site.Serve("/watch?v=abc", 200, "page");
    Site.Serve("/thumb.jpg", 200, "picture");
    Site.ServePost("/api", DelayedAnswer("{}", std::chrono::milliseconds(0)));
    TFetcher fetcher;
    ASSERT_EQ(fetcher.FetchPage(Url("/watch?v=abc"), false).Status, 200);
    ASSERT_EQ(fetcher.FetchPosted(Url("/batch"), {Url("/api"), "{\"a\":1}"}, false).Status, 200);
    fetcher.FetchThumbnail("abc", Url("/thumb.jpg"), nullptr, false);
    // Each of the three calls returns when its transfer is done, so the log holds them in call
    // order and can be read by position.
    const auto requests = Site.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Whole sets of header names are compared, so a header that the client adds on its own, a user
    // agent for instance, fails the test just as a missing one does.
    const auto names = [](const TSiteRequest& request) {
        std::set<std::string> found;
        for (const auto& [name, value] : request.Headers)
            found.insert(name);
        return found;
    };
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[0].Target, "/watch?v=abc");
    EXPECT_EQ(names(requests[0]), (std::set<std::string>{"accept", "accept-encoding", "cookie", "host"}));
    EXPECT_EQ(requests[0].Headers.at("cookie"), "SOCS=CAE=");
    EXPECT_EQ(requests[1].Method, "POST");
    EXPECT_EQ(requests[1].Body, "{\"a\":1}");
    EXPECT_EQ(requests[1].Headers.at("content-type"), "application/json");
    EXPECT_EQ(requests[1].Headers.at("cookie"), "SOCS=CAE=");
    EXPECT_EQ(names(requests[2]), (std::set<std::string>{"accept", "accept-encoding", "host"}));
}

TEST_F(FetcherOnLocalSite, APostedAnswerIsKeptUnderItsKeyAndAForgottenPageIsAskedForAgain)
{
    Site.ServePost("/api", Answer(200, "batch"));
    // The key only names the cache file. It looks like a page's address but is not requested; the
    // request goes to the address inside the TPostRequest.
    const std::string key = Url("/results?continuation=T");
    const TPostRequest request{Url("/api"), "{}"};
    {
        TFetcher fetcher;
        EXPECT_EQ(fetcher.FetchPosted(key, request, false).Body, "batch");
    }
    EXPECT_EQ(FileContent(PageFile(key)), "batch");
    TFetcher later;   // as after a restart: from the cache, no request
    const TFetched cached = later.FetchPosted(key, request, false);
    EXPECT_EQ(cached.Status, 200);
    EXPECT_EQ(cached.Body, "batch");
    EXPECT_EQ(Site.RequestCount("/api"), 1);
    EXPECT_EQ(later.FetchPosted(key, request, true).Status, 200);
    EXPECT_EQ(Site.RequestCount("/api"), 2);

    // Forgetting drops that page alone.
    Site.Serve("/other", 200, "other");
    // Puts a second page in the cache, so that there is something for ForgetPage to leave alone.
    ASSERT_EQ(later.FetchPage(Url("/other"), false).Status, 200);
    later.ForgetPage(key);
    EXPECT_FALSE(fs::exists(PageFile(key)));
    EXPECT_TRUE(fs::exists(PageFile(Url("/other"))));
    // Forgetting a page that has no file must pass without an error.
    later.ForgetPage(Url("/never-fetched"));
    // No refresh is asked for, yet a third request goes out, because the file that would have
    // answered is gone.
    EXPECT_EQ(later.FetchPosted(key, request, false).Status, 200);
    EXPECT_EQ(Site.RequestCount("/api"), 3);

    // A redirect is not followed; where it pointed is told.
    TSiteAnswer moved = Answer(302, "");
    // The target lies outside the local server. The fetch must hand back the 302 with this address
    // in Location, an answer that is not cached either.
    moved.Headers = {{"Location", "https://consent.youtube.com/m?continue=x"}};
    Site.Serve("/moved", moved);
    const TFetched redirected = later.FetchPage(Url("/moved"), false);
    EXPECT_EQ(redirected.Status, 302);
    EXPECT_EQ(redirected.Location, "https://consent.youtube.com/m?continue=x");
    EXPECT_FALSE(fs::exists(PageFile(Url("/moved"))));
}

// The 404 is the fetcher's own answer, given before the cache or the network is touched.
TEST_F(FetcherOnLocalSite, EmptyUrlIsNotFoundWithoutARequest)
{
    TFetcher fetcher;
    const TFetched fetched = fetcher.FetchPage("", false);
    EXPECT_EQ(fetched.Status, 404);
    EXPECT_TRUE(fetched.Body.empty());
    EXPECT_TRUE(Site.Requests().empty());
    EXPECT_FALSE(fs::exists(Cache + ".test"));   // not even the cache check ran
    EXPECT_TRUE(CacheEntries(Cache).empty());
}

TEST_F(FetcherOnLocalSite, ErrorStatusesPassThroughAndCacheNothing)
{
    // 204 is in the list although it counts as a success in HTTP: only a 200 gives a page a body
    // and a cache file.
    for (const int status : {404, 500, 301, 204}) {
        SCOPED_TRACE(status);
        const std::string target = "/status" + std::to_string(status);
        TSiteAnswer answer = Answer(status, "error page");
        // Sent with each status, so a client that followed it would show up in the count for
        // /elsewhere at the end.
        answer.Headers.emplace_back("Location", Url("/elsewhere"));
        Site.Serve(target, answer);
        TFetcher fetcher;
        const TFetched fresh = fetcher.FetchPage(Url(target), false);
        EXPECT_EQ(fresh.Status, status);
        EXPECT_TRUE(fresh.Body.empty());
        EXPECT_FALSE(fs::exists(PageFile(Url(target))));

        // A failed refresh delivers nothing and keeps the good copy.
        WriteFile(PageFile(Url(target)), "good copy");
        const TFetched refreshed = fetcher.FetchPage(Url(target), true);
        EXPECT_EQ(refreshed.Status, status);
        EXPECT_TRUE(refreshed.Body.empty());
        EXPECT_EQ(FileContent(PageFile(Url(target))), "good copy");
    }
    EXPECT_EQ(Site.RequestCount("/elsewhere"), 0);   // redirects are not followed
}

// Each row fails before an HTTP answer can be had, and each for another reason. The caller must be
// able to tell such a failure from an HTTP status, so its code lies at or below
// TransferFailureBase.
TEST_F(FetcherOnLocalSite, TransferFailuresAreNeither200NorMinus5AndKeepTheOldCopy)
{
    const TRefusingPort Refusing;
    const struct {
        const char* what;
        std::string url;
    } rows[] = {
        {"connection refused", Refusing.Origin() + "/x"},
        {"certificate not for this host", "https://localhost:" + std::to_string(Site.HttpsPort()) + "/x"},
        {"plain HTTP to the TLS port", "http://127.0.0.1:" + std::to_string(Site.HttpsPort()) + "/x"},
        {"scheme not spoken", "ftp://127.0.0.1:" + std::to_string(Site.HttpPort()) + "/x"},
    };
    // Any request that did get through would be answered with 200, so a row cannot fail merely
    // because its target is unknown to the server.
    Site.ServeDefault(Answer(200, "served"));
    TFetcher fetcher;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(PageFile(row.url), "good copy");
        // Without the refresh the copy just written would be the answer and no transfer would be
        // tried.
        const TFetched fetched = fetcher.FetchPage(row.url, true);
        EXPECT_NE(fetched.Status, 200);
        EXPECT_NE(fetched.Status, -5);
        EXPECT_LE(fetched.Status, TransferFailureBase);
        EXPECT_TRUE(fetched.Body.empty());
        EXPECT_EQ(FileContent(PageFile(row.url)), "good copy");
    }
}

TEST_F(FetcherOnLocalSite, HttpsChecksTheCertificate)
{
    Site.Serve("/secure", 200, "over TLS");
    const std::string url = Site.HttpsOrigin() + "/secure";
    {
        // The trust is changed before a fetcher is made, and a new fetcher is made after it is
        // changed back, so the test does not depend on when the fetcher reads it.
        TrustCertificateFileForTests({});   // the system's store does not know the test CA
        TFetcher fetcher;
        const TFetched refused = fetcher.FetchPage(url, false);
        EXPECT_NE(refused.Status, 200);
        EXPECT_LE(refused.Status, TransferFailureBase);
        EXPECT_FALSE(fs::exists(PageFile(url)));
    }
    TrustCertificateFileForTests(Site.CertificateFile());
    TFetcher fetcher;
    const TFetched fetched = fetcher.FetchPage(url, false);
    EXPECT_EQ(fetched.Status, 200);
    EXPECT_EQ(fetched.Body, "over TLS");
    EXPECT_EQ(FileContent(PageFile(url)), "over TLS");
    const auto requests = Site.Requests();
    ASSERT_FALSE(requests.empty());
    // The body alone would not tell how it travelled; the server's log confirms that TLS was used.
    EXPECT_TRUE(requests.back().Tls);
}

TEST_F(FetcherOnLocalSite, UnwritableCacheStillDeliversButStoresNothing)
{
    // A directory below a regular file cannot be made, not even by root.
    WriteFile(Dir.path().toStdString() + "/plain", "x");
    const std::string unwritable = Dir.path().toStdString() + "/plain/cache/";
    // Replaces the cache directory that SetUp published; the path runs through the plain file
    // written above.
    UseCacheDir(unwritable);
    Site.Serve("/p", 200, "body");
    TFetcher fetcher;
    EXPECT_EQ(fetcher.FetchPage(Url("/p"), false).Body, "body");
    // No refresh is asked for, yet the server is asked again: with no file stored, the first
    // answer is not kept in memory either.
    EXPECT_EQ(fetcher.FetchPage(Url("/p"), false).Body, "body");
    EXPECT_EQ(Site.RequestCount("/p"), 2);

    std::string picture;
    Site.Serve("/t.jpg", 200, "jpeg");
    fetcher.FetchThumbnail("vid", Url("/t.jpg"), &picture, false);
    EXPECT_EQ(picture, "jpeg");
    EXPECT_TRUE(ReadCachedThumbnail(unwritable, "vid").empty());
}

TEST_F(FetcherOnLocalSite, PlantedLinkIsReplacedNotFollowed)
{
    const std::string outside = Dir.path().toStdString() + "/outside";
    WriteFile(outside, "not yours");
    fs::create_symlink(outside, PageFile(Url("/p")));
    fs::create_symlink(outside, Cache + "vid");
    Site.Serve("/p", 200, "page");
    Site.Serve("/t.jpg", 200, "jpeg");

    TFetcher fetcher;
    // With a refresh the old content behind the link is not used as a cached page, so the test is
    // about writing alone.
    EXPECT_EQ(fetcher.FetchPage(Url("/p"), true).Body, "page");
    std::string picture;
    fetcher.FetchThumbnail("vid", Url("/t.jpg"), &picture, true);
    EXPECT_EQ(picture, "jpeg");

    EXPECT_EQ(FileContent(outside), "not yours");
    // is_symlink looks at the name itself, while reading the file would follow a link. The content
    // check below could pass through a link too, so both are needed.
    EXPECT_FALSE(fs::is_symlink(PageFile(Url("/p"))));
    EXPECT_FALSE(fs::is_symlink(Cache + "vid"));
    EXPECT_EQ(FileContent(PageFile(Url("/p"))), "page");
    EXPECT_EQ(FileContent(Cache + "vid"), "jpeg");
}

TEST_F(FetcherOnLocalSite, TwentyFetchesShareOneConnection)
{
    TFetcher fetcher;
    // Each target is new, so none of the twenty comes from the cache, and one fetcher makes them
    // all, one after another, over a connection it keeps open.
    for (int i = 0; i < 20; ++i) {
        const std::string target = "/results?q=" + std::to_string(i);
        Site.Serve(target, 200, "page " + std::to_string(i));
        ASSERT_EQ(fetcher.FetchPage(Url(target), false).Body, "page " + std::to_string(i));
    }
    EXPECT_EQ(Site.Requests().size(), 20u);
    EXPECT_EQ(Site.ConnectionCount(), 1);
}

TEST_F(FetcherOnLocalSite, StopAbortsAHungTransferAtOnce)
{
    Site.Serve("/hang", Answer(200, "never", 0ms, true));
    // Declared before the fetcher that is given its address, so it is destroyed after it.
    TStopFlag stop;
    TFetcher fetcher(&stop);
    TInBackground<TFetched> fetching([&] { return fetcher.FetchPage(Url("/hang"), false); });
    ASSERT_TRUE(WaitFor([&] { return Site.RequestCount("/hang") == 1; }));
    WaitUntilIdleFor(1s);

    const auto requested = std::chrono::steady_clock::now();
    stop.Request();
    // The ten seconds only keep a broken stop from hanging the test; the bound that counts is the
    // two seconds checked next.
    ASSERT_TRUE(fetching.Finishes(10s));
    EXPECT_LT(std::chrono::steady_clock::now() - requested, 2s);
    const TFetched fetched = fetching.Get();
    EXPECT_EQ(fetched.Status, TransferStoppedStatus);
    EXPECT_TRUE(fetched.Body.empty());
    EXPECT_FALSE(fs::exists(PageFile(Url("/hang"))));

    // Once stopped, the fetcher sends nothing more.
    Site.Serve("/after", 200, "late");
    // The flag stays set after the first stop. The server would answer this target with 200, so
    // another status together with a count of 0 shows that the request was held back.
    EXPECT_NE(fetcher.FetchPage(Url("/after"), false).Status, 200);
    EXPECT_EQ(Site.RequestCount("/after"), 0);
}

TEST_F(FetcherOnLocalSite, ThumbnailGoesThroughTheCacheUnderItsDecodedCode)
{
    Site.Serve("/vi/abc/mq.jpg?a=1&b=2", 200, "jpeg bytes");
    const std::string code = "abc&amp;list=PL1";
    // The address arrives with its entities still in it, as a page holds it. It is decoded before
    // use, so the server is asked for "a=1&b=2".
    const std::string url = Url("/vi/abc/mq.jpg?a=1&amp;b=2");
    TFetcher fetcher;
    // A value left from before shows whether the fetch really sets the string: it is replaced by
    // the picture here and emptied in the failing cases below.
    std::string picture = "stale";
    fetcher.FetchThumbnail(code, url, &picture, false);
    EXPECT_EQ(picture, "jpeg bytes");
    EXPECT_EQ(FileContent(Cache + "abc&list=PL1"), "jpeg bytes");
    EXPECT_EQ(Site.RequestCount("/vi/abc/mq.jpg?a=1&b=2"), 1);

    Site.Serve("/vi/abc/mq.jpg?a=1&b=2", 200, "new jpeg");
    fetcher.FetchThumbnail(code, url, &picture, false);
    EXPECT_EQ(picture, "jpeg bytes");
    EXPECT_EQ(ReadCachedThumbnail(Cache, code), "jpeg bytes");
    EXPECT_EQ(Site.RequestCount("/vi/abc/mq.jpg?a=1&b=2"), 1);

    // With no string to fill, the call only renews the cache file.
    fetcher.FetchThumbnail(code, url, nullptr, true);
    EXPECT_EQ(Site.RequestCount("/vi/abc/mq.jpg?a=1&b=2"), 2);
    EXPECT_EQ(ReadCachedThumbnail(Cache, code), "new jpeg");

    // An empty code or an empty address sends nothing, even when a refresh is asked for, so the
    // total stays at two requests.
    fetcher.FetchThumbnail("", url, &picture, true);
    EXPECT_TRUE(picture.empty());
    fetcher.FetchThumbnail(code, "", &picture, true);
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(Site.Requests().size(), 2u);
    EXPECT_TRUE(ReadCachedThumbnail(Cache, "").empty());
    EXPECT_TRUE(ReadCachedThumbnail(Cache, "other").empty());
}

// Thumbnails differ from pages here: a body that came with a 404 is delivered and cached all the
// same. Only when no response came at all is the string emptied and the old file kept.
TEST_F(FetcherOnLocalSite, ThumbnailStoresWhateverResponseCameButNothingWithoutOne)
{
    Site.Serve("/gone.jpg", 404, "not found page");
    TFetcher fetcher;
    std::string picture;
    fetcher.FetchThumbnail("gone", Url("/gone.jpg"), &picture, false);
    EXPECT_EQ(picture, "not found page");
    EXPECT_EQ(FileContent(Cache + "gone"), "not found page");

    WriteFile(Cache + "kept", "older picture");
    const TRefusingPort refusing;
    fetcher.FetchThumbnail("kept", refusing.Origin() + "/refused.jpg", &picture, true);
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(FileContent(Cache + "kept"), "older picture");
}

TEST_F(FetcherOnLocalSite, ThumbnailUrlsOtherThanHttpFetchNothing)
{
    // Two rows hide a character behind an entity: "&#45;O" decodes to "-O" and "file&#58;" to
    // "file:". They are turned down only if the scheme is checked after decoding.
    const std::string rows[] = {
        "file:///etc/hostname", "gopher://127.0.0.1:" + std::to_string(Site.HttpPort()) + "/x",
        "-O/some/file", "&#45;O" + Dir.path().toStdString() + "/written", "ftp://127.0.0.1/x",
        "file&#58;///etc/hostname",
    };
    TFetcher fetcher;
    for (const std::string& url : rows) {
        SCOPED_TRACE(url);
        std::string picture = "stale";
        fetcher.FetchThumbnail("code", url, &picture, false);
        EXPECT_TRUE(picture.empty());
        fetcher.QueueThumbnail("queued", url, false);
        // An address that was turned down is not a failure, so this still reports success.
        EXPECT_TRUE(fetcher.FinishThumbnails());
    }
    EXPECT_TRUE(Site.Requests().empty());
    EXPECT_TRUE(CacheEntries(Cache).empty());
    EXPECT_FALSE(fs::exists(Dir.path().toStdString() + "/written"));
}

TEST_F(FetcherOnLocalSite, HostileCodesStayInsideTheCache)
{
    const std::string codes[] = {
        "a/b", "..", ".", "../../escape", "&#47;escape", std::string("nul\0byte", 8), "%2E", "a%2Fb", "&#46;",
    };
    Site.Serve("/t.jpg", 200, "jpeg");
    TFetcher fetcher;
    std::set<std::string> expected;
    for (const std::string& code : codes) {
        // For "&#46;" the picture comes from the file that "." has left, and it must be delivered
        // just the same.
        std::string picture;
        fetcher.FetchThumbnail(code, Url("/t.jpg"), &picture, false);
        EXPECT_EQ(picture, "jpeg") << code;
        EXPECT_EQ(ReadCachedThumbnail(Cache, code), "jpeg") << code;
        expected.insert(ThumbnailFileName(code));
    }
    // "&#46;" decodes to "." and so shares its file: one request fewer.
    EXPECT_EQ(Site.RequestCount("/t.jpg"), int(std::size(codes)) - 1);
    EXPECT_EQ(CacheEntries(Cache), expected);
    // A name that climbed one level with ".." would land beside the cache directory, so that place
    // is checked as well as the cache itself.
    EXPECT_EQ(CacheEntries(Dir.path().toStdString()), std::set<std::string>{"cache"});
    EXPECT_FALSE(fs::exists("/escape"));
}

TEST_F(FetcherOnLocalSite, QueuedThumbnailsOverlapAndAreAllCachedOnFinish)
{
    constexpr int Count = 12;
    TFetcher fetcher;
    for (int i = 0; i < Count; ++i) {
        const std::string target = "/vi/" + std::to_string(i) + ".jpg";
        // The delay keeps each request open for 300ms, so requests sent side by side overlap at
        // the server and can be counted.
        Site.Serve(target, Answer(200, "jpeg " + std::to_string(i), 300ms));
        fetcher.QueueThumbnail("code" + std::to_string(i), Url(target), false);
    }
    // Twelve different thumbnails and this repeat make thirteen calls but only twelve requests.
    fetcher.QueueThumbnail("code0", Url("/vi/0.jpg"), false);   // same file: queued once
    EXPECT_TRUE(fetcher.FinishThumbnails());

    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(ReadCachedThumbnail(Cache, "code" + std::to_string(i)), "jpeg " + std::to_string(i));
    EXPECT_EQ(Site.Requests().size(), size_t(Count));
    EXPECT_GT(Site.MaxConcurrentRequests(), 1);
    EXPECT_LE(Site.MaxConcurrentRequests(), TFetcher::MaxParallelThumbnails);
    EXPECT_LE(Site.ConnectionCount(), TFetcher::MaxParallelThumbnails);

    // Cached ones are not fetched again unless refreshed.
    Site.ClearLog();
    // code1 is cached and not to be refreshed, so it sends nothing; code2 is cached too, but the
    // refresh sends it out. That leaves exactly one request in the cleared log.
    fetcher.QueueThumbnail("code1", Url("/vi/1.jpg"), false);
    fetcher.QueueThumbnail("code2", Url("/vi/2.jpg"), true);
    EXPECT_TRUE(fetcher.FinishThumbnails());
    const auto requests = Site.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Target, "/vi/2.jpg");
    EXPECT_LE(Site.ConnectionCount(), TFetcher::MaxParallelThumbnails);   // kept alive
}

TEST_F(FetcherOnLocalSite, StopEndsFinishThumbnailsAtOnce)
{
    TStopFlag stop;
    TFetcher fetcher(&stop);
    for (int i = 0; i < 3; ++i) {
        const std::string target = "/hang" + std::to_string(i);
        Site.Serve(target, Answer(200, "never", 0ms, true));
        fetcher.QueueThumbnail("code" + std::to_string(i), Url(target), false);
    }
    TInBackground<bool> finishing([&] { return fetcher.FinishThumbnails(); });
    // All three must be hanging before the stop, so that it has to end several transfers and not
    // just one. Three is well below the limit on parallel thumbnails.
    ASSERT_TRUE(WaitFor([&] { return Site.Requests().size() == 3; }));
    WaitUntilIdleFor(1s);

    const auto requested = std::chrono::steady_clock::now();
    stop.Request();
    ASSERT_TRUE(finishing.Finishes(10s));
    EXPECT_LT(std::chrono::steady_clock::now() - requested, 2s);
    // False tells the caller that the queue was not worked through.
    EXPECT_FALSE(finishing.Get());
    EXPECT_TRUE(CacheEntries(Cache).empty());
}

// Each row holds a transfer in a different phase, because a stop that is noticed while waiting for
// data may still go unnoticed in a look-up or a handshake. No phase may take longer than a second
// to end.
TEST_F(FetcherOnLocalSite, StopEndsATransferAtOnceInEveryPhase)
{
    TLookUpStandIn lookUp;
    const TFullBacklogPort fullBacklog;
    const TSilentServer silent;
    Site.Serve("/hang", HangingAnswer());
    TSiteAnswer halfway = Answer(200, std::string(200000, 'x'));
    halfway.StallMidBody = true;
    Site.Serve("/halfway", halfway);
    // The request merely being logged is not enough for the body phase. The time of the answer is
    // the clock's default value until the server has set it, so a different value means that the
    // answer has been sent.
    auto answered = [&](const std::string& target) {
        for (const TSiteRequest& r : Site.Requests())
            if (r.Target == target && r.Answered != std::chrono::steady_clock::time_point{})
                return true;
        return false;
    };
    // Pairs an address that gets stuck in one phase with the condition that tells when the
    // transfer has reached it.
    const struct {
        const char* phase;
        std::string url;
        std::function<bool()> reached;
    } rows[] = {
        {"name look-up", "http://" + lookUp.SlowHost() + ":" + std::to_string(Site.HttpPort()) + "/x",
         [&] { return lookUp.Held() == 1; }},
        {"connect", fullBacklog.Origin() + "/x", [&] { return fullBacklog.DroppedAConnection(); }},
        {"TLS handshake", silent.HttpsOrigin() + "/x", [&] { return silent.BytesReceived() > 0; }},
        {"waiting for the answer", Url("/hang"), [&] { return Site.RequestCount("/hang") == 1; }},
        {"body", Url("/halfway"), [&] { return answered("/halfway"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.phase);
        // A flag that has been set stops every later fetch, so each row needs its own.
        TStopFlag stop;
        TFetcher fetcher(&stop);
        TInBackground<TFetched> fetching([&] { return fetcher.FetchPage(row.url, false); });
        ASSERT_TRUE(WaitFor(row.reached, 10s));
        stop.Request();
        const bool atOnce = fetching.Finishes(1s);
        EXPECT_TRUE(atOnce);
        if (!atOnce) {
            // Runs only when the stop came too late: the held look-up is let go so that the
            // background fetch can still end before the flag and the fetcher it uses are
            // destroyed.
            lookUp.Release();
            ASSERT_TRUE(fetching.Finishes(30s));
        }
        EXPECT_EQ(fetching.Get().Status, TransferStoppedStatus);
        EXPECT_FALSE(fs::exists(PageFile(row.url)));
    }
}

TEST_F(FetcherOnLocalSite, CompressedAnswersAreDecodedAndCachedByteForByte)
{
    const std::string page = FileContent(QUBO_REALPAGES_DIR "/search-github-1.html");
    const std::string picture = ThumbnailPicture(3);
    // More than libcurl hands over in one piece, so decoding has to carry on correctly from one
    // piece to the next.
    ASSERT_GT(page.size(), 100000u);
    // Which encodings libcurl can decode depends on how it was built, so what the requests should
    // offer is worked out at run time.
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    const struct {
        std::string encoding;
        bool decodable;   // by libcurl as built here
    } rows[] = {
        {"gzip", (curl->features & CURL_VERSION_LIBZ) != 0},
        {"br", (curl->features & CURL_VERSION_BROTLI) != 0},
        {"zstd", (curl->features & CURL_VERSION_ZSTD) != 0},
    };
    TFetcher fetcher;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.encoding);
        TSiteAnswer answer = Answer(200, page);
        answer.Encoding = row.encoding;
        Site.Serve("/results?q=" + row.encoding, answer);
        answer.Body = picture;
        answer.ContentType = "image/png";
        Site.Serve("/thumb/" + row.encoding + ".png", answer);

        const TFetched fetched = fetcher.FetchPage(Url("/results?q=" + row.encoding), false);
        EXPECT_EQ(fetched.Status, 200);
        // Compared as a plain truth value, so that a failure does not print the whole page.
        EXPECT_TRUE(fetched.Body == page);
        EXPECT_TRUE(FileContent(PageFile(Url("/results?q=" + row.encoding))) == page);
        fetcher.QueueThumbnail(row.encoding, Url("/thumb/" + row.encoding + ".png"), false);
        EXPECT_TRUE(fetcher.FinishThumbnails());
        EXPECT_TRUE(ReadCachedThumbnail(Cache, row.encoding) == picture);

        const auto requests = Site.Requests();
        ASSERT_GE(requests.size(), 2u);
        // The log is not cleared between rows; its last two entries are this row's page and
        // thumbnail.
        for (const TSiteRequest& request : {requests[requests.size() - 2], requests.back()}) {
            const std::string asked = request.Headers.count("accept-encoding") ? request.Headers.at("accept-encoding") : "";
            EXPECT_EQ(asked.find(row.encoding) != std::string::npos, row.decodable) << asked;
            // An encoding that was not asked for is not used: the body then arrives plain, and the
            // checks above hold for every row whatever the build supports.
            EXPECT_EQ(request.AnswerEncoding, row.decodable ? row.encoding : "");
        }
    }
    EXPECT_TRUE((curl->features & CURL_VERSION_LIBZ) != 0);   // gzip at the least
}

TEST_F(FetcherOnLocalSite, AllOfAPagesThumbnailsAreInFlightTogetherWithinTheBound)
{
    const struct {
        // The first row must have all 20 in flight at once. The second queues 8 more than the
        // limit and must get past 20 without passing the limit, and all of them must still be
        // fetched in the end.
        int thumbnails;
        int leastInFlight, mostInFlight;
    } rows[] = {
        {20, 20, 20},
        {TFetcher::MaxParallelThumbnails + 8, 21, TFetcher::MaxParallelThumbnails},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.thumbnails);
        Site.ClearLog();
        TFetcher fetcher;
        for (int i = 0; i < row.thumbnails; ++i) {
            // The row's size is part of the target and the code, so the second row finds no file
            // that the first has cached, and each of its thumbnails needs a request.
            const std::string target = "/vi/" + std::to_string(row.thumbnails) + "-" + std::to_string(i) + ".jpg";
            Site.Serve(target, Answer(200, "jpeg", 500ms));
            fetcher.QueueThumbnail(std::to_string(row.thumbnails) + "-" + std::to_string(i), Url(target), false);
        }
        EXPECT_TRUE(fetcher.FinishThumbnails());
        EXPECT_EQ(Site.Requests().size(), size_t(row.thumbnails));
        EXPECT_GE(Site.MaxConcurrentRequests(), row.leastInFlight);
        EXPECT_LE(Site.MaxConcurrentRequests(), row.mostInFlight);
    }
}

TEST_F(FetcherOnLocalSite, CacheFilesAboveTheBodyCapCountAsAbsent)
{
    const std::string overCap = Url("/results?q=big"), atCap = Url("/results?q=full");
    const auto sparse = [](const std::string& path, size_t size) {
        WriteFile(path, "");
        fs::resize_file(path, size);   // sparse: no disk space taken
    };
    // The cap itself is still allowed: a file of exactly that size is used, and one byte more
    // makes the fetcher act as if there were no file and ask the server.
    sparse(PageFile(overCap), THttpClient::MaxBodyBytes + 1);
    sparse(PageFile(atCap), THttpClient::MaxBodyBytes);
    sparse(Cache + "big", THttpClient::MaxBodyBytes + 1);
    sparse(Cache + "over", TFetcher::MaxThumbnailBytes + 1);   // over a thumbnail's own cap
    sparse(Cache + "full", TFetcher::MaxThumbnailBytes);
    Site.Serve("/results?q=big", 200, "fresh page");
    Site.Serve("/results?q=full", 200, "not asked for");
    Site.Serve("/t.jpg", 200, "fresh picture");

    // Compared without printing: a failure would show 32 MB.
    EXPECT_EQ(ReadCachedThumbnail(Cache, "big").size(), 0u);
    TFetcher fetcher;
    const TFetched fetched = fetcher.FetchPage(overCap, false);
    EXPECT_EQ(fetched.Status, 200);
    EXPECT_TRUE(fetched.Body == "fresh page");
    EXPECT_TRUE(FileContent(PageFile(overCap)) == "fresh page");
    EXPECT_EQ(fetcher.FetchPage(atCap, false).Body.size(), THttpClient::MaxBodyBytes);
    EXPECT_EQ(Site.RequestCount("/results?q=full"), 0);

    EXPECT_EQ(ReadCachedThumbnail(Cache, "over").size(), 0u);
    EXPECT_EQ(ReadCachedThumbnail(Cache, "full").size(), TFetcher::MaxThumbnailBytes);
    // The three share one address but have different codes and so different files, which is why
    // they are not merged. "full" is answered from the cache, leaving the two requests counted
    // below.
    fetcher.QueueThumbnail("big", Url("/t.jpg"), false);
    fetcher.QueueThumbnail("over", Url("/t.jpg"), false);
    fetcher.QueueThumbnail("full", Url("/t.jpg"), false);
    EXPECT_TRUE(fetcher.FinishThumbnails());
    EXPECT_TRUE(ReadCachedThumbnail(Cache, "big") == "fresh picture");
    EXPECT_TRUE(ReadCachedThumbnail(Cache, "over") == "fresh picture");
    EXPECT_EQ(Site.RequestCount("/t.jpg"), 2);
}

TEST_F(FetcherOnLocalSite, AThumbnailOverItsOwnCapIsDroppedAsItArrivesAndNeverCached)
{
    // Small on the wire, large once decoded: the cap counts what the body decodes to.
    const std::string over(TFetcher::MaxThumbnailBytes + 1, '\0');
    // Exactly at the cap, so it must be kept; it shows that the limit is not one byte too strict.
    const std::string atCap(TFetcher::MaxThumbnailBytes, '\0');
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    struct TRow {
        std::string encoding;
        bool decodable;
    };
    const TRow rows[] = {
        {"", true},
        {"gzip", (curl->features & CURL_VERSION_LIBZ) != 0},
        {"br", (curl->features & CURL_VERSION_BROTLI) != 0},
        {"zstd", (curl->features & CURL_VERSION_ZSTD) != 0},
    };
    TFetcher fetcher;
    for (const TRow& row : rows) {
        if (!row.decodable)
            continue;
        SCOPED_TRACE(row.encoding);
        // Part of each target and code, so the rows do not meet in the request counts; the empty
        // encoding needs a word of its own.
        const std::string name = row.encoding.empty() ? "plain" : row.encoding;
        TSiteAnswer answer = Answer(200, over);
        answer.Encoding = row.encoding;
        Site.Serve("/over/" + name, answer);
        answer.Body = atCap;
        Site.Serve("/full/" + name, answer);

        // Twenty of them, as a page names: none is kept, and an older copy stays.
        WriteFile(Cache + "old-" + name, "older picture");
        // The refresh forces a transfer although a file exists. As the transfer is dropped, the
        // older picture must still be there afterwards.
        fetcher.QueueThumbnail("old-" + name, Url("/over/" + name), true);
        for (int i = 0; i < 20; ++i)
            fetcher.QueueThumbnail(name + std::to_string(i), Url("/over/" + name), false);
        // Starts out as something not empty, so finding it empty shows that the callback did run
        // and was given no bytes.
        std::string arrived = "none";
        fetcher.QueueThumbnail("arrived-" + name, Url("/over/" + name), false,
                               [&](const std::string& bytes) { arrived = bytes; });
        fetcher.QueueThumbnail("full-" + name, Url("/full/" + name), false);
        EXPECT_TRUE(fetcher.FinishThumbnails());
        EXPECT_TRUE(arrived.empty());
        EXPECT_EQ(FileContent(Cache + "old-" + name), "older picture");
        std::string picture = "stale";
        fetcher.FetchThumbnail("fetched-" + name, Url("/over/" + name), &picture, false);
        EXPECT_TRUE(picture.empty());
        EXPECT_EQ(CacheEntries(Cache), (std::set<std::string>{"old-" + name, "full-" + name}));
        EXPECT_EQ(ReadCachedThumbnail(Cache, "full-" + name).size(), TFetcher::MaxThumbnailBytes);
        // One for the older copy, twenty from the loop, one with the callback and one fetched
        // directly: 23. A dropped thumbnail leaves no file, so each call has to ask the server.
        EXPECT_EQ(Site.RequestCount("/over/" + name), 23);
        // Clears the two files that are left, because the next encoding compares the whole
        // directory with its own two names.
        for (const std::string& file : CacheEntries(Cache))
            fs::remove(Cache + file);
    }

    // A page keeps the larger cap.
    Site.Serve("/results?q=long", Answer(200, over));
    // The same body that was too large for a thumbnail is delivered whole as a page.
    EXPECT_EQ(fetcher.FetchPage(Url("/results?q=long"), false).Body.size(), over.size());
}
