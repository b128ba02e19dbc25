// Pages whose texts are as long as the page limits allow, in the older layout and in today's
// page data: the window shows them cut and is never blocked long, neither while they load nor
// when they are drawn again; the tab's record keeps them whole.

#include "besideashortsearch.h"
#include "dialogs/windows/tform2.h"
#include "foundation/displaytext.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform5.h"
#include "support/uistall.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <functional>

namespace {

// The length of the title that froze the window for 22.8 s; twenty of them fit in today's
// page data (8 MiB).
constexpr size_t LongBytes = 390'000;

std::string Json(const std::string& text)
{
    return "{\"runs\":[{\"text\":\"" + text + "\"}]}";
}

// Letters without a blank, so that no line of it can break at a word; with `ChangingScripts`
// a Latin letter, a Hebrew and an Arabic one by turns, so that the direction and the script
// change at every letter (the text engine shapes each run on its own).
class LongTexts : public BesideAShortSearch, public testing::WithParamInterface<bool> {
protected:
    static std::string LongText(char first)
    {
        const bool changingScripts = GetParam();
        std::string text;
        text.reserve(LongBytes + 8);
        for (size_t i = 0; text.size() < LongBytes; ++i) {
            text += char('a' + (size_t(first - 'a') + i) % 26);
            if (changingScripts)
                text += "\xD7\x90\xD9\x85";   // alef, meem
        }
        return text;
    }
    static QString Start(const std::string& text) { return QString::fromStdString(std::string(DisplayText(text, 100))); }

    void SetUp() override
    {
        BesideAShortSearch::SetUp();
        // Drawn too: a window that shows the page is laid out and painted with it.
        Windows().Form2->show();
        Windows().Form5->show();
        Windows().Form10->show();
    }

    // `open` starts the load in a new, current tab, beside a tab of short texts. A redraw is
    // a switch to that tab and back, which sets every control again.
    void LoadAndRedraw(const std::function<void()>& open)
    {
        std::vector<TFakeResult> results(20);
        for (int k = 0; k < 20; ++k)
            results[size_t(k)].Code = results[size_t(k)].Title = "s" + std::to_string(k);
        ASSERT_NO_FATAL_FAILURE(OpenBesideAShortSearch(results, open));
        EXPECT_FALSE(Page(1).Failed);

        for (int tab : {0, 1}) {
            const auto redraw = TimeOnUiThread([&] {
                Form->tabs->SetTabIndex(tab);
                for (QWidget* window : std::initializer_list<QWidget*>{Form, Windows().Form2, Windows().Form5, Windows().Form10})
                    window->repaint();
            });
            EXPECT_LE(redraw, UiStallBound) << "a switch to tab " << tab;
        }
        ASSERT_EQ(Form->CurrentTab(), 1);
    }

    static size_t Bytes(const QString& text) { return size_t(text.toUtf8().size()); }
    size_t SlotBytes(int k) const { return Bytes(Form->infotext[size_t(k)]->toPlainText()); }

    // The history shows the visit cut and keeps its whole title.
    void ExpectVisitKeptWhole(const std::string& title)
    {
        const TEntryListView* history = Windows().Form10->ListBox1;
        ASSERT_GE(history->count(), 1);
        EXPECT_LE(Bytes(history->model()->index(0, 0).data().toString()), DisplayLimit);
        EXPECT_TRUE(Windows().Form10->HistoryEntries.AtRow(0).Title == title) << "kept whole";
    }
};

} // namespace

TEST_P(LongTexts, TwentyResultsOfTheOlderLayout)
{
    std::vector<TFakeResult> results;
    for (int k = 0; k < 20; ++k) {
        TFakeResult r;
        r.Code = "v" + std::to_string(k);
        r.Title = LongText('a');
        r.Snippet = LongText('b');
        r.Channel = r.Duration = r.Age = r.Views = std::string(DisplayText(LongText('c'), 50'000));
        results.push_back(r);
    }
    const std::string digits(100'000, '7');
    ServeSearch("long", results, {{"q=long&amp;page=2", digits}}, LongText('d'));
    LoadAndRedraw([&] {
        Click(Form->newbtn);
        Search("long");
    });

    const TTabPage& page = Page(Form->CurrentTab());
    ASSERT_EQ(page.ItemCount, 20);
    EXPECT_TRUE(page.Items[19].Title == LongText('a')) << "kept whole";
    EXPECT_TRUE(page.Items[19].Snippet == LongText('b')) << "kept whole";
    for (int k = 0; k < 20; ++k)
        EXPECT_LE(SlotBytes(k), DisplayLimit) << k;
    EXPECT_TRUE(Form->infotext[0]->toPlainText().startsWith(Start(LongText('a'))));
    EXPECT_TRUE(page.PagerLinks.at(0).Label == digits) << "kept whole";
    EXPECT_LE(Bytes(Form->PagerButtons[0]->text()), DisplayLimit);
    EXPECT_LE(Caption(Form->CurrentTab()).size(), 20u + 8u + 3u);   // 20 bytes, the rest of a letter or two, "..."
    ExpectVisitKeptWhole(LongText('d') + " - YouTube");
}

TEST_P(LongTexts, TwentyResultsOfTodaysPageData)
{
    std::string results;
    for (int k = 0; k < 20; ++k)
        results += std::string(k ? "," : "") + "{\"videoRenderer\":{\"videoId\":\"t" + std::to_string(k)
                   + "\",\"title\":" + Json(LongText('a')) + "}}";
    const std::string body = "{\"contents\":{\"twoColumnSearchResultsRenderer\":{\"primaryContents\":{\"sectionListRenderer\":"
                             "{\"contents\":[{\"itemSectionRenderer\":{\"contents\":[" + results + "]}}]}}}}}";
    ASSERT_LT(body.size(), size_t(8) << 20);
    Site.Serve("/results?q=today", 200, body);
    LoadAndRedraw([&] {
        Click(Form->newbtn);
        Search("today");
    });

    const TTabPage& page = Page(Form->CurrentTab());
    ASSERT_EQ(page.ItemCount, 20);
    EXPECT_TRUE(page.Items[0].Title == LongText('a')) << "kept whole";
    for (int k = 0; k < 20; ++k)
        EXPECT_LE(SlotBytes(k), DisplayLimit) << k;
}

TEST_P(LongTexts, AWatchPageOfTheOlderLayoutInAList)
{
    std::vector<TFakeResult> related;
    for (int k = 0; k < 20; ++k) {
        TFakeResult r;
        r.Code = "r" + std::to_string(k);
        r.Title = LongText('e');
        related.push_back(r);
    }
    std::vector<TFakeListMember> members;
    for (int k = 0; k < 10; ++k)
        members.push_back({"m" + std::to_string(k) + "&amp;list=PL1", LongText('f'), LongText('g')});
    Site.Serve("/watch?v=m0&list=PL1", 200, WatchPage("A title", LongText('h'), LongText('i'), related, LongText('j'), members));
    LoadAndRedraw([&] {
        Form->NewTab(true, true);
        Form->StartVideo("m0&list=PL1", Form->TabCount() - 1);
        Form->RenderPage();
    });

    const TTabPage& page = Page(Form->CurrentTab());
    EXPECT_TRUE(page.VideoTitle == LongText('h')) << "kept whole";
    EXPECT_TRUE(page.Description == LongText('i')) << "kept whole";
    ASSERT_EQ(page.ListMembers.size(), 10u);
    EXPECT_TRUE(page.ListMembers[9].Title == LongText('f')) << "kept whole";
    EXPECT_LE(Bytes(Form->Edit1->text()), DisplayLimit);
    EXPECT_LT(Form->Edit1->width(), 20'000);
    EXPECT_LE(Bytes(Windows().Form2->Memo1->toPlainText()), DescriptionDisplayLimit);
    EXPECT_TRUE(Windows().Form2->Memo1->toPlainText().startsWith(Start(LongText('i'))));
    const QListWidget* list = Windows().Form5->ListBox1;
    ASSERT_EQ(list->count(), 10);
    EXPECT_LE(Bytes(list->item(9)->text()), DisplayLimit);
    EXPECT_TRUE(list->item(9)->text().startsWith("10/10: " + Start(LongText('g')).left(10)));
    EXPECT_LE(Bytes(Windows().Form5->windowTitle()), DisplayLimit + 20);
    EXPECT_TRUE(Windows().Form5->windowTitle().endsWith(" - 1/10"));
    for (int k = 0; k < 20; ++k)
        EXPECT_LE(SlotBytes(k), DisplayLimit) << k;
    ExpectVisitKeptWhole(LongText('h'));
}

TEST_P(LongTexts, AWatchPageOfTodaysPageDataInAList)
{
    std::string related, members;
    for (int k = 0; k < 10; ++k) {
        related += std::string(k ? "," : "") + "{\"compactVideoRenderer\":{\"videoId\":\"r" + std::to_string(k)
                   + "\",\"title\":" + Json(LongText('e')) + "}}";
        members += std::string(k ? "," : "") + "{\"playlistPanelVideoRenderer\":{\"videoId\":\"m" + std::to_string(k)
                   + "\",\"title\":" + Json(k < 3 ? LongText('f') : "Member") + "}}";
    }
    const std::string body =
        "{\"contents\":{\"twoColumnWatchNextResults\":{\"results\":{\"results\":{\"contents\":["
        "{\"videoPrimaryInfoRenderer\":{\"title\":" + Json(LongText('h')) + "}},"
        "{\"videoSecondaryInfoRenderer\":{\"attributedDescription\":{\"content\":\"" + LongText('i') + "\"}}}]}},"
        "\"secondaryResults\":{\"secondaryResults\":{\"results\":[" + related + "]}},"
        "\"playlist\":{\"playlist\":{\"title\":\"" + LongText('j') + "\",\"playlistId\":\"RD1\",\"contents\":[" + members
        + "]}}}}}";
    ASSERT_LT(body.size(), size_t(8) << 20);
    Site.Serve("/watch?v=m0&list=RD1", 200, body);
    LoadAndRedraw([&] {
        Form->NewTab(true, true);
        Form->StartVideo("m0&list=RD1", Form->TabCount() - 1);
        Form->RenderPage();
    });

    const TTabPage& page = Page(Form->CurrentTab());
    EXPECT_TRUE(page.VideoTitle == LongText('h')) << "kept whole";
    ASSERT_EQ(page.ListMembers.size(), 10u);
    EXPECT_LE(Bytes(Form->Edit1->text()), DisplayLimit);
    EXPECT_LE(Bytes(Windows().Form2->Memo1->toPlainText()), DescriptionDisplayLimit);
    EXPECT_LE(Bytes(Windows().Form5->windowTitle()), DisplayLimit + 20);
    EXPECT_EQ(Windows().Form5->ListBox1->currentRow(), 0);
    for (int k = 0; k < 10; ++k)
        EXPECT_LE(SlotBytes(k), DisplayLimit) << k;
    ExpectVisitKeptWhole(LongText('h'));
}

INSTANTIATE_TEST_SUITE_P(OneScriptOrChangingAtEveryLetter, LongTexts, testing::Bool());
