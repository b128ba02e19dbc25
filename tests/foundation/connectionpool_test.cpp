// The process-wide connection pool against the local site: what one load opened, the next
// load reuses (connections, TLS sessions, name look-ups); a stop ends only the stopped
// load's transfers; closing the program closes every connection and never waits on a look-up.
// And the network module that holds it: found by the programs of the build and by the
// installed program, which itself loads no libcurl.

#include "foundation/connectionpool.h"
#include "foundation/fetcher.h"
#include "foundation/httpclient.h"
#include "support/inbackground.h"
#include "support/localsitetest.h"
#include "support/lookupstandin.h"
#include "support/testapp.h"
#include "support/waitfor.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

// The pool belongs to the process and not to a fetcher, so connections would pass from one test to
// the next and upset the connection counts. Closing them before and after each test lets the
// counts start from none.
class ConnectionPoolOnLocalSite : public LocalSiteTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. The macro makes this
        // one return as well, instead of going on with a site that may not be up.
        ASSERT_NO_FATAL_FAILURE(LocalSiteTest::SetUp());
        TrustCertificateFileForTests(Site.CertificateFile());
        CloseAllConnections();   // nothing kept from an earlier test
    }
    void TearDown() override
    {
        // This undoes SetUp backwards: the connections are closed while the base fixture is still
        // up, and the trusted certificate is withdrawn last.
        CloseAllConnections();
        LocalSiteTest::TearDown();
        TrustCertificateFileForTests({});
    }

    // An answer after which the client closes its connection.
    static TSiteAnswer ClosingAnswer(const std::string& body)
    {
        TSiteAnswer answer;
        answer.Body = body;
        answer.Headers.emplace_back("Connection", "close");
        return answer;
    }
};

bool NetworkModuleFoundFrom(const std::filesystem::path& programDirectory)
{
    // One existing file is enough, whichever place it is in. A place that does not exist counts as
    // not found and the search goes on.
    for (const std::string& place : NetworkModulePlaces(programDirectory.string()))
        if (std::filesystem::is_regular_file(place))
            return true;
    return false;
}

} // namespace

TEST(NetworkModule, LiesWhereTheBuildsProgramsAndTheInstalledProgramLookForIt)
{
    TestApplication();
    EXPECT_TRUE(NetworkModuleFoundFrom(std::filesystem::path(QUBO_PROGRAM).parent_path()));
    // /proc/self/exe links to the running test binary, so this checks the look-up from the test's
    // own directory, next to the one from the program's.
    EXPECT_TRUE(NetworkModuleFoundFrom(std::filesystem::read_symlink("/proc/self/exe").parent_path()));

    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    // Installing into a temporary prefix tries the installed layout without touching the system,
    // and the files go when prefix is destroyed.
    install.start("cmake", {"--install", QUBO_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const std::string program = prefix.path().toStdString() + "/bin/qubo";
    EXPECT_TRUE(NetworkModuleFoundFrom(std::filesystem::path(program).parent_path()));

    QProcess libraries;
    // ldd lists the libraries that the loader brings in at start, so a module opened later by the
    // running program does not appear. Finding libQt6Widgets proves that the listing worked;
    // otherwise an empty output would pass the two checks for absence.
    libraries.start("ldd", {QString::fromStdString(program)});
    ASSERT_TRUE(libraries.waitForFinished(10000));
    const std::string needed = libraries.readAllStandardOutput().toStdString();
    EXPECT_NE(needed.find("libQt6Widgets"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libcurl"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libcrypto"), std::string::npos) << needed;
}

TEST_F(ConnectionPoolOnLocalSite, TheNextLoadReusesTheConnectionsTheLastOneOpened)
{
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "https" : "http");
        const std::string origin = tls ? Site.HttpsOrigin() : Site.HttpOrigin();
        Site.ClearLog();
        {
            // The inner block destroys the first fetcher before the second is made, so what is
            // reused can only have been kept by the pool.
            TFetcher first;
            Site.Serve("/results?q=one", 200, "one");
            ASSERT_EQ(first.FetchPage(origin + "/results?q=one", true).Body, "one");
            for (int i = 0; i < 5; ++i) {
                Site.Serve("/t" + std::to_string(i), 200, "jpeg");
                first.QueueThumbnail("t" + std::to_string(i), origin + "/t" + std::to_string(i), true);
            }
            ASSERT_TRUE(first.FinishThumbnails());
        }
        const int opened = Site.ConnectionCount();
        EXPECT_GE(opened, 1);
        // The page is complete before the five pictures are queued, so its connection is free for
        // one of them. At worst four more are opened, which makes five and not six.
        EXPECT_LE(opened, 5);

        // A later load, in another worker, opens nothing new.
        TStopFlag stop;
        TFetcher second(&stop);
        TInBackground<std::string> later([&] { return second.FetchPage(origin + "/results?q=one", true).Body; });
        ASSERT_TRUE(later.Finishes(10s));
        EXPECT_EQ(later.Get(), "one");
        EXPECT_EQ(Site.ConnectionCount(), opened);
        const auto requests = Site.Requests();
        EXPECT_EQ(requests.back().Tls, tls);
    }
}

TEST_F(ConnectionPoolOnLocalSite, TlsSessionsAndNameLookUpsOutliveTheirConnections)
{
    TLookUpStandIn lookUp;
    // The TLS address is a literal IP and needs no look-up, while the named address uses plain
    // HTTP. Session reuse and name reuse are thus measured apart.
    const std::string origin = "https://127.0.0.1:" + std::to_string(Site.HttpsPort());
    const std::string named = "http://" + lookUp.QuickHost() + ":" + std::to_string(Site.HttpPort());
    Site.Serve("/a", ClosingAnswer("a"));
    Site.Serve("/b", ClosingAnswer("b"));
    {
        TFetcher first;
        ASSERT_EQ(first.FetchPage(origin + "/a", true).Body, "a");
        ASSERT_EQ(first.FetchPage(named + "/a", true).Body, "a");
    }
    TFetcher second;
    ASSERT_EQ(second.FetchPage(origin + "/b", true).Body, "b");
    ASSERT_EQ(second.FetchPage(named + "/b", true).Body, "b");

    // The fetches run one after another, so the log has a fixed order: 0 and 1 are the first
    // load's TLS and named requests, 2 and 3 the second load's.
    const auto requests = Site.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(Site.ConnectionCount(), 4);        // each answer closed its connection
    EXPECT_FALSE(requests[0].TlsResumed);
    EXPECT_TRUE(requests[2].TlsResumed);         // the second load resumed the first one's session
    EXPECT_EQ(lookUp.LookUps(lookUp.QuickHost()), 1);   // and did not look the name up again
}

TEST_F(ConnectionPoolOnLocalSite, AStopEndsOnlyTheStoppedLoadsTransfers)
{
    Site.Serve("/hang", HangingAnswer());
    // The delay keeps the other load's transfers under way while the hanging one is stopped.
    Site.Serve("/slow", DelayedAnswer("slow page", 400ms));
    Site.Serve("/slow.jpg", DelayedAnswer("slow picture", 400ms));
    const struct {
        const char* way;
        // With HTTP/2 the stopped transfer shares its connection with the running ones, so the
        // stop must end one stream and leave the connection open.
        bool tls, http2;
    } ways[] = {{"HTTP/1.1", false, false}, {"HTTP/1.1 over TLS", true, false}, {"HTTP/2, one connection", true, true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // HTTP/2 is agreed on while a TLS connection is being set up. A connection kept from the
        // row before would go on with its old protocol, whatever the site offers now.
        CloseAllConnections();
        Site.OfferHttp2(way.http2);
        Site.ClearLog();
        const std::string origin = way.tls ? Site.HttpsOrigin() : Site.HttpOrigin();
        // The flags are declared before the fetchers that hold their addresses, and so outlive
        // them.
        TStopFlag stopped, running;
        TFetcher hung(&stopped), other(&running);
        TInBackground<int> hanging([&] { return hung.FetchPage(origin + "/hang", true).Status; });
        TInBackground<std::string> going([&] {
            other.QueueThumbnail("slow", origin + "/slow.jpg", true);
            const std::string page = other.FetchPage(origin + "/slow", true).Body;
            return other.FinishThumbnails() ? page : std::string("stopped");
        });
        // Both requests must have reached the site before the stop; an earlier stop would not show
        // that a transfer already under way is ended.
        ASSERT_TRUE(WaitFor([&] { return Site.RequestCount("/hang") == 1 && Site.RequestCount("/slow") == 1; }));

        stopped.Request();
        ASSERT_TRUE(hanging.Finishes(1s));
        EXPECT_EQ(hanging.Get(), TransferStoppedStatus);
        ASSERT_TRUE(going.Finishes(10s));
        EXPECT_EQ(going.Get(), "slow page");
        EXPECT_EQ(ReadCachedThumbnail(CacheDir(), "slow"), "slow picture");
        // One request means that the page survived the stop, and was not lost and fetched again.
        EXPECT_EQ(Site.RequestCount("/slow"), 1);
        if (way.http2) {
            EXPECT_EQ(Site.ConnectionCount(), 1);
        }
    }
}

TEST_F(ConnectionPoolOnLocalSite, OverHttp2APagesRequestsAllShareOneConnection)
{
    Site.OfferHttp2(true);
    Site.Serve("/results?q=x", 200, "page");
    // Each answer is held back for 300 ms so that all twenty requests are open together, which the
    // expected maximum of 20 depends on.
    for (int i = 0; i < 20; ++i)
        Site.Serve("/t" + std::to_string(i), DelayedAnswer("jpeg " + std::to_string(i), 300ms));
    // First with the page's connection open, then from cold, when the twenty start together
    // and wait for the one connection being set up rather than opening one each.
    for (const bool pageFirst : {true, false}) {
        SCOPED_TRACE(pageFirst ? "after the page" : "from cold");
        CloseAllConnections();
        Site.ClearLog();
        TFetcher fetcher;
        if (pageFirst) {
            ASSERT_EQ(fetcher.FetchPage(Site.HttpsOrigin() + "/results?q=x", true).Body, "page");
        }
        for (int i = 0; i < 20; ++i)
            fetcher.QueueThumbnail("t" + std::to_string(i), Site.HttpsOrigin() + "/t" + std::to_string(i), true);
        ASSERT_TRUE(fetcher.FinishThumbnails());
        EXPECT_EQ(Site.ConnectionCount(), 1);
        EXPECT_EQ(Site.MaxConcurrentRequests(), 20);
        for (const TSiteRequest& request : Site.Requests())
            EXPECT_TRUE(request.Http2) << request.Target;
        EXPECT_EQ(ReadCachedThumbnail(CacheDir(), "t19"), "jpeg 19");
    }
}

TEST_F(ConnectionPoolOnLocalSite, ClosingEveryConnectionNeverWaitsOnALookUp)
{
    TLookUpStandIn lookUp;
    TFetcher fetcher;
    // The 100 ms delay makes the three downloads overlap, so over HTTP/1.1 each needs a connection
    // of its own. With instant answers a later picture could reuse an earlier one's connection,
    // and fewer than three would be open.
    for (int i = 0; i < 3; ++i) {
        Site.Serve("/t" + std::to_string(i), DelayedAnswer("jpeg", 100ms));
        fetcher.QueueThumbnail("t" + std::to_string(i), Site.HttpOrigin() + "/t" + std::to_string(i), true);
    }
    ASSERT_TRUE(fetcher.FinishThumbnails());
    EXPECT_EQ(Site.OpenConnections(), 3);   // kept for later loads

    // A load stuck in a name look-up while the program ends.
    TStopFlag stop;
    TFetcher stuck(&stop);
    TInBackground<int> looking([&] {
        return stuck.FetchPage("http://" + lookUp.SlowHost() + ":" + std::to_string(Site.HttpPort()) + "/x", true).Status;
    });
    ASSERT_TRUE(WaitFor([&] { return lookUp.Held() == 1; }));

    const auto start = std::chrono::steady_clock::now();
    CloseAllConnections();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    ASSERT_TRUE(looking.Finishes(1s));       // its transfer ended with the pool
    // Failure statuses lie at or below this base. The comparison asks for a failed transfer
    // without fixing the kind of failure.
    EXPECT_LE(looking.Get(), TransferFailureBase);
    EXPECT_TRUE(WaitFor([&] { return Site.OpenConnections() == 0; }, 5s));

    // A later transfer starts a fresh pool.
    Site.Serve("/after", 200, "after");
    // The fetcher was made before the pool was closed and still works, so closing does not make
    // existing fetchers useless.
    EXPECT_EQ(fetcher.FetchPage(Site.HttpOrigin() + "/after", true).Body, "after");
}

TEST_F(ConnectionPoolOnLocalSite, ARequestCanCarryAMethodABodyAndHeaders)
{
    THttpClient client(nullptr);
    THttpRequest request;
    request.Method = "POST";
    request.Url = Site.HttpOrigin() + "/continue?key=1";
    request.Body = R"({"continuation":"abc"})";
    request.Headers = {"Content-Type: application/json", "Cookie: CONSENT=YES+1"};
    const THttpResult result = client.Send(request);
    // An error status is still an answer: Responded tells whether the site replied, not whether it
    // accepted the request.
    EXPECT_TRUE(result.Responded);
    EXPECT_EQ(result.Status, 405);   // the stand-in answers GETs only, but reads what came

    const auto requests = Site.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Target, "/continue?key=1");
    EXPECT_EQ(requests[0].Body, request.Body);
    // The site's log keeps header names in lower case, so "Content-Type" is found as
    // "content-type".
    EXPECT_EQ(requests[0].Headers.at("content-type"), "application/json");
    EXPECT_EQ(requests[0].Headers.at("cookie"), "CONSENT=YES+1");
}

// Three answers are too slow in different ways: a steady drip of ten bytes a second, a burst
// followed by silence, and nothing at all. All three must end with the same status. The fourth
// sends 20000 bytes at once and shows that the limit leaves a normal load alone.
TEST_F(ConnectionPoolOnLocalSite, ATransferTooSlowForTooLongFailsAsTimedOut)
{
    TSiteAnswer trickling;
    trickling.Body = std::string(200, 'x');   // twenty seconds' worth
    trickling.ByteInterval = 100ms;
    Site.Serve("/trickle", trickling);
    TSiteAnswer halfway;
    halfway.Body = std::string(2000, 'x');   // a burst too small to lift the average speed over the limit
    halfway.StallMidBody = true;
    Site.Serve("/halfway", halfway);
    Site.Serve("/hang", HangingAnswer());
    Site.Serve("/quick", 200, std::string(20000, 'q'));
    const struct {
        const char* answer;
        std::string target;
        int status;
    } rows[] = {
        {"one byte in a tenth of a second", "/trickle", TransferFailureStatus(28)},   // CURLE_OPERATION_TIMEDOUT
        {"silent halfway through the body", "/halfway", TransferFailureStatus(28)},
        {"no answer at all", "/hang", TransferFailureStatus(28)},
        {"at once", "/quick", 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        THttpClient client(nullptr);
        THttpRequest request;
        request.Url = Site.HttpOrigin() + row.target;
        request.SlowSeconds = 1;   // the program's limit is longer; the behaviour is the same
        TInBackground<int> sending([&] { return client.Send(request).Status; });
        // Six seconds leave ample room for the one-second limit to act, yet are far too short for
        // the drip to finish by itself: 200 bytes at 100 ms each take 20 s.
        ASSERT_TRUE(sending.Finishes(6s));   // without the limit: 20 s, or the whole time-out
        EXPECT_EQ(sending.Get(), row.status);
    }
}
