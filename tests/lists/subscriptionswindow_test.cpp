// The Subscriptions window: S+ subscribes once per channel and says how it went, the file
// "subscriptions" in the bookmarks' list file form, and the Bookmarks window's filter, Delete,
// Up and Down; a double click or Return chooses the channel, "What's new" asks for its tab.

#include "lists/listentry.h"
#include "lists/listwindowfixture.h"
#include "lists/windows/tform12.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <sys/stat.h>

namespace {

// A channel id is "UC" and 22 more characters.
std::string ChannelId(int n)
{
    std::string digits = std::to_string(n);
    return "UC" + std::string(22 - digits.size(), 'x') + digits;
}

class SubscriptionsWindow : public ListWindowTest {
protected:
    void SetUp() override
    {
        ListWindowTest::SetUp();
        Listen();
    }

    TForm12& Subscriptions() const { return *Windows().Form12; }
    std::string SubscriptionsFile() const { return FileContent(UserFile("subscriptions")); }

    TListEntry Channel(int n) const
    {
        return {"Chan " + std::to_string(n), Site.HttpOrigin() + "/channel/" + ChannelId(n) + "/videos", false};
    }

    // What the window told; again after each restart, whose window is a new one.
    void Listen()
    {
        QObject::connect(&Subscriptions(), &TForm12::Subscribed, [this](const TListEntry& channel, TSubscribeOutcome outcome) {
            Outcomes.push_back({channel.Title, outcome});
        });
        QObject::connect(&Subscriptions(), &TForm12::EntryChosen,
                         [this](const TListEntry& channel) { Chosen.push_back(channel); });
        QObject::connect(&Subscriptions(), &TForm12::WhatsNewRequested, [this] { ++WhatsNewAsked; });
    }
    void RestartAndListen(const std::function<void()>& whileClosed = {})
    {
        Restart(whileClosed);
        Listen();
    }

    std::vector<std::pair<std::string, TSubscribeOutcome>> Outcomes;
    std::vector<TListEntry> Chosen;
    int WhatsNewAsked = 0;
};

} // namespace

TEST_F(SubscriptionsWindow, SubscribingAddsAChannelOnceAndSaysHowItWent)
{
    using O = TSubscribeOutcome;
    Subscriptions().Subscribe(Channel(1));
    Subscriptions().Subscribe(Channel(2));
    const std::string one = "0\nChan 1\n" + Channel(1).Link + "\n", two = "0\nChan 2\n" + Channel(2).Link + "\n";
    EXPECT_EQ(SubscriptionsFile(), one + two);
    EXPECT_EQ(Rows(Subscriptions().ListBox1), (std::vector<std::string>{"Chan 1", "Chan 2"}));   // names alone

    // The same channel by another address of it: nothing changes, the file is not rewritten.
    const ino_t before = FileNumber(UserFile("subscriptions"));
    Subscriptions().Subscribe({"Again", "http://m.youtube.com/channel/" + ChannelId(1), false});
    EXPECT_EQ(FileNumber(UserFile("subscriptions")), before);
    EXPECT_EQ(Subscriptions().ListBox1->count(), 2);

    // A per-user directory that cannot be made: the channel is kept for the run only.
    std::filesystem::remove_all(Home + "/.qubo");
    WriteFile(Home + "/.qubo", "not a directory");
    Subscriptions().Subscribe(Channel(3));
    EXPECT_EQ(Messages, std::vector<std::string>{"Could not save subscriptions."});
    EXPECT_EQ(Subscriptions().ListBox1->count(), 3);
    EXPECT_EQ(Outcomes, (std::vector<std::pair<std::string, O>>{
                            {"Chan 1", O::Added}, {"Chan 2", O::Added}, {"Again", O::AlreadySubscribed}, {"Chan 3", O::NotSaved}}));

    std::filesystem::remove(Home + "/.qubo");
    RestartAndListen([&] {
        std::filesystem::create_directory(Home + "/.qubo");
        WriteFile(UserFile("subscriptions"), one + two);
    });
    EXPECT_EQ(Rows(Subscriptions().ListBox1), (std::vector<std::string>{"Chan 1", "Chan 2"}));
    EXPECT_EQ(Windows().Subscriptions.Entries, (std::vector<TListEntry>{Channel(1), Channel(2)}));
}

TEST_F(SubscriptionsWindow, AFileThatCannotBeReadIsSaidAndNeverReplaced)
{
    RestartAndListen([&] { ASSERT_EQ(::mkfifo(UserFile("subscriptions").c_str(), 0600), 0); });
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot open subscriptions file."});
    Subscriptions().Subscribe(Channel(1));
    ASSERT_EQ(Outcomes.size(), 1u);
    EXPECT_EQ(Outcomes[0].second, TSubscribeOutcome::NotSaved);
    EXPECT_EQ(Messages.back(), "Could not save subscriptions.");
    EXPECT_TRUE(std::filesystem::is_fifo(UserFile("subscriptions")));
}

TEST_F(SubscriptionsWindow, AFewHundredChannelsAreFilteredDeletedAndMovedAsBookmarksAre)
{
    std::vector<TListEntry> channels;
    for (int n = 0; n < 300; ++n)
        channels.push_back(Channel(n));
    RestartAndListen([&] { WriteFile(UserFile("subscriptions"), ListFileText(channels)); });
    ASSERT_EQ(Subscriptions().ListBox1->count(), 300);
    Subscriptions().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Subscriptions()));

    QTest::keyClicks(Subscriptions().Edit1, "CHAN 29");
    EXPECT_EQ(Selected(Subscriptions().ListBox1), 29);
    Click(Subscriptions().Button5);   // ">"
    EXPECT_EQ(Selected(Subscriptions().ListBox1), 290);
    Click(Subscriptions().Button4);   // "<"
    EXPECT_EQ(Selected(Subscriptions().ListBox1), 29);

    Click(Subscriptions().Button1);   // Delete "Chan 29"
    EXPECT_EQ(Selected(Subscriptions().ListBox1), 29);   // "Chan 30" moved into its place
    Click(Subscriptions().Button2);   // Up
    EXPECT_EQ(Selected(Subscriptions().ListBox1), 28);
    Subscriptions().ListBox1->setCurrentRow(0);
    Click(Subscriptions().Button2);   // Up on the first row: nothing
    Subscriptions().ListBox1->setCurrentRow(298);
    Click(Subscriptions().Button3);   // Down on the last row: nothing
    channels.erase(channels.begin() + 29);
    std::swap(channels[28], channels[29]);
    EXPECT_EQ(SubscriptionsFile(), ListFileText(channels));
    EXPECT_EQ(RowText(Subscriptions().ListBox1, 28), "Chan 30");

    DoubleClickRow(Subscriptions().ListBox1, 1);
    Subscriptions().ListBox1->setCurrentRow(2);
    QTest::keyClick(Subscriptions().ListBox1, Qt::Key_Return);
    EXPECT_EQ(Chosen, (std::vector<TListEntry>{Channel(1), Channel(2)}));
    EXPECT_EQ(WhatsNewAsked, 0);
    Click(Subscriptions().Button6);   // "What's new"
    EXPECT_EQ(WhatsNewAsked, 1);
    EXPECT_EQ(Subscriptions().ListBox1->count(), 299);   // choosing keeps the channel
}
