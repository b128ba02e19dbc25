// Loads running while tabs are opened, moved and closed: each result lands in its own tab,
// and a closed tab's load writes nowhere. Also run under ThreadSanitizer.

#include "support/lookupstandin.h"
#include "support/mainwindowfixture.h"
#include "support/siteorigin.h"
#include "support/waitfor.h"

#include "foundation/fetcher.h"
#include "foundation/httpclient.h"
#include "foundation/siteaddresses.h"
#include "loading/tabcaption.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>

TEST_F(MainWindowTest, LoadsLandInTheirOwnTabsWhileTabsMoveAndClose)
{
    const int searches = 12;
    for (int i = 0; i < searches; ++i) {
        const std::string words = "w" + std::to_string(i);
        auto results = NumberedResults(words + "v", 2, Site.HttpOrigin());
        Site.Serve("/results?q=" + words, DelayedAnswer(SearchResultsPage("title " + words, results), std::chrono::milliseconds(30 + 10 * (i % 5))));
        ServeThumbnails(results);
        for (const TFakeResult& r : results)
            Site.Serve("/watch?v=" + r.Code, DelayedAnswer(WatchPage("video " + r.Code, "video " + r.Code, "", {}), std::chrono::milliseconds(40)));
    }

    // What each tab must end up showing, kept in step with every operation below.
    std::vector<std::string> expected;
    auto searchInNewTab = [&](int i) {
        Click(Form->newbtn);
        Search("w" + std::to_string(i));
        expected.push_back("title w" + std::to_string(i));
    };

    int next = 0;
    for (int round = 0; round < 3; ++round) {
        searchInNewTab(next++);
        searchInNewTab(next++);
        searchInNewTab(next++);

        // Move the loading tab left, then right again past its neighbour.
        int current = Form->CurrentTab();
        Click(Form->Button17);
        std::swap(expected[size_t(current)], expected[size_t(current - 1)]);
        current = Form->CurrentTab();
        Click(Form->Button18);
        std::swap(expected[size_t(current)], expected[size_t(current + 1)]);

        // Close the left neighbour of the loading tab.
        current = Form->CurrentTab();
        Click(Form->tabs->CloseButton(current - 1));
        expected.erase(expected.begin() + (current - 1));

        // A middle click on a finished tab's result appends a loading tab.
        ASSERT_TRUE(WaitForCaption(0, CaptionFromTitle(expected[0])));
        Form->tabs->SetTabIndex(0);
        ASSERT_TRUE(WaitFor([&] { return Form->infoimg[1]->isVisible(); }));
        const std::string code = Page(0).Items[1].Code;
        Click(Form->infoimg[1], Qt::MiddleButton);
        expected.push_back("video " + code);

        // Start one more search and close it while it loads.
        searchInNewTab(next++);
        Key(Qt::Key_W, Qt::ControlModifier);
        expected.pop_back();
    }

    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(Form->TabCount(), int(expected.size()));
    for (int tab = 0; tab < Form->TabCount(); ++tab) {
        EXPECT_EQ(Caption(tab), CaptionFromTitle(expected[size_t(tab)])) << tab;
        EXPECT_EQ(Page(tab).Title, expected[size_t(tab)] + " - YouTube") << tab;
        EXPECT_FALSE(Page(tab).Failed) << tab;
    }
}

TEST_F(MainWindowTest, TheCollectorFreesFinishedWorkersOnlyWhenNoneOfTheirListRuns)
{
    Site.Serve("/results?q=hang", HangingAnswer());
    ServeSearch("quick", {});
    Click(Form->newbtn);
    Search("quick");
    ASSERT_TRUE(WaitForCaption(0, "quick"));
    Click(Form->newbtn);
    Search("hang");
    ASSERT_TRUE(WaitFor([&] { return Site.RequestCount("/results?q=hang") == 1; }));

    Form->Timer4Timer();
    EXPECT_EQ(Form->Loads.SearchThreads.size(), 2u);   // one still runs: none is freed
    Key(Qt::Key_W, Qt::ControlModifier);         // its tab closes: the load ends
    Form->Timer4Timer();
    EXPECT_TRUE(Form->Loads.SearchThreads.empty());
}

TEST_F(MainWindowTest, ANewLoadInALoadingTabReplacesTheEarlierOne)
{
    Site.Serve("/results?q=old", DelayedAnswer(SearchResultsPage("old", NumberedResults("o", 1, Site.HttpOrigin())), std::chrono::milliseconds(300)));
    ServeSearch("new", NumberedResults("n", 2, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("old");
    Search("new");
    ASSERT_TRUE(WaitForCaption(0, "new"));
    // The earlier load may still end, but it never reaches the tab.
    ASSERT_TRUE(WaitFor([&] { return !Form->Loads.SearchThreads.front()->IsRunning(); }));
    Form->Timer3Timer();
    EXPECT_EQ(Caption(0), "new");
    EXPECT_EQ(Page(0).Title, "new - YouTube");
    EXPECT_EQ(Page(0).ItemCount, 2);
}

TEST_F(MainWindowTest, AFinishedLoadIsNoticedWithoutTheWatchsTick)
{
    Form->Timer3->stop();   // only the load's own wake-up can set the caption now
    ServeSearch("quick", NumberedResults("q", 3, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("quick");
    ASSERT_TRUE(WaitForCaption(0, "quick"));
    EXPECT_TRUE(WaitFor([&] { return Page(0).Shown && !Form->infoimg[2]->pixmap().isNull(); }));

    Click(Form->newbtn);
    Search("gone");   // the site answers 404
    EXPECT_TRUE(WaitForCaption(1, std::string(FailedCaption)));
}

TEST_F(MainWindowTest, ASlowNameLookUpNeverHoldsUpClosingATabOrTheWindow)
{
    TLookUpStandIn lookUp;
    const TSiteOriginForTest origin("http://" + lookUp.SlowHost() + ":" + std::to_string(Site.HttpPort()));
    auto searchUntilLookingUp = [&](int lookUps) {
        Click(Form->newbtn);
        Search("stuck");
        ASSERT_TRUE(WaitFor([&] { return lookUp.Held() == lookUps; }));
    };
    auto blockedFor = [](const std::function<void()>& action) {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::steady_clock::now() - start;
    };

    searchUntilLookingUp(1);
    EXPECT_LT(blockedFor([&] { Click(Form->tabs->CloseButton(0)); }), std::chrono::milliseconds(500));
    EXPECT_EQ(Form->TabCount(), 0);

    searchUntilLookingUp(2);
    EXPECT_LT(blockedFor([&] { Form->close(); }), std::chrono::milliseconds(500));
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(MainWindowTest, AThumbnailFileAboveTheBodyCapIsFetchedAgain)
{
    const auto results = NumberedResults("cap", 1, Site.HttpOrigin());
    ServeSearch("cap", results);
    Click(Form->newbtn);
    Search("cap");
    ASSERT_TRUE(WaitForCaption(0, "cap"));
    ASSERT_TRUE(WaitFor([&] { return !Form->infoimg[0]->pixmap().isNull(); }));

    // As a page downloader might have left it: too big to be read at every redraw.
    const std::string file = CacheDir() + ThumbnailFileName(results[0].Code);
    std::filesystem::resize_file(file, THttpClient::MaxBodyBytes + 1);
    Site.ClearLog();
    Form->RenderPage();
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::file_size(file) < THttpClient::MaxBodyBytes; }));
    EXPECT_EQ(Site.RequestCount("/thumb/cap0.png"), 1);
    EXPECT_TRUE(WaitFor([&] { return !Form->infoimg[0]->pixmap().isNull(); }));
}
