// The subscriptions: what S+ makes of a page, one entry per channel, and the file
// "subscriptions" in the list file form, replaced whole.

#include "foundation/settings.h"
#include "foundation/siteaddresses.h"
#include "lists/listentry.h"
#include "lists/subscriptions.h"
#include "loading/channeladdress.h"
#include "support/siteorigin.h"
#include "support/testfiles.h"
#include "support/userdirtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

const std::string Videos = "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q/videos";

class Subscriptions : public UserDirTest {};

} // namespace

TEST(SubscriptionOf, AChannelPageOrAWatchPageGivesItsChannelOtherPagesNothing)
{
    // The addresses are the site's own: an earlier test may have pointed the origin elsewhere.
    const TSiteOriginForTest origin("https://www.youtube.com");

    TLoadedPage channel;
    channel.Listing = TListingKind::ChannelVideos;
    channel.ChannelName = "Creative Commons";
    channel.ChannelLink = Videos;
    EXPECT_EQ(SubscriptionOf(channel), (TListEntry{"Creative Commons", Videos, false}));

    TLoadedPage watch;
    watch.IsWatchPage = true;
    watch.Listing = TListingKind::WhatsNew;   // left from an earlier page: a watch page is a watch page
    watch.ChannelName = "Dave2D";
    watch.ChannelLink = "https://www.youtube.com/@Dave2D/videos";
    EXPECT_EQ(SubscriptionOf(watch), (TListEntry{"Dave2D", watch.ChannelLink, false}));
    watch.ChannelName.clear();   // a name is never empty in the list
    EXPECT_EQ(SubscriptionOf(watch)->Title, watch.ChannelLink);
    watch.ChannelLink.clear();
    EXPECT_FALSE(SubscriptionOf(watch));

    TLoadedPage search;
    search.ChannelLink = Videos;
    EXPECT_FALSE(SubscriptionOf(search));
    search.Listing = TListingKind::WhatsNew;
    EXPECT_FALSE(SubscriptionOf(search));
}

TEST_F(Subscriptions, OneEntryPerChannelInTheListFileFormKeptWhole)
{
    TSubscriptionList list;
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(list.Subscribe({"Creative Commons", Videos, false}), TSubscribeOutcome::Added);   // makes the directory
    EXPECT_EQ(list.Subscribe({"Dave2D", "https://www.youtube.com/@Dave2D/videos", false}), TSubscribeOutcome::Added);
    // The same channel by another address of it, or a batch of its videos.
    EXPECT_EQ(list.Subscribe({"CC again", "http://m.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q", false}),
              TSubscribeOutcome::AlreadySubscribed);
    EXPECT_EQ(FindSubscription(list.Entries, Videos + "?skip=20"), 0);
    EXPECT_EQ(FindSubscription(list.Entries, "https://www.youtube.com/@Dave2D"), 1);
    EXPECT_EQ(FindSubscription(list.Entries, "https://www.youtube.com/@Other"), -1);
    EXPECT_EQ(FindSubscription(list.Entries, "not a channel"), -1);

    const std::string file = Dir + ".qubo/subscriptions";
    EXPECT_EQ(FileContent(file),
              "0\nCreative Commons\n" + Videos + "\n0\nDave2D\nhttps://www.youtube.com/@Dave2D/videos\n");
    EXPECT_EQ(CacheEntries(Dir + ".qubo"), (std::set<std::string>{"subscriptions"}));   // no temporary left

    TSubscriptionList again;
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(again.Entries, list.Entries);
    EXPECT_EQ(again.Entries, ParseListFile(FileContent(file)));
}

TEST_F(Subscriptions, AFileThatCannotBeReadIsNeverReplaced)
{
    ASSERT_TRUE(MakeUserDir());
    const std::string path = Dir + ".qubo/subscriptions";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    TSubscriptionList list;
    EXPECT_FALSE(list.Load());
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_EQ(list.Subscribe({"Creative Commons", Videos, false}), TSubscribeOutcome::NotSaved);
    EXPECT_EQ(list.Entries.size(), 1u);   // kept for the run
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}
