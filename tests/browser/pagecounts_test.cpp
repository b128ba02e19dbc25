// Small compressed answers that decode to pages offering far more pager links or list
// members than anything real: the tab keeps what the window can show, and neither the load,
// a redraw nor closing the tab blocks the window.

#include "besideashortsearch.h"
#include "lists/windows/tform5.h"
#include "support/uistall.h"

#include <QListWidget>

#include <functional>

namespace {

// Just under the 32 MiB a page may decode to.
constexpr size_t DecodedBytes = 31'000'000;

// `unit` repeated at byte `at` of the page, as often as fits.
std::string Crowded(std::string page, size_t at, const std::string& unit)
{
    std::string crowd;
    crowd.reserve(DecodedBytes);
    while (crowd.size() + unit.size() <= DecodedBytes - page.size())
        crowd += unit;
    page.insert(at, crowd);
    return page;
}

std::vector<TFakeResult> OneResult(const std::string& code)
{
    TFakeResult result;
    result.Code = result.Title = code;
    return {result};
}

TSiteAnswer Compressed(std::string body)
{
    TSiteAnswer answer;
    answer.Body = std::move(body);
    answer.Encoding = "gzip";
    return answer;
}

class PageCounts : public BesideAShortSearch {
protected:
    void SetUp() override
    {
        BesideAShortSearch::SetUp();
        Windows().Form5->show();
    }

    // `open` loads the page into a new tab 1, beside tab 0 of a short search: the load, a
    // switch to tab 0 and back, and closing the tab are each timed.
    void LoadRedrawAndClose(const std::function<void()>& open, const std::function<void()>& check)
    {
        ASSERT_NO_FATAL_FAILURE(OpenBesideAShortSearch(OneResult("s0"), open));
        ASSERT_FALSE(Page(1).Failed);
        EXPECT_EQ(Site.Requests().back().AnswerEncoding, "gzip");
        check();

        for (const int tab : {0, 1})
            EXPECT_LE(TimeOnUiThread([&] {
                Form->tabs->SetTabIndex(tab);
                Form->repaint();
                Windows().Form5->repaint();
            }), UiStallBound) << "a switch to tab " << tab;
        EXPECT_LE(TimeOnUiThread([&] { Form->CloseTab(1); }), UiStallBound) << "closing the tab";
    }
};

} // namespace

TEST_F(PageCounts, PagerLinksAreKeptAsManyAsThePageBarShows)
{
    // 4.4 million empty links, the shortest the pager reads.
    const std::string page = SearchResultsPage("many", OneResult("s1"), {{"q=p", "2"}});
    Site.Serve("/results?q=many", Compressed(Crowded(page, page.find("</div>", page.find("search-pager")), "<a </a>")));
    LoadRedrawAndClose(
        [&] {
            Click(Form->newbtn);
            Search("many");
        },
        [&] {
            EXPECT_EQ(Page(1).PagerCount, MaxPagerLinks);
            EXPECT_EQ(Page(1).PagerLinks.size(), size_t(MaxPagerLinks));
            EXPECT_EQ(Page(1).PagerLinks[0].Label, "2");
            EXPECT_TRUE(Form->PagerButtons[7]->isVisible());
        });
}

TEST_F(PageCounts, ListMembersAreKeptUpToTheirLimit)
{
    // 690,000 members without anything in them.
    const std::string page = WatchPage("Many", "Many", "", {}, "Mix", {{"w1&amp;list=PL1", "First", "U"}});
    Site.Serve("/watch?v=w1&list=PL1",
               Compressed(Crowded(page, page.rfind("</body>"), "<li class=\"yt-uix-scroller-scroll-unit\"></li>")));
    LoadRedrawAndClose(
        [&] {
            Form->NewTab(true, true);
            Form->StartVideo("w1&list=PL1", 1);
            Form->RenderPage();
        },
        [&] {
            ASSERT_EQ(Page(1).ListMembers.size(), MaxListMembers);
            EXPECT_EQ(Page(1).ListMembers[0].Code, "w1&list=PL1");
            EXPECT_EQ(Windows().Form5->ListBox1->count(), int(MaxListMembers));
            EXPECT_EQ(Windows().Form5->windowTitle().toStdString(), "Mix - 1/5000");
        });
}
