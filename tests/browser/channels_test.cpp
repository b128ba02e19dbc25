// Channels in the real windows, with the real channel pages the local site serves: a channel's
// name in a result or beside a watch page's title opens its videos (a click in the tab, a middle
// click in a new one), a channel page walked by its ">" and by Back, Forward, Refresh, Duplicate,
// the closed tabs and the session from the cache, S+ and its note, the Subscriptions window's
// choices and What's new over several channels, one of them failing.

#include "browser/resultslottext.h"
#include "browser/windows/tform11.h"
#include "foundation/displaytext.h"
#include "foundation/siteaddresses.h"
#include "lists/subscriptions.h"
#include "lists/windows/tform10.h"
#include "lists/windows/tform12.h"
#include "loading/channeladdress.h"
#include "loading/channelpagefiles.h"
#include "support/mainwindowfixture.h"
#include "support/testfiles.h"
#include "support/waitfor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolTip>

#include <set>

#include <string>
#include <vector>

namespace {

const std::string BatchEndpoint = "/youtubei/v1/browse?prettyPrint=false";
const std::string Path2026 = "/channel/" + Channel2026 + "/videos";
const std::string Path2023 = "/channel/" + Channel2023 + "/videos";

class ChannelsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Every picture the pages name is a thumbnail; whatever a test wants to fail it serves.
        TSiteAnswer picture;
        picture.Body = ThumbnailPicture(1);
        picture.ContentType = "image/png";
        Site.ServeDefault(picture);
    }

    std::string File(const std::string& name) const { return LocalChannelPageFile(name, Site.HttpOrigin()); }
    void ServeChannel(const std::string& path, const std::string& file) { Site.Serve(path, 200, File(file)); }
    void ServeBatch()
    {
        TSiteAnswer batch;
        batch.Body = File(Batch2026);
        batch.ContentType = "application/json";
        Site.ServePost(BatchEndpoint, batch);
    }
    // The site is gone: the pages of the tests answer 404.
    void SiteGone(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
            Site.Serve(path, 404, "");
        TSiteAnswer gone;
        gone.Status = 404;
        Site.ServePost(BatchEndpoint, gone);
    }
    std::string Origin() const { return Site.HttpOrigin(); }

    // A real search page of the older layout whose first result is LearnCode.academy's.
    std::string ServeRealSearch()
    {
        std::string body = FileContent(std::string(QUBO_REALPAGES_DIR) + "/search-github-1.html");
        Site.Serve("/results?q=github", 200, WithLocalPictures(body, Origin()));
        return "/user/learncodeacademy/videos";
    }

    bool WaitShown(int tab)
    {
        return WaitFor([&] {
            return tab < Form->TabCount() && Caption(tab) != "Loading..." && Page(tab).Done
                   && (tab != Form->CurrentTab() || Page(tab).Shown);
        });
    }

    std::string SlotText(int k) const { return Form->infotext[size_t(k)]->toPlainText().toStdString(); }

    // Where the slot's text shows `name`: its first character, or -1.
    int NameAt(int slot, const std::string& name) const
    {
        return Form->infotext[size_t(slot)]->toPlainText().indexOf(QString::fromStdString(name));
    }
    QPoint PointOn(int slot, int position) const
    {
        QPlainTextEdit* box = Form->infotext[size_t(slot)];
        QTextCursor at(box->document());
        at.setPosition(position);
        const QRect caret = box->cursorRect(at);
        return {caret.left() + 2, caret.center().y()};
    }
    bool IsLinkAt(int slot, int position) const
    {
        QTextCursor at(Form->infotext[size_t(slot)]->document());
        at.setPosition(position + 1);   // the format of the character before the caret
        return at.charFormat().fontUnderline();
    }
    void ClickOnText(int slot, QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Form->infotext[size_t(slot)]->viewport(), button, Qt::NoModifier, point);
    }
    void ClickChannelName(int slot, const std::string& name, Qt::MouseButton button = Qt::LeftButton)
    {
        const int at = NameAt(slot, name);
        ASSERT_GE(at, 0) << SlotText(slot);
        ClickOnText(slot, PointOn(slot, at + int(name.size()) / 2), button);
    }

    void OpenChannelEntry(const std::string& path)
    {
        Form->OpenEntry({"", Origin() + path, false});
        ASSERT_TRUE(WaitShown(Form->CurrentTab()));
    }

    std::string Note() const { return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(); }
    TForm12& Subscriptions() const { return *Windows().Form12; }
    const std::vector<TListEntry>& Subscribed() const { return Windows().Subscriptions.Entries; }
};

} // namespace

TEST(ResultSlotText, SaysWhereTheChannelsNameSitsEvenWhenTheWholeTextIsCut)
{
    TResultItem video;
    video.Title = "Tom &amp; Jerry";
    video.Channel = "A&amp;B";
    video.Duration = "4:13";
    video.Age = "1 day ago";
    video.Views = "5 views";
    TResultItem list = video;
    list.IsList = true;
    list.VideoCount = "8";
    TResultItem nameless = video;
    nameless.Channel.clear();
    TResultItem longTitle = video;   // its title fills the display limit: no room for the name
    longTitle.Title = std::string(2000, 'x');
    TResultItem nameAtTheCut = video;
    nameAtTheCut.Title = std::string(DisplayLimit - 11, 'x');   // then "\n\n4:13 | " and two bytes of the name
    const struct {
        const char* why;
        const TResultItem& item;
        bool plain;
        std::string text;
        size_t start, length;
    } cases[] = {
        {"a video", video, false, "Tom & Jerry\n\n4:13 | A&B - 1 day ago :: 5 views\n\n", 20, 3},
        {"plain texts", video, true, "Tom &amp; Jerry\n\n4:13 | A&amp;B - 1 day ago :: 5 views\n\n", 24, 7},
        {"a list", list, false, "Tom & Jerry\n\nA&B - 8", 13, 3},
        {"no channel", nameless, false, "Tom & Jerry\n\n4:13 |  - 1 day ago :: 5 views\n\n", 0, 0},
        {"cut before the name", longTitle, false, std::string(DisplayLimit, 'x'), 0, 0},
        {"cut inside the name", nameAtTheCut, false, std::string(DisplayLimit - 11, 'x') + "\n\n4:13 | A&", DisplayLimit - 2, 2},
    };
    for (const auto& c : cases) {
        const TResultSlotText slot = ResultSlotTextWithChannel(c.item, " - ", c.plain);
        EXPECT_EQ(slot.Text, c.text) << c.why;
        EXPECT_EQ(slot.Text, ResultSlotText(c.item, " - ", c.plain)) << c.why;
        EXPECT_EQ(slot.ChannelLength, c.length) << c.why;
        if (c.length > 0) {
            EXPECT_EQ(slot.ChannelStart, c.start) << c.why;
        }
        EXPECT_LE(slot.ChannelStart + slot.ChannelLength, slot.Text.size()) << c.why;
    }
}

TEST_F(ChannelsTest, AResultsChannelNameOpensItsVideosInTheTabAndAMiddleClickInANewTab)
{
    const std::string channelPath = ServeRealSearch();
    ServeChannel(channelPath, Page2026);
    Click(Form->newbtn);
    Search("github");
    ASSERT_TRUE(WaitShown(0));

    // The name is drawn as a link; the rest of the line is not, and a click beside it opens nothing.
    const int name = NameAt(0, "LearnCode.academy");
    ASSERT_GT(name, 0) << SlotText(0);
    EXPECT_TRUE(IsLinkAt(0, name));
    EXPECT_TRUE(IsLinkAt(0, name + int(std::string("LearnCode.academy").size()) - 1));
    EXPECT_FALSE(IsLinkAt(0, name - 2));
    EXPECT_FALSE(IsLinkAt(0, 0));
    // The pointer shows a hand over the name only.
    QWidget* viewport = Form->infotext[0]->viewport();
    QTest::mouseMove(viewport, PointOn(0, name + 3));
    ASSERT_TRUE(WaitFor([&] { return viewport->cursor().shape() == Qt::PointingHandCursor; }));
    QTest::mouseMove(viewport, PointOn(0, name - 3));
    ASSERT_TRUE(WaitFor([&] { return viewport->cursor().shape() != Qt::PointingHandCursor; }));
    ClickOnText(0, PointOn(0, 1));   // the title
    ClickOnText(0, PointOn(0, name - 3));   // the running time before the name
    ClickOnText(0, PointOn(0, name + 3), Qt::RightButton);
    // A press on the name that ends elsewhere opens nothing either.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, PointOn(0, name + 3));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, PointOn(0, 1));
    EXPECT_EQ(Site.RequestCount(channelPath), 0);
    EXPECT_EQ(Form->TabCount(), 1);

    // A middle click: the channel in a new tab behind this one.
    ClickChannelName(0, "LearnCode.academy", Qt::MiddleButton);
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), 0);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(Caption(1), "Creative Commons");
    EXPECT_EQ(Page(1).SearchURL, Origin() + channelPath);
    EXPECT_EQ(Page(0).Listing, TListingKind::SearchResults);
    EXPECT_TRUE(Form->search->isVisible());

    // A click: the channel in this tab, a step after the search.
    ClickChannelName(0, "LearnCode.academy");
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Caption(0), "Creative Commons");
    const TTabPage& page = Page(0);
    EXPECT_EQ(page.Listing, TListingKind::ChannelVideos);
    EXPECT_EQ(page.NavSteps.size(), 2u);
    EXPECT_EQ(Form->Edit2->text().toStdString(), Origin() + channelPath);
    ASSERT_EQ(page.ItemCount, 20);
    EXPECT_EQ(page.Items[0].Code, "OOHUhSEdkB0");
    // Listed as search results, the channel's name plain on its own page.
    const std::string first = SlotText(0);
    EXPECT_NE(first.find("\n\n1:25:06 | Creative Commons - 8 days ago :: 221 views"), std::string::npos) << first;
    EXPECT_FALSE(IsLinkAt(0, NameAt(0, "Creative Commons")));
    EXPECT_EQ(Form->infotext[0]->height(), 138);
    EXPECT_EQ(Form->infoimg[0]->width(), 246);
    ASSERT_TRUE(WaitFor([&] { return !Form->infoimg[0]->pixmap().isNull(); }));
    // No search box: the channel's name in its place, S+ beside it, then ">".
    EXPECT_FALSE(Form->search->isVisible());
    EXPECT_TRUE(Form->Edit1->isVisible());
    EXPECT_EQ(Form->Edit1->text().toStdString(), "Creative Commons");
    EXPECT_EQ(Form->Edit1->x(), 8);
    EXPECT_TRUE(Form->SubscribeButton->isVisible());
    EXPECT_GT(Form->SubscribeButton->x(), Form->Edit1->geometry().right());
    EXPECT_LT(Form->SubscribeButton->geometry().right(), Form->PagerButtons[0]->x());
    ASSERT_TRUE(Form->PagerButtons[0]->isVisible());
    EXPECT_EQ(Form->PagerButtons[0]->text().toStdString(), ">");
    EXPECT_FALSE(Form->PagerButtons[1]->isVisible());
    EXPECT_FALSE(Form->OwnerLink->isVisible());

    // Back: the search, its box and its links again.
    Click(Form->Button12);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).Listing, TListingKind::SearchResults);
    EXPECT_TRUE(Form->search->isVisible());
    EXPECT_FALSE(Form->Edit1->isVisible());
    EXPECT_FALSE(Form->SubscribeButton->isVisible());
    EXPECT_TRUE(IsLinkAt(0, NameAt(0, "LearnCode.academy")));
    EXPECT_EQ(Site.RequestCount(channelPath), 1);   // the second tab's answer, from the cache
}

TEST_F(ChannelsTest, AWatchPagesChannelIsALinkBesideItsTitleForTheMouseAndTheKeyboard)
{
    Site.Serve("/watch?v=GJLlxj_dtq8", 200,
               WithLocalPictures(FileContent(std::string(QUBO_MODERNPAGES_DIR) + "/watch-GJLlxj_dtq8-2025.html"), Origin()));
    const std::string path = "/channel/UCVYamHliCI9rw1tHR1xbkfw/videos";
    ServeChannel(path, Page2023);
    OpenVideo("GJLlxj_dtq8");
    const int watch = Form->CurrentTab();

    ASSERT_TRUE(Form->OwnerLink->isVisible());
    EXPECT_EQ(Form->OwnerLink->text().toStdString(), "<a href=\"channel\">Dave2D</a>");
    EXPECT_EQ(Form->Edit1->x(), 368);
    EXPECT_GT(Form->OwnerLink->x(), Form->Edit1->geometry().right());
    EXPECT_GT(Form->SubscribeButton->x(), Form->OwnerLink->geometry().right());
    EXPECT_LE(Form->SubscribeButton->geometry().right(), Form->width());
    // A narrow window: the title line gives way, the channel and S+ stay in the window.
    Form->resize(600, 550);
    ASSERT_TRUE(WaitFor([&] { return Form->width() == 600; }));
    EXPECT_LE(Form->SubscribeButton->geometry().right(), 600);
    EXPECT_GT(Form->OwnerLink->x(), Form->Edit1->geometry().right());

    // A middle click: the channel in a new tab behind.
    QTest::mouseClick(Form->OwnerLink, Qt::MiddleButton, Qt::NoModifier, QPoint(4, Form->OwnerLink->height() / 2));
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), watch);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(Caption(1), "ProgrammingKnowledge");
    EXPECT_EQ(Page(1).SearchURL, Origin() + path);

    // Tab reaches it and Return opens it in this tab.
    Form->OwnerLink->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form->OwnerLink, Qt::Key_Return);
    ASSERT_TRUE(WaitShown(watch));
    EXPECT_EQ(Page(watch).Listing, TListingKind::ChannelVideos);
    EXPECT_EQ(Caption(watch), "ProgrammingKnowledge");
    EXPECT_FALSE(Form->OwnerLink->isVisible());

    // Back, and a click on it.
    Click(Form->Button12);
    ASSERT_TRUE(WaitShown(watch));
    ASSERT_TRUE(Form->OwnerLink->isVisible());
    QTest::mouseClick(Form->OwnerLink, Qt::LeftButton, Qt::NoModifier, QPoint(4, Form->OwnerLink->height() / 2));
    ASSERT_TRUE(WaitShown(watch));
    EXPECT_EQ(Page(watch).Listing, TListingKind::ChannelVideos);
    EXPECT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Site.RequestCount(path), 1);
}

TEST_F(ChannelsTest, SPlusAndControlShiftSSubscribeAndSayWhetherTheChannelWasThereAlready)
{
    ServeChannel(Path2026, Page2026);
    Site.Serve("/watch?v=GJLlxj_dtq8", 200,
               WithLocalPictures(FileContent(std::string(QUBO_MODERNPAGES_DIR) + "/watch-GJLlxj_dtq8-2025.html"), Origin()));
    const TListEntry creativeCommons{"Creative Commons", Origin() + Path2026, false};
    const TListEntry dave{"Dave2D", Origin() + "/channel/UCVYamHliCI9rw1tHR1xbkfw/videos", false};

    OpenChannelEntry(Path2026);
    Click(Form->SubscribeButton);
    EXPECT_EQ(Subscribed(), std::vector<TListEntry>{creativeCommons});
    ASSERT_TRUE(WaitFor([&] { return Note() == "Subscribed to Creative Commons."; })) << Note();
    Click(Form->SubscribeButton);
    ASSERT_TRUE(WaitFor([&] { return Note() == "Already subscribed to Creative Commons."; })) << Note();
    EXPECT_EQ(Subscribed().size(), 1u);

    // On a watch page, the uploader, by the keys.
    OpenVideo("GJLlxj_dtq8");
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return Note() == "Subscribed to Dave2D."; })) << Note();
    EXPECT_EQ(Subscribed(), (std::vector<TListEntry>{creativeCommons, dave}));
    // Kept in the list file form of the bookmarks.
    EXPECT_EQ(FileContent(Home + "/.qubo/subscriptions"),
              "0\nCreative Commons\n" + Origin() + Path2026 + "\n0\nDave2D\n" + dave.Link + "\n");

    // A search page names no channel: no S+, and the keys do nothing.
    ServeSearch("cats", NumberedResults("c", 2, Origin()));
    Click(Form->newbtn);
    Search("cats");
    ASSERT_TRUE(WaitShown(Form->CurrentTab()));
    EXPECT_FALSE(Form->SubscribeButton->isVisible());
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Subscribed().size(), 2u);
}

TEST_F(ChannelsTest, TheSubscriptionsWindowOpensAChannelAndWhatsNewMergesChannelsNamingTheOneThatFailed)
{
    // Two channels' pages of 2023 and 2026 (their feeds the site's 404), Kurzgesagt's page
    // failing where its feed answers, and one channel where both fail.
    ServeChannel(Path2023, Page2023);
    ServeChannel(Path2026, Page2026);
    for (const std::string& id : {Channel2023, Channel2026, std::string("UCaaaaaaaaaaaaaaaaaaaaaa")})
        Site.Serve("/feeds/videos.xml?channel_id=" + id, 404, ChannelPageFile(Feed404));
    Site.Serve("/channel/" + FeedChannel + "/videos", 500, "");
    Site.Serve("/feeds/videos.xml?channel_id=" + FeedChannel, 200, File("feed-UCsXVk37bltHxD1rDPwtNM8Q-2026-07.xml"));
    Site.Serve("/channel/UCaaaaaaaaaaaaaaaaaaaaaa/videos", 500, "");
    const std::vector<TListEntry> channels = {
        {"ProgrammingKnowledge", ChannelVideosURL(Channel2023), false},
        {"CC", ChannelVideosURL(Channel2026), false},
        {"Kurzgesagt", ChannelVideosURL(FeedChannel), false},
        {"Gone Channel", ChannelVideosURL("UCaaaaaaaaaaaaaaaaaaaaaa"), false}};
    for (const TListEntry& channel : channels)
        Subscriptions().Subscribe(channel);
    ASSERT_EQ(Subscribed().size(), 4u);

    Click(Form->SubscriptionsButton);
    ASSERT_TRUE(Subscriptions().isVisible());
    // The window's double click on a row asks for this.
    emit Subscriptions().EntryChosen(channels[1]);
    ASSERT_EQ(Form->TabCount(), 1);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Caption(0), "Creative Commons");
    EXPECT_EQ(Page(0).Listing, TListingKind::ChannelVideos);

    // Its "What's new" button.
    emit Subscriptions().WhatsNewRequested();
    ASSERT_EQ(Form->TabCount(), 2);
    EXPECT_EQ(Form->CurrentTab(), 1);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(Caption(1), "What's new");
    const TTabPage& page = Page(1);
    EXPECT_EQ(page.Listing, TListingKind::WhatsNew);
    EXPECT_EQ(page.SearchURL, WhatsNewTarget(1));
    EXPECT_EQ(Form->Edit2->text().toStdString(), "qubo:whats-new");
    ASSERT_EQ(page.ItemCount, 20);
    // Newest first across the channels: the 2023 page's "22 hours ago" leads.
    EXPECT_EQ(page.Items[0].Code, "jZGxjmKOH0c");
    std::set<std::string> named;
    for (const TResultItem& item : page.Items)
        named.insert(item.Channel);
    EXPECT_EQ(named, (std::set<std::string>{"ProgrammingKnowledge", "Creative Commons"}));
    // The failed channel is named in the page bar, after the pager, above the results.
    ASSERT_TRUE(Form->ListingNote->isVisible());
    EXPECT_EQ(Form->ListingNote->text().toStdString(), "Could not load: Gone Channel");
    EXPECT_EQ(Form->ListingNote->y(), Form->PagerButtons[0]->y());
    EXPECT_GT(Form->ListingNote->x(), Form->PagerButtons[0]->geometry().right());
    EXPECT_LE(Form->ListingNote->geometry().right(), Form->width());
    EXPECT_EQ(Form->infotext[0]->y(), Form->ScrollBar1->y());
    EXPECT_EQ(Form->VisibleRows, 3);
    EXPECT_FALSE(Form->search->isVisible());
    EXPECT_EQ(Form->Edit1->text().toStdString(), "What's new");
    EXPECT_FALSE(Form->SubscribeButton->isVisible());
    // Every channel name is a link to its channel.
    const int name = NameAt(0, "ProgrammingKnowledge");
    ASSERT_GT(name, 0);
    EXPECT_TRUE(IsLinkAt(0, name));
    ASSERT_TRUE(Form->PagerButtons[0]->isVisible());
    EXPECT_EQ(Form->PagerButtons[0]->text().toStdString(), ">");

    // The later pages from what the first one read: only the failed channel is asked again.
    // Kurzgesagt's feed stands in for its page.
    for (int number = 2; Form->PagerButtons[0]->isVisible() && number < 10; ++number) {
        Click(Form->PagerButtons[0]);
        ASSERT_TRUE(WaitShown(1));
        EXPECT_EQ(Page(1).SearchURL, WhatsNewTarget(number));
        for (const TResultItem& item : Page(1).Items)
            named.insert(item.Channel);
    }
    EXPECT_EQ(Page(1).SearchURL, WhatsNewTarget(4));   // thirty videos of each page, fifteen of the feed
    EXPECT_EQ(named, (std::set<std::string>{"ProgrammingKnowledge", "Creative Commons", "Kurzgesagt"}));
    EXPECT_EQ(Site.RequestCount(Path2023), 1);
    EXPECT_EQ(Site.RequestCount(Path2026), 2);   // the channel tab's, and What's new's afresh
    EXPECT_EQ(Site.RequestCount("/channel/UCaaaaaaaaaaaaaaaaaaaaaa/videos"), 4);
    EXPECT_EQ(Site.RequestCount("/channel/" + FeedChannel + "/videos"), 4);

    // A channel name on What's new opens that channel in the tab.
    Form->GoHistory(-3);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(Page(1).SearchURL, WhatsNewTarget(1));
    ClickChannelName(0, "ProgrammingKnowledge");
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(Caption(1), "ProgrammingKnowledge");
    EXPECT_FALSE(Form->ListingNote->isVisible());
}

// The session's What's new tab loads as the main window first shows, before the windows only
// the user reaches are made: it still reads the subscribed channels.
TEST_F(ChannelsTest, AWhatsNewTabOfTheSessionComesBackOverTheSubscribedChannels)
{
    ServeChannel(Path2023, Page2023);
    ServeChannel(Path2026, Page2026);
    for (const std::string& id : {Channel2023, Channel2026})
        Site.Serve("/feeds/videos.xml?channel_id=" + id, 404, ChannelPageFile(Feed404));
    Subscriptions().Subscribe({"ProgrammingKnowledge", ChannelVideosURL(Channel2023), false});
    Subscriptions().Subscribe({"CC", ChannelVideosURL(Channel2026), false});
    emit Subscriptions().WhatsNewRequested();
    ASSERT_TRUE(WaitShown(0));
    ASSERT_EQ(Page(0).ItemCount, 20);

    DestroyWindows();
    TWindows windows;   // as the program starts: not every window is made yet
    Form = windows.Form1;
    Form->ConfirmCloseAll = [] { return true; };
    Form->show();
    ASSERT_EQ(Form->TabCount(), 1);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Caption(0), "What's new");
    EXPECT_EQ(Page(0).ItemCount, 20);
    EXPECT_EQ(Page(0).Items[0].Code, "jZGxjmKOH0c");
}

TEST_F(ChannelsTest, WhatsNewOverAHundredChannelsLoadsBehindAWindowThatGoesOn)
{
    // Every channel's page answers late; the window's start of the load waits for none of them.
    for (int i = 0; i < 100; ++i) {
        std::string id = "UC" + std::to_string(1000000 + i);
        id += std::string(24 - id.size(), 'x');
        Site.Serve("/channel/" + id + "/videos", DelayedAnswer(File(Page2026), std::chrono::milliseconds(200)));
        Site.Serve("/feeds/videos.xml?channel_id=" + id, 404, "");
        Subscriptions().Subscribe({"Channel " + std::to_string(i), ChannelVideosURL(id), false});
    }
    ASSERT_EQ(Subscribed().size(), 100u);
    emit Subscriptions().WhatsNewRequested();
    ASSERT_EQ(Caption(0), "Loading...");
    for (const TSiteRequest& request : Site.Requests())
        EXPECT_EQ(request.Answered, std::chrono::steady_clock::time_point()) << request.Target;

    // While the channels come in, the window works: a tab opens and the other is shown again.
    ASSERT_TRUE(WaitFor([&] { return Site.RequestCount("/channel/UC1000000xxxxxxxxxxxxxxx/videos") == 1; }));
    Click(Form->newbtn);
    EXPECT_EQ(Form->TabCount(), 2);
    Form->tabs->SetTabIndex(0);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).ItemCount, 20);
    EXPECT_TRUE(Page(0).FailedChannels.empty());
    EXPECT_FALSE(Form->ListingNote->isVisible());
    int pages = 0;
    for (const TSiteRequest& request : Site.Requests())
        pages += request.Target.ends_with("/videos");
    EXPECT_EQ(pages, 100);
}

TEST_F(ChannelsTest, BackForwardRefreshAndTheSessionReplayAChannelsPagesFromTheCache)
{
    ServeChannel(Path2026, Page2026);
    ServeBatch();
    OpenChannelEntry(Path2026);
    EXPECT_EQ(Page(0).ItemCount, 20);

    // ">": the rest of the same answer, without asking again; then the next batch, posted for.
    Click(Form->PagerButtons[0]);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).ItemCount, 10);
    EXPECT_EQ(Site.RequestCount(Path2026), 1);
    ASSERT_TRUE(Form->PagerButtons[0]->isVisible());
    Click(Form->PagerButtons[0]);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Site.RequestCount(BatchEndpoint), 1);
    const int batchCount = Page(0).ItemCount;
    EXPECT_EQ(batchCount, 20);
    EXPECT_EQ(Caption(0), "Creative Commons");
    EXPECT_EQ(Page(0).NavSteps.size(), 3u);
    const std::string batchTarget = Page(0).SearchURL;
    EXPECT_EQ(ListingKindOfTarget(batchTarget), TListingKind::ChannelVideos);

    // The site goes away: Back and Forward bring every step back from the cache.
    SiteGone({Path2026});
    Click(Form->Button12);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).ItemCount, 10);
    Click(Form->Button12);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).ItemCount, 20);
    EXPECT_EQ(Page(0).Items[0].Code, "OOHUhSEdkB0");
    Click(Form->Button13);
    ASSERT_TRUE(WaitShown(0));
    Click(Form->Button13);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).SearchURL, batchTarget);
    EXPECT_EQ(Page(0).ItemCount, batchCount);
    EXPECT_EQ(Site.RequestCount(Path2026), 1);
    EXPECT_EQ(Site.RequestCount(BatchEndpoint), 1);
    EXPECT_FALSE(Page(0).Failed);

    // And the session: the tab comes back on the batch, from the cache.
    Form->FormClose();
    Restart();
    ASSERT_EQ(Form->TabCount(), 1);
    ASSERT_TRUE(WaitShown(0));
    EXPECT_EQ(Page(0).SearchURL, batchTarget);
    EXPECT_EQ(Page(0).ItemCount, batchCount);
    EXPECT_EQ(Caption(0), "Creative Commons");
    EXPECT_FALSE(Form->search->isVisible());
    EXPECT_EQ(Site.RequestCount(BatchEndpoint), 1);

    // Refresh asks the site afresh, and says so when it is gone.
    Key(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(WaitForCaption(0, "Failed to load."));
    EXPECT_EQ(Site.RequestCount(BatchEndpoint), 2);
}

TEST_F(ChannelsTest, DuplicateTheClosedTabsAndTheHistoryOpenAChannelAsAChannel)
{
    ServeChannel(Path2026, Page2026);
    OpenChannelEntry(Path2026);
    const TListEntry channel{"Creative Commons", Origin() + Path2026, false};

    Click(Form->Button25);
    ASSERT_EQ(Form->TabCount(), 2);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(Caption(1), "Creative Commons");
    EXPECT_EQ(Page(1).Listing, TListingKind::ChannelVideos);
    EXPECT_EQ(Page(1).SearchText, "");
    EXPECT_EQ(Page(1).ItemCount, 20);
    EXPECT_FALSE(Form->search->isVisible());
    EXPECT_EQ(Site.RequestCount(Path2026), 1);

    // Closed and reopened with Control+Z: a channel page again, from the cache.
    Form->CloseTab(1);
    ASSERT_EQ(Windows().Form11->ClosedTabs.Count(), 1);
    EXPECT_EQ(Windows().Form11->ClosedTabs.AtRow(0), channel);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Form->TabCount(), 2);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(Page(1).Listing, TListingKind::ChannelVideos);
    EXPECT_EQ(Caption(1), "Creative Commons");

    // The history has the visit, and its double click opens it as a channel.
    TForm10& history = *Windows().Form10;
    ASSERT_TRUE(history.HistoryEntries.HasRow(0));
    EXPECT_EQ(history.HistoryEntries.AtRow(0), channel);
    history.ListBox1->setCurrentRow(0);
    history.ListBox1DblClick();
    ASSERT_EQ(Form->TabCount(), 3);
    ASSERT_TRUE(WaitShown(2));
    EXPECT_EQ(Page(2).Listing, TListingKind::ChannelVideos);
    EXPECT_EQ(Site.RequestCount(Path2026), 1);
}
