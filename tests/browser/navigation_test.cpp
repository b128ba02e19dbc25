// Back, forward and refresh within a tab; the address box; the view after a resize.

#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

// Each test serves numbered results from the local site, searches in a tab, and waits for the
// caption before touching the view, because loads finish asynchronously. One scroll bar serves all
// the tabs, so the tests compare its value with the position kept in the tab's page and in its
// navigation steps. Cache use is judged by the site's request counts: a load that shows its page
// without raising the count was answered from the cache.
TEST_F(MainWindowTest, BackAndForwardRestoreEachStepsScrollPosition)
{
    ServeSearch("first", NumberedResults("a", 20, Site.HttpOrigin()));
    ServeSearch("second", NumberedResults("b", 20, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("first");
    ASSERT_TRUE(WaitForCaption(0, "first"));
    ASSERT_TRUE(WaitFor([&] { return Form->ScrollBar1->isVisible(); }));
    // Moving the bar stores the position in the page at once; Back must later bring this 5 back,
    // although the second search resets the bar to 0.
    Form->ScrollBar1->setValue(5);
    EXPECT_EQ(Page(0).ScrollPos, 5);

    Search("second");
    ASSERT_TRUE(WaitForCaption(0, "second"));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    EXPECT_EQ(Form->ScrollBar1->value(), 0);
    Form->ScrollBar1->setValue(2);
    ASSERT_TRUE(Form->Button12->isEnabled());
    EXPECT_FALSE(Form->Button13->isEnabled());

    // The bar stands at 2 when this step is left, and Forward is expected to return to that value.
    Click(Form->Button12);
    EXPECT_EQ(Caption(0), "Loading...");
    ASSERT_TRUE(WaitForCaption(0, "first"));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    EXPECT_EQ(Page(0).NavPos, 0);
    EXPECT_EQ(Page(0).NavSteps.size(), 2u);   // replaying adds no step
    EXPECT_EQ(Form->ScrollBar1->value(), 5);
    // Position 5 makes row 5 the first one shown, so row 4 is just above the view.
    EXPECT_TRUE(Form->infotext[5]->isVisible());
    EXPECT_FALSE(Form->infotext[4]->isVisible());
    EXPECT_FALSE(Form->Button12->isEnabled());
    EXPECT_TRUE(Form->Button13->isEnabled());

    Click(Form->Button13);
    ASSERT_TRUE(WaitForCaption(0, "second"));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    EXPECT_EQ(Form->ScrollBar1->value(), 2);
    // Both pages came from the cache the second time.
    EXPECT_EQ(Site.RequestCount("/results?q=first"), 1);
    EXPECT_EQ(Site.RequestCount("/results?q=second"), 1);
}

TEST_F(MainWindowTest, RefreshBypassesTheCacheForThePageAndItsThumbnailsOnlyOnce)
{
    const auto results = NumberedResults("f", 3, Site.HttpOrigin());
    ServeSearch("refresh me", results);
    Click(Form->newbtn);
    Search("refresh me");
    ASSERT_TRUE(WaitForCaption(0, "refresh me"));

    Click(Form->Button14);
    ASSERT_TRUE(WaitForCaption(0, "refresh me"));
    // One request from the search and one from the refresh; the space in the words reaches the
    // site as %20.
    EXPECT_EQ(Site.RequestCount("/results?q=refresh%20me"), 2);
    for (const TFakeResult& r : results)
        EXPECT_EQ(Site.RequestCount("/thumb/" + r.Code + ".png"), 2) << r.Code;

    // The refresh belonged to that one load: the next load in another tab uses the cache.
    Click(Form->newbtn);
    Search("refresh me");
    ASSERT_TRUE(WaitForCaption(1, "refresh me"));
    EXPECT_EQ(Site.RequestCount("/results?q=refresh%20me"), 2);
}

TEST_F(MainWindowTest, AFailedRefreshDoesNotMakeLaterLoadsBypassTheCache)
{
    ServeSearch("stable", NumberedResults("s", 1, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("stable");
    ASSERT_TRUE(WaitForCaption(0, "stable"));
    // This replaces the answer at the same address, so from here on only a cached copy can still
    // produce the caption "stable".
    Site.Serve("/results?q=stable", 500, "down");
    Click(Form->Button14);
    ASSERT_TRUE(WaitForCaption(0, "Failed to load."));
    EXPECT_EQ(Site.RequestCount("/results?q=stable"), 2);

    // The cached copy survived the failed refresh, and the next load uses it.
    Click(Form->newbtn);
    Search("stable");
    ASSERT_TRUE(WaitForCaption(1, "stable"));
    EXPECT_EQ(Site.RequestCount("/results?q=stable"), 2);
}

TEST_F(MainWindowTest, TheAddressBoxCannotBeChanged)
{
    ServeSearch("addr", {});
    Click(Form->newbtn);
    Search("addr");
    ASSERT_TRUE(WaitForCaption(0, "addr"));
    const QString address = Form->Edit2->text();
    Form->Edit2->setFocus();
    QTest::keyClicks(Form->Edit2, "typed");
    EXPECT_EQ(Form->Edit2->text(), address);
}

TEST_F(MainWindowTest, ATabScrolledToItsEndIsShownAgainAfterTheWindowGrew)
{
    ServeSearch("long", NumberedResults("l", 20, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("long");
    ASSERT_TRUE(WaitForCaption(0, "long"));
    ASSERT_TRUE(WaitFor([&] { return Form->ScrollBar1->isVisible(); }));
    Key(Qt::Key_End);
    // The last position leaves the final rows filling the view, so it depends on how many rows
    // fit.
    EXPECT_EQ(Page(0).ScrollPos, 20 - Form->VisibleRows);

    // The new tab makes tab 0 a background tab while the window grows, so its stored position has
    // to be corrected when it is shown again.
    Click(Form->newbtn);
    Form->resize(800, 102 + 146 * 8);
    ASSERT_TRUE(WaitFor([&] { return Form->height() == 102 + 146 * 8; }));
    Form->tabs->SetTabIndex(0);
    EXPECT_EQ(Form->VisibleRows, 8);
    // With eight of 20 rows visible the furthest position is 20 - 8 = 12, which shows rows 12 to
    // 19.
    EXPECT_EQ(Page(0).ScrollPos, 12);
    // The navigation step must be corrected along with the page, since Back and Forward restore
    // positions per step.
    EXPECT_EQ(Page(0).NavSteps[0].ScrollPos, 12);
    EXPECT_EQ(Form->ScrollBar1->value(), 12);
    EXPECT_TRUE(Form->infotext[19]->isVisible());
    EXPECT_TRUE(Form->infotext[12]->isVisible());
    EXPECT_FALSE(Form->infotext[11]->isVisible());
}

TEST_F(MainWindowTest, ResizingKeepsTheFirstVisibleItemAndSwitchingToABlankTabResetsTheScrollBar)
{
    ServeSearch("many", NumberedResults("n", 20, Site.HttpOrigin()));
    Click(Form->newbtn);
    Search("many");
    ASSERT_TRUE(WaitForCaption(0, "many"));
    ASSERT_TRUE(WaitFor([&] { return Form->ScrollBar1->isVisible(); }));
    Form->ScrollBar1->setValue(4);
    Form->resize(800, 700);
    ASSERT_TRUE(WaitFor([&] { return Form->height() == 700; }));
    EXPECT_EQ(Page(0).ScrollPos, 4);
    EXPECT_TRUE(Form->infotext[4]->isVisible());
    // The first visible item sits level with the top of the scroll bar.
    EXPECT_EQ(Form->infotext[4]->y(), Form->ScrollBar1->y());

    Click(Form->newbtn);
    EXPECT_EQ(Form->ScrollBar1->value(), 0);
    EXPECT_FALSE(Form->ScrollBar1->isVisible());
    EXPECT_TRUE(Page(1).NavSteps.empty());
    Form->tabs->SetTabIndex(0);
    // Resetting the shared bar for the blank tab must not overwrite the position stored for tab 0.
    EXPECT_EQ(Form->ScrollBar1->value(), 4);
}
