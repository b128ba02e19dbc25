// Why a load failed: what each way a fetch can end is recorded as, the sentence shown for it,
// and every kind of load recording it where it fails.

#include "foundation/siteaddresses.h"
#include "loading/channeladdress.h"
#include "loading/channelpage.h"
#include "loading/loadfailure.h"
#include "loading/searchscraper.h"
#include "loading/watchscraper.h"
#include "loading/whatsnew.h"
#include "scrapetestsource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string SearchURL = "https://www.youtube.com/results?q=cats";

} // namespace

TEST(LoadFailure, EachWayAFetchEndsHasItsSentence)
{
    const struct {
        std::string url;
        int status;
        TRefusal refusal;
        std::string sentence;
    } cases[] = {
        {SearchURL, -1006, TRefusal::None, "Could not reach www.youtube.com: its name was not found."},
        {"http://127.0.0.1:8123/results?q=x", -1007, TRefusal::None,
         "Could not reach 127.0.0.1:8123: the connection was refused."},
        {SearchURL, -1035, TRefusal::None, "Could not reach www.youtube.com: the secure connection failed."},
        {SearchURL, -1060, TRefusal::None, "Could not reach www.youtube.com: its certificate is not trusted."},
        {SearchURL, -1007 - 90, TRefusal::None, "Could not reach www.youtube.com."},
        {SearchURL, 0, TRefusal::None, "Could not reach www.youtube.com."},
        {SearchURL, -1056, TRefusal::None, "The connection to www.youtube.com broke off."},
        {SearchURL, -1052, TRefusal::None, "The connection to www.youtube.com broke off."},
        {SearchURL, -1028, TRefusal::None, "The site did not answer in time."},
        {SearchURL, -1042, TRefusal::None, "The load was stopped."},
        {SearchURL, -1023, TRefusal::None, "The answer was too large to read."},
        {SearchURL, -1001, TRefusal::None, "The address is not one QUBO can open."},
        {"", 404, TRefusal::None, "The address is not one QUBO can open."},
        {SearchURL, -5, TRefusal::None, "The page downloader brought back no page."},
        {SearchURL, 404, TRefusal::None, "The site answered 404 Not Found."},
        {SearchURL, 503, TRefusal::None, "The site answered 503 Service Unavailable."},
        {SearchURL, 302, TRefusal::None, "The site answered 302 Found."},
        {SearchURL, 418, TRefusal::None, "The site answered 418."},
        {SearchURL, 200, TRefusal::None, "The answer was not a page QUBO can read."},
        // A refusal outweighs the status it came with.
        {SearchURL, 200, TRefusal::ConsentPage, "The site asked for consent to cookies."},
        {SearchURL, 302, TRefusal::ConsentPage, "The site asked for consent to cookies."},
        {SearchURL, 429, TRefusal::BotCheck, "The site asked to prove this is no robot."},
    };
    for (const auto& c : cases) {
        const TLoadFailure failure = FailureOfAnswer(c.url, {c.status, {}, {}});
        EXPECT_EQ(failure.Status, c.status) << c.url << " " << c.status;
        EXPECT_EQ(LoadFailureText(failure, c.refusal), c.sentence) << c.url << " " << c.status;
    }
    // An error inside a load records nothing of a fetch.
    EXPECT_EQ(LoadFailureText({}, TRefusal::None), "QUBO could not load the page.");
    // Without a host the site is named as such.
    EXPECT_EQ(LoadFailureText({TFailureKind::Unreachable, -1006, {}}, TRefusal::None),
              "Could not reach the site: its name was not found.");
}

TEST(LoadFailure, TheHostIsTakenFromTheAddressAndKeptShort)
{
    const struct {
        std::string url, host;
    } cases[] = {
        {SearchURL, "www.youtube.com"},
        {"http://127.0.0.1:8123/watch?v=a", "127.0.0.1:8123"},
        {"HTTPS://user:secret@WWW.Example.COM/x", "www.example.com"},   // no user name or password
        {"qubo:whats-new", ""},
        {"ftp://example.com/", ""},
        {"not an address", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostOfAddress(c.url), c.host) << c.url;

    // However long the address a link gave, the sentence stays a line.
    const std::string longHost = "http://" + std::string(5000, 'a') + ".example/";
    EXPECT_LT(LoadFailureText(FailureOfAnswer(longHost, {-1006, {}, {}}), TRefusal::None).size(), 400u);
    EXPECT_LT(LoadFailureText({TFailureKind::Dropped, -1056, std::string(5000, 'b')}, TRefusal::None).size(), 400u);
}

TEST(LoadFailure, EveryKindOfLoadRecordsWhatItRanIntoWhereItFails)
{
    const std::string siteHost = HostOfAddress(SiteOrigin());
    const std::string channel = ChannelVideosURL("UC0123456789abcdefghijkl");
    ASSERT_FALSE(channel.empty());

    {
        TScrapeRun<ScrapeSearchPage> run("", 503);
        EXPECT_EQ(run.Run({SearchURL}), TScrapeOutcome::Failed);
        EXPECT_EQ(run.Page.Failure, (TLoadFailure{TFailureKind::HttpStatus, 503, "www.youtube.com"}));
    }
    {
        TScrapeRun<ScrapeSearchPage> run("<html>Our systems are busy.</html>");
        EXPECT_EQ(run.Run({SearchURL}), TScrapeOutcome::Failed);
        EXPECT_EQ(run.Page.Failure, (TLoadFailure{TFailureKind::Unreadable, 200, "www.youtube.com"}));
    }
    {
        TScrapeRun<ScrapeWatchPage> run("", -1006);
        EXPECT_EQ(run.Run({"abc"}), TScrapeOutcome::Failed);
        EXPECT_EQ(run.Page.Failure, (TLoadFailure{TFailureKind::Unreachable, -1006, siteHost}));
    }
    {
        TScrapeRun<ScrapeChannelPage> run("", -1028);
        EXPECT_EQ(run.Run({channel}), TScrapeOutcome::Failed);
        EXPECT_EQ(run.Page.Failure, (TLoadFailure{TFailureKind::TimedOut, -1028, siteHost}));
    }
    {
        // A target that names no channel is never asked for.
        TScrapeRun<ScrapeChannelPage> run("", 200);
        run.Page.Failure = {TFailureKind::HttpStatus, 500, "earlier.example"};
        EXPECT_EQ(run.Run({"no channel"}), TScrapeOutcome::Failed);
        EXPECT_EQ(run.Page.Failure, TLoadFailure{TFailureKind::BadTarget});
        EXPECT_TRUE(run.Source.PageRequests.empty());
    }
    {
        TTabPage page;
        MakeFreshTab(page);
        TScrapeTestSource source("", 200);
        EXPECT_EQ(ScrapeWhatsNew(page, {"qubo:nothing"}, {}, source, [] { return false; }), TScrapeOutcome::Failed);
        EXPECT_EQ(page.Failure, TLoadFailure{TFailureKind::BadTarget});
    }
}
