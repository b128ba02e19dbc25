// Playing a watch page's video or its list with the external player, stopping it, and the
// process slots that players and downloads share.

#include "support/mainwindowfixture.h"
#include "support/standins.h"
#include "support/waitfor.h"

#include <QPushButton>

#include <memory>

namespace {

class PlayerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Player = std::make_unique<TStandInProgram>(Home, "player");
        SetPlayerCommand(Player->Path() + " {URL}");
    }
    void TearDown() override
    {
        // Lets players that are still held end before the base class takes the window down.
        Player->Release();
        MainWindowTest::TearDown();
    }

    // The address a player should be given for a video; the code goes in unchanged, list suffix
    // included.
    std::string Watch(const std::string& code) const { return Site.HttpOrigin() + "/watch?v=" + code; }
    bool WaitForRuns(size_t count) const
    {
        // Runs add up over a whole test and are not reset by Stop, so the count to wait for rises
        // with each play.
        return WaitFor([&] { return Player->Runs().size() == count; });
    }
    // Stop, then the watch's next tick brings the play buttons back.
    void StopAndWaitIdle()
    {
        Click(Form->Button19);
        ASSERT_TRUE(WaitFor([&] { return Form->Button9->isEnabled(); }));
    }

    std::unique_ptr<TStandInProgram> Player;
};

} // namespace

TEST_F(PlayerTest, TwoTabsPlayAtOnceAndStopEndsOnlyItsOwnPlayer)
{
    ServeWatch("v1", "One");
    ServeWatch("v2", "Two");
    OpenVideo("v1");
    ASSERT_TRUE(Form->Button9->isVisible() && Form->Button9->isEnabled());
    EXPECT_FALSE(Form->Button19->isEnabled());
    Click(Form->Button9);
    EXPECT_FALSE(Form->Button9->isEnabled());
    EXPECT_TRUE(Form->Button19->isEnabled());
    OpenVideo("v2");
    // The buttons follow the current tab's player, not whether some player is running.
    EXPECT_TRUE(Form->Button9->isEnabled());   // this tab plays nothing yet
    Click(Form->Button9);
    ASSERT_TRUE(WaitForRuns(2));
    EXPECT_EQ(Player->Runs()[0].Arguments, std::vector<std::string>{Watch("v1")});
    EXPECT_EQ(Player->Runs()[1].Arguments, std::vector<std::string>{Watch("v2")});
    EXPECT_NE(Page(0).PlayerSlot, Page(1).PlayerSlot);

    Form->tabs->SetTabIndex(0);
    ASSERT_TRUE(Form->Button19->isEnabled());
    // Kept so that the replay below can be compared with it.
    const int firstSlot = Page(0).PlayerSlot;
    StopAndWaitIdle();
    EXPECT_FALSE(Form->PlayerRunning(0));
    EXPECT_TRUE(Form->PlayerRunning(1));
    EXPECT_FALSE(Form->Button19->isEnabled());

    Click(Form->Button9);   // Play, Stop, Play: the same slot again
    ASSERT_TRUE(WaitForRuns(3));
    // The slot freed by Stop is used again, so repeated playing in a tab does not use up the
    // shared slots.
    EXPECT_EQ(Page(0).PlayerSlot, firstSlot);
    EXPECT_TRUE(Form->PlayerRunning(0));
}

TEST_F(PlayerTest, AnEndedPlayersSlotTakenByAnotherTabNoLongerBelongsToTheFirst)
{
    TStandInProgram quick(Home, "quick", {.Hold = false});
    ServeWatch("a1", "A");
    ServeWatch("b1", "B");
    OpenVideo("a1");
    SetPlayerCommand(quick.Path() + " {URL}");
    Click(Form->Button9);
    // Both conditions are needed: the recorded run proves that the player started, the enabled
    // button that its end was noticed and its slot is free.
    ASSERT_TRUE(WaitFor([&] { return quick.Runs().size() == 1 && Form->Button9->isEnabled(); }));
    const int slotOfA = Page(0).PlayerSlot;

    OpenVideo("b1");
    SetPlayerCommand(Player->Path() + " {URL}");
    Click(Form->Button9);
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_EQ(Page(1).PlayerSlot, slotOfA);
    // The first tab must give up its claim when the slot goes to another; with the old number it
    // would take B's player for its own.
    EXPECT_EQ(Page(0).PlayerSlot, -1);

    Form->tabs->SetTabIndex(0);
    EXPECT_TRUE(Form->Button9->isEnabled());
    EXPECT_FALSE(Form->Button19->isEnabled());
    // If tab 0 still claimed the slot, closing it would end B's player.
    Form->CloseTab(0);
    EXPECT_TRUE(Form->PlayerRunning(0));   // B's player, now in tab 0
}

TEST_F(PlayerTest, PlayAllPassesTheMembersWithoutTheirListSuffix)
{
    // The codes are written as they stand in HTML, with "&amp;" for "&". Played as a list,
    // "m2&list=PL1&index=2" must shrink to "m2", or the player would be sent to the list again for
    // each member.
    const std::vector<TFakeListMember> members = {
        {"m1&amp;list=PL1", "First", "U"}, {"m2&amp;list=PL1&amp;index=2", "Second", "U"}, {"m3", "Third", "U"}};
    Site.Serve("/watch?v=m2&list=PL1", 200, WatchPage("Second", "Second", "", {}, "My list", members));
    Site.Serve("/watch?v=zz&list=PL1", 200, WatchPage("Other", "Other", "", {}, "My list", members));
    Site.Serve("/watch?v=e1&list=PL2", 200, WatchPage("Empty", "Empty", "", {}, "Empty list", {}));

    OpenVideo("m2&list=PL1");
    ASSERT_TRUE(Form->Button28->isVisible() && Form->Button31->isVisible());
    Click(Form->Button9);   // a single video keeps its list suffix
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_EQ(Player->Runs()[0].Arguments, std::vector<std::string>{Watch("m2&list=PL1")});
    StopAndWaitIdle();

    Click(Form->Button28);
    ASSERT_TRUE(WaitForRuns(2));
    EXPECT_EQ(Player->Runs()[1].Arguments, (std::vector<std::string>{Watch("m1"), Watch("m2"), Watch("m3")}));
    StopAndWaitIdle();

    // This button starts at the current video: on m2 it passes m2 and m3, and leaves out m1.
    Click(Form->Button31);
    ASSERT_TRUE(WaitForRuns(3));
    EXPECT_EQ(Player->Runs()[2].Arguments, (std::vector<std::string>{Watch("m2"), Watch("m3")}));
    StopAndWaitIdle();

    // A video that is not among the members plays the whole list from this video's button.
    OpenVideo("zz&list=PL1");
    Click(Form->Button31);
    ASSERT_TRUE(WaitForRuns(4));
    EXPECT_EQ(Player->Runs()[3].Arguments, (std::vector<std::string>{Watch("m1"), Watch("m2"), Watch("m3")}));

    OpenVideo("e1&list=PL2");
    Click(Form->Button28);
    ASSERT_TRUE(WaitForRuns(5));
    // An empty list still starts the player, with no address at all.
    EXPECT_TRUE(Player->Runs()[4].Arguments.empty());
}

TEST_F(PlayerTest, APlayerThatCannotStartIsReportedAndTheButtonsComeBack)
{
    ServeWatch("v1", "One");
    OpenVideo("v1");
    // Three ways to fail: a program that does not exist, a directory in place of a program, and an
    // empty command.
    for (const std::string& templ : std::vector<std::string>{"/nonexistent/player {URL}", Home, ""}) {
        // Cleared each round, so the comparison below also proves that one failure gives exactly
        // one message.
        Messages.clear();
        SetPlayerCommand(templ);
        Click(Form->Button9);
        ASSERT_TRUE(WaitFor([&] { return !Messages.empty() && Form->Button9->isEnabled(); })) << templ;
        EXPECT_EQ(Messages, std::vector<std::string>{"Could not start external player."});
        EXPECT_FALSE(Form->Button19->isEnabled());
        EXPECT_FALSE(Page(0).Playing);
    }
}
