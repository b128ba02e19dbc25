// The real window against the local site serving copies of what the site serves today: a
// search, its next batch posted for and replayed from the cache, the last batch, a watch page,
// a video opened inside a Mix, related videos and a description of 2026, and answers that
// are no page.

#include "dialogs/windows/tform2.h"
#include "dialogs/windows/tform8.h"
#include "foundation/fetcher.h"
#include "lists/windows/tform5.h"
#include "loading/responsevariants.h"
#include "support/mainwindowfixture.h"
#include "support/standins.h"
#include "support/testfiles.h"
#include "support/waitfor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <filesystem>

namespace {

// The tests serve and count posts under this one target, query included, so the two have to stay
// the same string.
const std::string BatchEndpoint = "/youtubei/v1/search?prettyPrint=false";

// Adds to the main window fixture what these tests share: putting recorded answers on the local
// site, waiting until a tab has settled, and reading what the result slots show. Answers have to
// be served before the search or click that asks for them.
class TodaysLayoutTest : public MainWindowTest {
protected:
    // A real response, with its thumbnails pointed at the local site so that nothing leaves
    // the machine.
    std::string Response(const std::string& name) const
    {
        // The origin is read at the moment of the call, so Site has to be running before a
        // response is prepared.
        return WithLocalPictures(ReadWholeFile(std::string(QUBO_MODERNPAGES_DIR) + "/" + name).Bytes, Site.HttpOrigin());
    }
    void ServeResponse(const std::string& target, const std::string& name) { Site.Serve(target, 200, Response(name)); }
    // The search for "superman" and the next batch posted for after it, which it returns.
    TSiteAnswer ServeSearchAndItsBatch()
    {
        // The caller may keep the returned batch and derive a further answer from it, as the last
        // batch test does by changing nothing but the body.
        ServeResponse("/results?q=superman", "search-superman-theme-list-2021.html");
        TSiteAnswer batch;
        batch.Body = Response("search-continuation-2026.json");
        batch.ContentType = "application/json";
        Site.ServePost(BatchEndpoint, batch);
        return batch;
    }

    // Shown, and every thumbnail it asks for is one of the local site's.
    bool WaitShown(int tab)
    {
        // A caption other than "Loading..." is not enough: the page must be done as well. The
        // current tab must also be shown, while a tab in the background is accepted without that.
        if (!WaitFor([&] { return Caption(tab) != "Loading..." && Page(tab).Done && (tab != Form->CurrentTab() || Page(tab).Shown); }))
            return false;
        // Looked at after the wait, once the page is done. An item with an empty picture address
        // fails too, since it does not start with the origin.
        for (const TResultItem& item : Page(tab).Items)
            if (!item.ThumbURL.starts_with(Site.HttpOrigin()))
                return false;
        return true;
    }
    // A running total that goes on when the answer at the endpoint is replaced. A total that stays
    // the same across Back, Forward or a restart is how the tests tell a replay from the cache.
    int Posts() const { return Site.RequestCount(BatchEndpoint); }
    // Slots count from 0 and k is not checked, so first assert that the page has enough items.
    std::string SlotText(int k) const { return Form->infotext[size_t(k)]->toPlainText().toStdString(); }
};

} // namespace

TEST_F(TodaysLayoutTest, ASearchAndItsNextBatchWorkAndComeBackFromTheCacheAfterARestart)
{
    ServeSearchAndItsBatch();

    Click(Form->newbtn);
    Search("superman");
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Caption(0), "YT SEARCH");
    ASSERT_EQ(Page(0).ItemCount, 20);
    // A video reads as title, blank line, running time, uploader, age and views, blank line,
    // description. The list in slot 0 has its own shorter form, with the number of its videos.
    EXPECT_EQ(SlotText(2), "Superman Theme\n\n4:13 | Super Man - 11 years ago :: 39,552,829 views\n\n"
                           "The theme song from Superman: The Movie.");
    EXPECT_EQ(SlotText(0), "Superman Theme Songs\n\nAJ Lelievre - 21 videos");
    // One paging button, the next batch.
    EXPECT_TRUE(Form->PagerButtons[0]->isVisible());
    EXPECT_EQ(Form->PagerButtons[0]->text().toStdString(), ">");
    EXPECT_FALSE(Form->PagerButtons[1]->isVisible());
    const std::vector<TSiteRequest> first = Site.Requests();
    ASSERT_FALSE(first.empty());
    // Header names are looked up in lower case. at() throws when the header is missing, which
    // fails the test just as a wrong value does.
    EXPECT_EQ(first[0].Headers.at("cookie"), "SOCS=CAE=");

    Click(Form->PagerButtons[0]);
    ASSERT_TRUE(WaitShown(0));
    ASSERT_EQ(Posts(), 1);
    TSiteRequest posted;
    // Keeps the last post found; the count asserted above says there was a single one to the batch
    // endpoint.
    for (const TSiteRequest& request : Site.Requests())
        if (request.Method == "POST")
            posted = request;
    // The token of the first page, as it wrote it, and the client it named.
    EXPECT_TRUE(posted.Body.starts_with("{\"context\":{\"client\":{\"clientName\":\"WEB\",\"clientVersion\":"
                                        "\"2.20210202.08.03\"}},\"continuation\":\"EtoEEhNzdXBlcm1hbiB0aGVtZSBsaXN0"))
        << posted.Body;
    // The quote and one brace close the token and the whole body, so the continuation is the last
    // member and nothing follows it.
    EXPECT_TRUE(posted.Body.ends_with("\"}")) << posted.Body;
    EXPECT_EQ(posted.Headers.at("content-type"), "application/json");
    EXPECT_EQ(posted.Headers.at("cookie"), "SOCS=CAE=");

    // The batch takes the place of the first results instead of being added to them: 6 items, not
    // 26.
    ASSERT_EQ(Page(0).ItemCount, 6);
    EXPECT_EQ(Page(0).Items[0].Code, "SQKCrL1tgrQ");
    EXPECT_EQ(Page(0).NavSteps.size(), 2u);
    // Although it was posted for, the batch is a step with an address of its own, made from a
    // continuation. The address box shows it, and the same address must come back after the
    // restart.
    const std::string batchAddress = Page(0).SearchURL;
    EXPECT_TRUE(batchAddress.starts_with(Site.HttpOrigin() + "/results?continuation=")) << batchAddress;
    EXPECT_EQ(Form->Edit2->text().toStdString(), batchAddress);
    EXPECT_EQ(Form->PagerButtons[0]->text().toStdString(), ">");   // the batch's own next batch
    EXPECT_TRUE(Form->Button12->isEnabled());

    // The site goes away: Back and Forward replay both steps from the cache.
    Site.Serve("/results?q=superman", 500, "");
    Site.ServePost(BatchEndpoint, HangingAnswer());
    Click(Form->Button12);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).ItemCount, 20);
    Click(Form->Button13);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).ItemCount, 6);
    EXPECT_EQ(Site.RequestCount("/results?q=superman"), 1);
    EXPECT_EQ(Posts(), 1);

    // And so does the session after a restart: the tab comes back on the batch.
    Form->FormClose();
    Restart();
    ASSERT_EQ(Form->TabCount(), 1);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).SearchURL, batchAddress);
    EXPECT_EQ(Page(0).ItemCount, 6);
    EXPECT_EQ(Posts(), 1);
}

TEST_F(TodaysLayoutTest, TheLastBatchShowsNoResultsAndNoNextBatchAndComesBackFromTheCache)
{
    // The answer is kept because the empty last batch is made from it further down.
    const TSiteAnswer batch = ServeSearchAndItsBatch();
    Click(Form->newbtn);
    Search("superman");
    ASSERT_TRUE(WaitShown(0));
    Click(Form->PagerButtons[0]);
    ASSERT_TRUE(WaitShown(0));
    ASSERT_EQ(Page(0).ItemCount, 6);
    ASSERT_TRUE(Form->PagerButtons[0]->isVisible());

    // The site has no more results: it answers with the frame of a results page alone.
    TSiteAnswer last = batch;
    // What remains is still a JSON answer with status 200, so an empty result must be told from a
    // failure by the content and not by the status.
    last.Body = WithoutMembers(batch.Body, {"onResponseReceivedCommands", "frameworkUpdates"});
    Site.ServePost(BatchEndpoint, last);
    // The button now stands for the next batch named by the batch on screen. That post goes to the
    // same endpoint and therefore gets the replaced answer.
    Click(Form->PagerButtons[0]);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Caption(0), "YT SEARCH");
    EXPECT_FALSE(Page(0).Failed);
    EXPECT_EQ(Page(0).ItemCount, 0);
    // The slots filled by the six earlier results must be hidden, not left standing with their old
    // text.
    EXPECT_FALSE(Form->infotext[0]->isVisible());
    EXPECT_FALSE(Form->PagerButtons[0]->isVisible());
    EXPECT_EQ(Posts(), 2);
    const std::string lastAddress = Page(0).SearchURL;
    // The search, its batch and the empty batch are three steps, so a page without results still
    // takes its place in the history.
    EXPECT_EQ(Page(0).NavSteps.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(CacheDir() + CacheFileName(lastAddress))) << lastAddress;

    // Kept like any page: with the site gone, Back and Forward bring both batches back.
    Site.ServePost(BatchEndpoint, HangingAnswer());
    Click(Form->Button12);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).ItemCount, 6);
    // The paging button belongs to the step shown: it returns with the six results and goes again
    // with the empty page.
    EXPECT_TRUE(Form->PagerButtons[0]->isVisible());
    Click(Form->Button13);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Caption(0), "YT SEARCH");
    EXPECT_EQ(Page(0).SearchURL, lastAddress);
    EXPECT_EQ(Page(0).ItemCount, 0);
    EXPECT_FALSE(Form->PagerButtons[0]->isVisible());
    EXPECT_EQ(Posts(), 2);
}

TEST_F(TodaysLayoutTest, RelatedVideosOf2026ShowTheirRunningTimesAndTheDescriptionItsLinksWhole)
{
    // As served, and with its cut link to another site made a cut link to a video.
    const std::string served = Response("watch-3sbYbckT1VY-2026.json");
    // Both link texts are 40 characters long, matching the 40 passed here, so replacing one with
    // the other moves nothing that follows it in the description.
    const std::string cut = WithDescriptionCommand(
        ReplacedAll(served, "https://open.spotify.com/intl-de/arti...", "https://www.youtube.com/watch?v=ZViWW..."), 599,
        40, "{\"watchEndpoint\":{\"videoId\":\"ZViWWpA2AFk\",\"startTimeSeconds\":42}}");
    Site.Serve("/watch?v=3sbYbckT1VY", 200, served);
    Site.Serve("/watch?v=cut", 200, cut);

    OpenVideo("3sbYbckT1VY");
    const int tab = Form->CurrentTab();
    ASSERT_TRUE(WaitShown(tab));
    EXPECT_EQ(Form->Edit1->text().toStdString(), "Engineers vs Pumpkin Carving 2.0");
    ASSERT_EQ(Page(tab).ItemCount, 20);
    // These related videos come without an age or a description, so the text goes from the
    // uploader straight to the views and ends in an empty paragraph. The next one shows that a
    // time past one hour is written as 2:20:46.
    EXPECT_EQ(SlotText(0), "Engineers vs Pumpkin Carving\n\n17:31 | CrunchLabs :: 15m views\n\n");
    EXPECT_EQ(SlotText(5), "I FOUND THE MOST CURSED SEEDS IN MINECRAFT | PrestonPlayz\n\n2:20:46 | PrestonPlayz Top Videos"
                           " :: 3.1m views\n\n");
    // Two uploaders, as the site names them.
    EXPECT_EQ(SlotText(10), "Engineers vs Junkyard RC Car Death Match\n\n18:52 | Mark Rober and CrunchLabs :: 29m views\n\n");
    const std::string description = Windows().Form2->Memo1->toPlainText().toStdString();
    // The page's own text for this link is cut short with dots. The line breaks at both ends of
    // the searched text prove that the whole address stands there with no remainder of the cut
    // one.
    EXPECT_NE(description.find("\nDanijel Zambo - https://open.spotify.com/intl-de/artist/1ZD9ri2wmZZPL4qs92sXZX?si="
                               "iI7jkn-qSY-6NKo931314Q\n"),
              std::string::npos)
        << description;

    OpenVideo("cut");
    const std::string written = Windows().Form2->Memo1->toPlainText().toStdString();
    // The address is built from the link's command and not from its text: the video code follows
    // v=, and a start of 42 seconds becomes &t=42s.
    EXPECT_NE(written.find("\nDanijel Zambo - " + Site.HttpOrigin() + "/watch?v=ZViWWpA2AFk&t=42s\n"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("..."), std::string::npos) << written;
}

TEST_F(TodaysLayoutTest, AWatchPageAndAVideoOpenedInsideAMix)
{
    ServeResponse("/results?q=superman", "search-superman-theme-list-2021.html");
    // The third search result is answered with a page recorded for a different video, which is why
    // a click on a Superman theme leads to a review.
    ServeResponse("/watch?v=e9vrfEoc8_g", "watch-GJLlxj_dtq8-2025.html");
    ServeResponse("/watch?v=FAqYW76GLPA&list=RDFAqYW76GLPA", "watch-FAqYW76GLPA-list-2026.json");

    Click(Form->newbtn);
    Search("superman");
    ASSERT_TRUE(WaitShown(0));
    Click(Form->infoimg[2]);
    ASSERT_TRUE(WaitShown(0));
    // The tab caption keeps the first 20 characters of the title and adds three dots, while Edit1
    // has the title in full. The escaped bytes below are the UTF-8 form of a curly apostrophe.
    EXPECT_EQ(Caption(0), "Surface Go Review - ...");
    EXPECT_EQ(Form->Edit1->text().toStdString(), "Surface Go Review - It\xE2\x80\x99s Awesome");
    ASSERT_EQ(Page(0).ItemCount, 20);
    EXPECT_EQ(SlotText(0), "Entry-Level Surface Go Review: Is it really worth your money??\n\n17:45 | E.J. Yu"
                           " :: 158,593 views\n\n");
    const std::string description = Windows().Form2->Memo1->toPlainText().toStdString();
    EXPECT_TRUE(description.starts_with("Dave2D review of the Microsoft Surface Go.")) << description;
    EXPECT_NE(description.find("\nhttp://twitter.com/Dave2D\nhttp://www.instagram.com/Dave2D\n"), std::string::npos)
        << description;
    EXPECT_FALSE(Form->Button20->isVisible());   // no list

    // A video inside a Mix, opened from a link.
    TStandInProgram player(Home, "player");
    // The player command has to be in place before Play all is clicked. {URL} marks where the
    // addresses go.
    SetPlayerCommand(player.Path() + " {URL}");
    Click(Form->Button27);
    Windows().Form8->Edit1->setText(QString::fromStdString(Site.HttpOrigin() + "/watch?v=FAqYW76GLPA&list=RDFAqYW76GLPA"));
    QTest::keyClick(Windows().Form8->Edit1, Qt::Key_Return);
    ASSERT_EQ(Form->TabCount(), 2);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(Caption(1), "YT VIDEO");
    EXPECT_TRUE(Page(1).HasList);
    const QListWidget* list = Windows().Form5->ListBox1;
    ASSERT_EQ(list->count(), 25);
    // The opened video is the first of the 25 members, so row 0 is current and there is no member
    // before it to go to.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_NE(list->item(1)->text().toStdString().find("Everie - Hold You Near"), std::string::npos);
    EXPECT_TRUE(Form->Button20->isVisible() && Form->Button21->isVisible() && Form->Button22->isVisible());
    EXPECT_FALSE(Form->Button21->isEnabled());   // the first member
    EXPECT_TRUE(Form->Button22->isEnabled());
    ASSERT_EQ(Page(1).ItemCount, 20);
    // A related Mix keeps its list behind the video code, so an address made from the code opens
    // the video inside that Mix.
    EXPECT_EQ(Page(1).Items[3].Code, "CTMLXL2rxg0&list=RDEMVXqrCNWdzuJTnl5_HiNgow");

    // Play all hands every member to the player, in the list's order.
    Click(Form->Button28);
    // One run is expected for the whole list: {URL} grows into 25 arguments instead of starting
    // the player 25 times.
    ASSERT_TRUE(WaitFor([&] { return player.Runs().size() == 1; }));
    const std::vector<std::string> arguments = player.Runs()[0].Arguments;
    ASSERT_EQ(arguments.size(), 25u);
    // The tab was opened with a list in its address, yet the player gets the plain watch address
    // of each member checked here.
    EXPECT_EQ(arguments[0], Site.HttpOrigin() + "/watch?v=FAqYW76GLPA");
    EXPECT_EQ(arguments[1], Site.HttpOrigin() + "/watch?v=c8FUKVMFNB4");
    player.Release();
}

TEST_F(TodaysLayoutTest, PlainTextsAreShownAsTheSiteWroteThem)
{
    // In a JSON answer, entities and tags are ordinary characters: decoding them would turn "Tom
    // &amp; Jerry" into "Tom & Jerry". The \\n reaches the parser as a JSON escape and does become
    // a line break.
    Site.Serve("/watch?v=amp", 200,
               "{\"contents\":{\"twoColumnWatchNextResults\":{\"results\":{\"results\":{\"contents\":["
               "{\"videoPrimaryInfoRenderer\":{\"title\":{\"runs\":[{\"text\":\"Tom &amp; Jerry\"}]}}},"
               "{\"videoSecondaryInfoRenderer\":{\"attributedDescription\":{\"content\":\"Say &quot;hi&quot; &#39;\\n<b>x</b>\"}}}]}},"
               "\"secondaryResults\":{\"secondaryResults\":{\"results\":[{\"compactVideoRenderer\":{\"videoId\":\"r1\","
               "\"title\":{\"simpleText\":\"A &lt; B\"},\"longBylineText\":{\"runs\":[{\"text\":\"C&amp;D\"}]}}}]}}}}}");
    OpenVideo("amp");
    EXPECT_EQ(Form->Edit1->text().toStdString(), "Tom &amp; Jerry");
    EXPECT_EQ(Windows().Form2->Memo1->toPlainText().toStdString(), "Say &quot;hi&quot; &#39;\n<b>x</b>");
    // The related video has no running time and no views. Their places stay empty while the
    // separators around them remain.
    EXPECT_EQ(SlotText(0), "A &lt; B\n\n | C&amp;D :: \n\n");
}

TEST_F(TodaysLayoutTest, AConsentPageOrABotCheckFailsWithItsCaptionAndIsNotKeptInTheCache)
{
    // The first two pages are recognised and get captions of their own. The third shares the words
    // "Our systems" with the bot check but must get the general failure caption, so those words
    // alone may not decide.
    const struct {
        std::string words;
        TSiteAnswer answer;
        std::string caption;
    } cases[] = {
        {"consent", DelayedAnswer("<html><title>Before you continue to YouTube</title><form action=\"https://consent.youtube.com/save\">"
                                  "</form></html>", std::chrono::milliseconds(0)),
         "Failed: consent."},
        {"sorry", DelayedAnswer("<html><form id=\"captcha-form\"></form>Our systems have detected unusual traffic from your"
                                " computer network.</html>", std::chrono::milliseconds(0)),
         "Failed: bot check."},
        {"busy", DelayedAnswer("<html>Our systems are busy.</html>", std::chrono::milliseconds(0)), "Failed to load."},
    };
    Click(Form->newbtn);
    // Each round ends in the tab it opened for the second search, and the next round starts there.
    // The current tab is therefore asked for each time instead of using a fixed number.
    for (const auto& c : cases) {
        const std::string target = "/results?q=" + c.words;
        Site.Serve(target, c.answer);
        Search(c.words);
        ASSERT_TRUE(WaitForCaption(Form->CurrentTab(), c.caption)) << c.words << ": " << Caption(Form->CurrentTab());
        // The cache names its files by the full address, so the origin is put before the target.
        EXPECT_FALSE(std::filesystem::exists(CacheDir() + CacheFileName(Site.HttpOrigin() + target))) << c.words;

        // Once the site answers with its page, the same search in a new tab asks it again.
        Site.Serve(target, 200, Response("search-_mTRvJ9fugM-2022.html"));
        Click(Form->newbtn);
        Search(c.words);
        ASSERT_TRUE(WaitShown(Form->CurrentTab())) << c.words;
        EXPECT_EQ(Page(Form->CurrentTab()).ItemCount, 1) << c.words;
        // One request met the refused page and one the good page. Had the failure been kept, the
        // second search would have been answered without asking and the count would be 1.
        EXPECT_EQ(Site.RequestCount(target), 2) << c.words;
    }
}
