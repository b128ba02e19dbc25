// Searching, opening results and paging in the real main window against the local site.

#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include "foundation/fetcher.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cstdio>

namespace {

// A slot counts only when both its text and its picture are visible; one half alone gives false.
bool SlotShown(TForm1* form, int k) { return form->infotext[size_t(k)]->isVisible() && form->infoimg[size_t(k)]->isVisible(); }

// Looks at every slot instead of stopping at the first hidden one, because a scrolled page hides
// slot 0 while later slots show.
int SlotsShown(TForm1* form)
{
    int shown = 0;
    for (int k = 0; k < TForm1::SlotCount; ++k)
        shown += SlotShown(form, k);
    return shown;
}

} // namespace

TEST_F(MainWindowTest, StartsEmptyAndPlusMakesABlankSearchTab)
{
    EXPECT_EQ(Form->TabCount(), 0);
    EXPECT_FALSE(Form->search->isVisible());
    for (QPushButton* button : {Form->Button12, Form->Button13, Form->Button14, Form->Button15, Form->Button25,
                                Form->Button17, Form->Button18})
        EXPECT_FALSE(button->isEnabled()) << button->toolTip().toStdString();

    Click(Form->newbtn);
    ASSERT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Caption(0), " - ");
    EXPECT_TRUE(Form->search->isVisible());
    EXPECT_TRUE(Page(0).Done);
    // No step exists until something is loaded: the first page makes this 0, the next one 1.
    EXPECT_EQ(Page(0).NavPos, -1);
}

TEST_F(MainWindowTest, ReturnInTheThirdTabLoadsThereAndCaptionsItWithThePageTitle)
{
    const auto results = NumberedResults("cat", 3, Site.HttpOrigin());
    // The title differs from the query, so the caption checked below can only have come from the
    // loaded page.
    ServeSearch("cats & dogs", results, {}, "Cats and dogs");
    for (int i = 0; i < 3; ++i)
        Click(Form->newbtn);
    ASSERT_EQ(Form->CurrentTab(), 2);

    Search("cats & dogs");
    // Read without a wait: the caption has to change as part of starting the search.
    EXPECT_EQ(Caption(2), "Loading...");
    ASSERT_TRUE(WaitForCaption(2, "Cats and dogs"));
    EXPECT_EQ(Caption(0), " - ");
    EXPECT_EQ(Caption(1), " - ");

    // The ampersand must go out as %26; a bare one would end the q parameter and the site would
    // see only "cats ".
    EXPECT_EQ(Site.RequestCount("/results?q=cats%20%26%20dogs"), 1);
    for (const TFakeResult& r : results)
        EXPECT_EQ(Site.RequestCount("/thumb/" + r.Code + ".png"), 1) << r.Code;
    ASSERT_TRUE(WaitFor([&] { return SlotsShown(Form) == 3; }));
    EXPECT_EQ(Form->infotext[1]->toPlainText().toStdString(),
              "Video 1 of cat\n\n4:13 | Some Channel - 2 years ago :: 1,234 views\n\nA snippet of the description.");
    EXPECT_FALSE(Form->infoimg[0]->pixmap().isNull());
    EXPECT_EQ(Form->Edit2->text().toStdString(), Site.HttpOrigin() + "/results?q=cats%20%26%20dogs");
    EXPECT_EQ(Page(2).SearchText, "cats & dogs");
    EXPECT_TRUE(Form->Button14->isEnabled());
    // The blank tab left no step behind, so the search is the first one and there is nothing to go
    // back to.
    EXPECT_FALSE(Form->Button12->isEnabled());
}

TEST_F(MainWindowTest, AFailedLoadShowsOnlyRefresh)
{
    Site.Serve("/results?q=broken", 500, "oops");
    Click(Form->newbtn);
    Search("broken");
    ASSERT_TRUE(WaitForCaption(0, "Failed to load."));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    EXPECT_TRUE(Form->Button14->isEnabled());
    for (QPushButton* button : {Form->Button12, Form->Button13, Form->Button15, Form->Button25, Form->Button29})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(Form->search->isVisible());
    EXPECT_EQ(SlotsShown(Form), 0);
    EXPECT_FALSE(Form->ScrollBar1->isVisible());
}

TEST_F(MainWindowTest, AFailedPageWithItemsShowsNoSlotAndIsRenderedOnce)
{
    // Two results, then an item that is never closed: the scrape fails with items kept.
    std::string page = SearchResultsPage("half", NumberedResults("h", 2, Site.HttpOrigin()));
    // The 5 is the length of "</ol>". The tag has to be in the page, since replace throws when
    // find returns npos.
    page.replace(page.find("</ol>"), 5, "<li><div>unclosed</ol>");
    Site.Serve("/results?q=half", 200, page);
    Click(Form->newbtn);
    Search("half");
    ASSERT_TRUE(WaitForCaption(0, "Failed to load."));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    // The items are kept, so it is the failure and not an empty list that keeps the slots hidden.
    EXPECT_EQ(Page(0).ItemCount, 2);
    EXPECT_EQ(SlotsShown(Form), 0);

    // Once shown it is left alone: the address box can be selected and stays so.
    Form->Edit2->selectAll();
    // The handler is called directly, so no real interval has to pass. A QLineEdit loses its
    // selection when its text is set, which makes the selection a probe for a second drawing.
    for (int tick = 0; tick < 3; ++tick)
        Form->Timer3Timer();   // the completion watch must not draw it again
    EXPECT_TRUE(Form->Edit2->hasSelectedText());
}

TEST_F(MainWindowTest, OpeningResultsWithTheMouse)
{
    ServeSearch("music", NumberedResults("m", 3, Site.HttpOrigin()));
    ServeWatch("m1", "Song one", NumberedResults("r", 2, Site.HttpOrigin()));
    ServeWatch("m2", "Song two");
    Click(Form->newbtn);
    Search("music");
    ASSERT_TRUE(WaitForCaption(0, "music"));
    ASSERT_TRUE(WaitFor([&] { return SlotShown(Form, 2); }));

    // Press on one thumbnail, release on another: nothing opens. A right click never opens.
    QTest::mousePress(Form->infoimg[0], Qt::LeftButton, {}, QPoint(5, 5));
    // The release goes to the widget that was pressed, so the point on picture 1 is converted to
    // picture 0's coordinates. If picture 1 sits 146 pixels lower, (5, 5) becomes (5, 151),
    // outside picture 0.
    const QPoint elsewhere = Form->infoimg[0]->mapFrom(Form, Form->infoimg[1]->mapTo(Form, QPoint(5, 5)));
    QTest::mouseRelease(Form->infoimg[0], Qt::LeftButton, {}, elsewhere);
    Click(Form->infoimg[0], Qt::RightButton);
    // No wait is needed: the clicks further down show that an opened result changes the tab count
    // or the caption at once.
    EXPECT_EQ(Form->TabCount(), 1);
    EXPECT_EQ(Caption(0), "music");
    EXPECT_FALSE(Page(0).IsWatchPage);

    // A middle click opens a background tab at the end; the current tab stays.
    Click(Form->infoimg[2], Qt::MiddleButton);
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), 0);
    EXPECT_EQ(Caption(1), "Loading...");
    // Has to be read before the wait below, as the flag is down again once the tab has its title.
    EXPECT_TRUE(Form->RevealLastTab);
    ASSERT_TRUE(WaitForCaption(1, "Song two"));
    EXPECT_FALSE(Form->RevealLastTab);

    // A left click opens the video in the same tab.
    Click(Form->infoimg[1]);
    EXPECT_EQ(Caption(0), "Loading...");
    ASSERT_TRUE(WaitForCaption(0, "Song one"));
    EXPECT_TRUE(Page(0).IsWatchPage);
    EXPECT_EQ(Page(0).VideoCode, "m1");
    ASSERT_TRUE(WaitFor([&] { return Form->Edit1->isVisible(); }));
    EXPECT_EQ(Form->Edit1->text().toStdString(), "Song one");
    EXPECT_TRUE(Form->Button9->isVisible());
    EXPECT_FALSE(Form->search->isVisible());
    EXPECT_FALSE(Form->Button20->isVisible());   // no list: no list buttons
    // These are the two results served with m1; the third slot of the search before it must have
    // been hidden.
    EXPECT_EQ(SlotsShown(Form), 2);
    // Pictures beside a video are drawn smaller than those of a result list.
    EXPECT_EQ(Form->infoimg[0]->width(), 168);
    EXPECT_EQ(Form->infoimg[0]->height(), 94);
    EXPECT_EQ(Site.RequestCount("/watch?v=m1"), 1);
}

TEST_F(MainWindowTest, PagingButtonsFollowThePagerAndOpenTheirLinks)
{
    // The links are written as in page source, so "&amp;" must be decoded before the address is
    // requested, and "Next &raquo;" ends up as the button text ">".
    const std::vector<TFakePagerLink> pager = {
        {"q=trains&amp;page=1", "1"}, {"q=trains&amp;page=2", "2"}, {"q=trains&amp;page=3", "Next &raquo;"}};
    ServeSearch("trains", NumberedResults("t", 2, Site.HttpOrigin()), pager);
    Site.Serve("/results?q=trains&page=2", 200, SearchResultsPage("trains p2", NumberedResults("u", 1, Site.HttpOrigin())));
    Click(Form->newbtn);
    Search("trains");
    ASSERT_TRUE(WaitForCaption(0, "trains"));
    ASSERT_TRUE(WaitFor([&] { return Form->PagerButtons[2]->isVisible(); }));
    EXPECT_EQ(Form->PagerButtons[0]->text().toStdString(), "1");
    EXPECT_EQ(Form->PagerButtons[2]->text().toStdString(), ">");
    EXPECT_FALSE(Form->PagerButtons[3]->isVisible());

    Click(Form->PagerButtons[1]);
    ASSERT_TRUE(WaitForCaption(0, "trains p2"));
    EXPECT_EQ(Page(0).SearchURL, Site.HttpOrigin() + "/results?q=trains&page=2");
    // The search was step 0 and the followed link is step 1, which is what enables Button12.
    EXPECT_EQ(Page(0).NavPos, 1);
    EXPECT_TRUE(Form->Button12->isEnabled());
}

TEST_F(MainWindowTest, ScrollBarShowsOnlyWhenRowsDoNotFit)
{
    Click(Form->newbtn);
    Search("nothing");   // 404: a failed page, nothing to show
    ASSERT_TRUE(WaitForCaption(0, "Failed to load."));

    // The bar's height is usable even while it is hidden. The division drops a partial row: a
    // height of 450 gives 3 rows, with 12 pixels left over.
    const int rows = (Form->ScrollBar1->height()) / 146;
    ServeSearch("fit", NumberedResults("f", rows, Site.HttpOrigin()));
    ServeSearch("onemore", NumberedResults("o", rows + 1, Site.HttpOrigin()));
    ServeSearch("none", {});

    Search("none");
    ASSERT_TRUE(WaitForCaption(0, "none"));
    ASSERT_TRUE(WaitFor([&] { return Page(0).Shown; }));
    EXPECT_EQ(SlotsShown(Form), 0);
    EXPECT_FALSE(Form->ScrollBar1->isVisible());

    Search("fit");
    ASSERT_TRUE(WaitForCaption(0, "fit"));
    ASSERT_TRUE(WaitFor([&] { return SlotsShown(Form) == rows; }));
    EXPECT_EQ(Form->VisibleRows, rows);
    EXPECT_FALSE(Form->ScrollBar1->isVisible());
    Key(Qt::Key_PageDown);   // nothing to scroll
    EXPECT_EQ(Page(0).ScrollPos, 0);

    Search("onemore");
    ASSERT_TRUE(WaitForCaption(0, "onemore"));
    ASSERT_TRUE(WaitFor([&] { return Form->ScrollBar1->isVisible(); }));
    // The range is the items less the rows that fit: rows + 1 - rows = 1.
    EXPECT_EQ(Form->ScrollBar1->maximum(), 1);
    Key(Qt::Key_End);
    EXPECT_EQ(Page(0).ScrollPos, 1);
    // The position is kept in the current step as well as in the page, and both must follow the
    // key.
    EXPECT_EQ(Page(0).NavSteps[size_t(Page(0).NavPos)].ScrollPos, 1);
    // Slots belong to items, not to places on the screen. With 3 rows at position 1, slot 0 is
    // hidden and slots 1 to 3 show.
    EXPECT_FALSE(SlotShown(Form, 0));
    EXPECT_TRUE(SlotShown(Form, rows));
    Key(Qt::Key_Home);
    EXPECT_EQ(Page(0).ScrollPos, 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(Page(0).ScrollPos, 1);
    Key(Qt::Key_Up);
    EXPECT_EQ(Page(0).ScrollPos, 0);
}

TEST_F(MainWindowTest, AThumbnailMissingFromTheCacheIsFetchedInTheBackgroundAndDrawn)
{
    const auto results = NumberedResults("p", 2, Site.HttpOrigin());
    ServeSearch("pictures", results);
    Click(Form->newbtn);
    Search("pictures");
    ASSERT_TRUE(WaitForCaption(0, "pictures"));
    ASSERT_TRUE(WaitFor([&] { return !Form->infoimg[1]->pixmap().isNull(); }));

    // The cached picture goes away; drawing the page again reads only the cache, so the slot
    // is empty at first and filled once the background fetch brings the picture.
    Click(Form->newbtn);
    // A result of 0 proves the file was in the cache; otherwise the second request counted below
    // would say nothing about a missing picture.
    ASSERT_EQ(std::remove((CacheDir() + ThumbnailFileName("p1")).c_str()), 0);
    // Drawing happens within this call, so the two checks after it see the slots before the
    // background fetch can fill them.
    Form->tabs->SetTabIndex(0);
    EXPECT_TRUE(Form->infoimg[1]->pixmap().isNull());
    EXPECT_FALSE(Form->infoimg[0]->pixmap().isNull());
    ASSERT_TRUE(WaitFor([&] { return !Form->infoimg[1]->pixmap().isNull(); }));
    // One request came from loading the page and one from the background fetch; p0 stayed in the
    // cache and was asked for just once.
    EXPECT_EQ(Site.RequestCount("/thumb/p1.png"), 2);
    EXPECT_EQ(Site.RequestCount("/thumb/p0.png"), 1);
}
