// A failed load says why, on its page where the results would be and in its tab's tooltip:
// the real main window against the local site, a name that is not found, a closed port and a
// hung site.

#include "support/lookupstandin.h"
#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include "foundation/fetcher.h"
#include "foundation/httpclient.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace {

// A port on 127.0.0.1 that nothing listens on: bound once by the kernel's choice, then closed.
int ClosedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (socket >= 0 && bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (socket >= 0)
        close(socket);
    return port;
}

// Page requests give up on a silent site after a second while it lives.
struct TShortSlowLimit {
    TShortSlowLimit() { LimitSlowPagesForTests(std::chrono::seconds(1)); }
    ~TShortSlowLimit() { LimitSlowPagesForTests(std::chrono::seconds(THttpRequest{}.SlowSeconds)); }
};

class MainWindowFailureTest : public MainWindowTest {
protected:
    // A new tab searching `words` against `origin` (empty: the local site); returns once its
    // failed page is shown.
    void FailSearch(const std::string& words, const std::string& caption, const std::string& origin = {})
    {
        if (!origin.empty()) {
            Origin.reset();
            Origin.emplace(origin);
        }
        Click(Form->newbtn);
        const int tab = Form->CurrentTab();
        Search(words);
        ASSERT_TRUE(WaitForCaption(tab, caption)) << words << ": " << Caption(tab);
        ASSERT_TRUE(WaitFor([&] { return Page(tab).Shown; })) << words;
        if (!origin.empty()) {
            Origin.reset();
            Origin.emplace(Site.HttpOrigin());
        }
    }

    bool LineShows(const std::string& sentence) const
    {
        return Form->FailureLine && Form->FailureLine->isVisible()
               && Form->FailureLine->text().toStdString() == sentence;
    }
    std::string ToolTip(int tab) const { return Form->tabs->Tabs().ToolTip(tab); }
    bool ToggleToolTipIs(int tab, const std::string& text) const
    {
        return WaitFor([&] { return Form->tabs->ToggleButton(tab)->toolTip().toStdString() == text; });
    }
};

} // namespace

TEST_F(MainWindowFailureTest, EachFailureSaysWhyOnThePageAndInTheTabsTooltip)
{
    const TLookUpStandIn lookUps;
    const TShortSlowLimit slowLimit;
    const int closedPort = ClosedPort();
    ASSERT_NE(closedPort, 0);
    const std::string missingHost = lookUps.MissingHost() + ":" + std::to_string(Site.HttpPort());
    const std::string closedHost = "127.0.0.1:" + std::to_string(closedPort);

    Site.Serve("/results?q=consent",
               DelayedAnswer("<html><title>Before you continue to YouTube</title>"
                             "<form action=\"https://consent.youtube.com/save\"></form></html>",
                             std::chrono::milliseconds(0)));
    Site.Serve("/results?q=busy", DelayedAnswer("<html>Our systems are busy.</html>", std::chrono::milliseconds(0)));
    Site.Serve("/results?q=hang", HangingAnswer());
    const struct {
        std::string words, origin, caption, reason;
    } cases[] = {
        {"nothing here", "", "Failed to load.", "The site answered 404 Not Found."},
        {"consent", "", "Failed: consent.", "The site asked for consent to cookies."},
        {"busy", "", "Failed to load.", "The answer was not a page QUBO can read."},
        {"hang", "", "Failed to load.", "The site did not answer in time."},
        {"cats", "http://" + missingHost, "Failed to load.", "Could not reach " + missingHost + ": its name was not found."},
        {"cats", "http://" + closedHost, "Failed to load.", "Could not reach " + closedHost + ": the connection was refused."},
    };
    for (const auto& c : cases) {
        FailSearch(c.words, c.caption, c.origin);
        const int tab = Form->CurrentTab();
        EXPECT_TRUE(LineShows(c.reason)) << c.words << ": "
                                         << (Form->FailureLine ? Form->FailureLine->text().toStdString() : "no line");
        EXPECT_EQ(ToolTip(tab), c.reason) << c.words;
        EXPECT_TRUE(ToggleToolTipIs(tab, c.reason)) << c.words;
        // The line is where the results would be, whole and within the window.
        const QRect line = Form->FailureLine->geometry();
        EXPECT_GE(line.top(), Form->ScrollBar1->y()) << c.words;
        EXPECT_LE(line.right(), Form->width()) << c.words;
        const QRect text = QFontMetrics(Form->FailureLine->font())
                               .boundingRect(QRect(0, 0, line.width(), 1000), Qt::TextWordWrap, QString::fromStdString(c.reason));
        EXPECT_GE(line.height(), text.height()) << c.words;
    }
    // Each tab keeps its own reason.
    Form->tabs->SetTabIndex(0);
    ASSERT_TRUE(WaitFor([&] { return LineShows("The site answered 404 Not Found."); }));
    EXPECT_EQ(Site.RequestCount("/results?q=hang"), 1);
}

TEST_F(MainWindowFailureTest, APageThatLoadsShowsNoReasonAndItsTabNoneOfTheFailure)
{
    FailSearch("nothing here", "Failed to load.");
    ASSERT_TRUE(LineShows("The site answered 404 Not Found."));

    // The same tab, once a search is served.
    ServeSearch("cats", NumberedResults("c", 2, Site.HttpOrigin()));
    Search("cats");
    ASSERT_TRUE(WaitForCaption(0, "cats"));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    EXPECT_FALSE(Form->FailureLine->isVisible());
    EXPECT_EQ(ToolTip(0), "");
    EXPECT_TRUE(ToggleToolTipIs(0, ""));

    // A tab that is still loading shows no reason either, and a failed tab shows its own
    // again when it is current.
    FailSearch("still nothing", "Failed to load.");
    EXPECT_TRUE(LineShows("The site answered 404 Not Found."));
    StartHangingSearch();
    EXPECT_FALSE(Form->FailureLine->isVisible());
    Form->tabs->SetTabIndex(0);
    ASSERT_TRUE(WaitFor([&] { return Form->CurrentTab() == 0; }));
    EXPECT_FALSE(Form->FailureLine->isVisible());
    Form->tabs->SetTabIndex(1);
    ASSERT_TRUE(WaitFor([&] { return LineShows("The site answered 404 Not Found."); }));
}
