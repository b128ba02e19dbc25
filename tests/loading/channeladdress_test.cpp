// The addresses of channel pages and What's new: which links name a channel, the targets a
// channel's later pages and batches get, and the kind of load a target starts.

#include "foundation/siteaddresses.h"
#include "loading/channeladdress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tables of links and targets are put through the address functions and the resulting texts
// compared. A link is reduced to a channel path, from which the address of its videos page is
// built; a TChannelTarget is written as text and read back; and the text of a target alone decides
// which kind of listing it loads. Expected addresses are built on Origin, so they hold only while
// the site origin in use is the same.
const std::string Origin = "https://www.youtube.com";
// 24 characters, "UC" and 22 more; the case "one short of an id" drops the last one.
const std::string Id = "UCTwECeGqMZee77BjdoYtI2Q";

} // namespace

TEST(ChannelAddress, LinksOfEveryFormNameTheirChannelAndNothingElseDoes)
{
    // An empty path means that the link names no channel.
    const struct {
        std::string link, path;
    } cases[] = {
        {Id, "/channel/" + Id},
        {"/channel/" + Id, "/channel/" + Id},
        {"/channel/" + Id + "/videos", "/channel/" + Id},
        {"https://www.youtube.com/channel/" + Id, "/channel/" + Id},
        {"http://www.youtube.com/@creativecommons", "/@creativecommons"},   // the page's vanityChannelUrl
        {"HTTPS://m.youtube.com/@x.y-z_1?si=abc", "/@x.y-z_1"},
        {"/user/learncodeacademy", "/user/learncodeacademy"},
        {"/c/SomeName/featured", "/c/SomeName"},
        {"/@caf\xC3\xA9", "/@caf%C3%A9"},       // beyond ASCII: encoded once
        {"/@caf%C3%A9", "/@caf%C3%A9"},         // already encoded: kept
        // No channel: other pages, empty names, bytes that would change the address.
        {"/watch?v=OOHUhSEdkB0", ""},
        {"/playlist?list=ELjRZU_QQSw2I", ""},
        {"/results?q=UCTwECeGqMZee77BjdoYtI2Q", ""},
        {"UCTwECeGqMZee77BjdoYtI2", ""},         // one short of an id
        {"Creative Commons", ""},
        {"/@", ""},
        {"/channel/", ""},
        {"/channel/UC%2F..", ""},
        {"/@a b", ""},
        {"/@a\"b", ""},
        {"/user/../x", ""},
        {"https://www.youtube.com", ""},
        {"/@" + std::string(200, 'a'), ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelPathOfLink(c.link), c.path) << c.link;

    EXPECT_EQ(ChannelVideosURL("/@creativecommons"), Origin + "/@creativecommons/videos");
    // The function accepts its own result: the second call reduces the address to its path again,
    // so "/videos" is not doubled.
    EXPECT_EQ(ChannelVideosURL(ChannelVideosURL(Id)), Origin + "/channel/" + Id + "/videos");
    EXPECT_EQ(ChannelVideosURL("/watch?v=x"), "");
    EXPECT_EQ(ChannelIdOfLink(Origin + "/channel/" + Id + "/videos"), Id);
    // A handle names a channel but does not contain its id, so the result is empty.
    EXPECT_EQ(ChannelIdOfLink("/@creativecommons"), "");
    // The id goes into the feed's address as it is ("_" included).
    EXPECT_EQ(ChannelFeedURL("UCs6nmQViDpUw0nuIx9c_WvA"), Origin + "/feeds/videos.xml?channel_id=UCs6nmQViDpUw0nuIx9c_WvA");
    EXPECT_EQ(ChannelFeedURL(""), "");
    // The "&" would start another parameter in the feed's address, so such an id gives no address
    // at all.
    EXPECT_EQ(ChannelFeedURL("UC&x=1"), "");
}

TEST(ChannelAddress, TargetsComeBackAsTheyWereWrittenWithEveryValueIntact)
{
    // A plain first page: no name, no continuation and nothing skipped.
    TChannelTarget page{Origin + "/channel/" + Id + "/videos", "", std::nullopt, 0};
    TChannelTarget rest = page;
    rest.Skip = 20;
    TChannelTarget batch = page;
    // Unencoded, "&" would end the value, "#" would cut off the rest and "%" would start an
    // escape.
    batch.Name = "A & B? 100% #1";
    // The token has the same problem: a raw "&" would split it and a raw "+" may be read as a
    // space.
    batch.Next = TContinuation{"4qmF+sg/==&x", "WEB", "2.20260630.03.00"};
    TChannelTarget batchRest = batch;
    batchRest.Skip = 20;

    EXPECT_EQ(ChannelTargetText(page), page.VideosURL);
    EXPECT_EQ(ChannelTargetText(rest), page.VideosURL + "?skip=20");
    // All four pairings of page or batch with Skip 0 or 20 make the round trip.
    for (const TChannelTarget& target : {page, rest, batch, batchRest}) {
        const std::string text = ChannelTargetText(target);
        const std::optional<TChannelTarget> back = ChannelTargetOf(text);
        // An ASSERT, because back is dereferenced from here on.
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->VideosURL, target.VideosURL) << text;
        EXPECT_EQ(back->Name, target.Name) << text;
        EXPECT_EQ(back->Skip, target.Skip) << text;
        // Presence is compared first, so Next is read below only when both sides have it.
        ASSERT_EQ(back->Next.has_value(), target.Next.has_value()) << text;
        if (target.Next) {
            EXPECT_EQ(back->Next->Token, target.Next->Token) << text;
            EXPECT_EQ(back->Next->ClientName, "WEB") << text;
            EXPECT_EQ(back->Next->ClientVersion, "2.20260630.03.00") << text;
        }
        EXPECT_EQ(ListingKindOfTarget(text), TListingKind::ChannelVideos) << text;
        // Neither a space nor "#" may stay raw in the text, though the batch's name has both.
        EXPECT_EQ(text.find_first_of(" #"), std::string::npos) << text;
    }
    // The rest of an answer is kept under the answer's own key.
    EXPECT_EQ(ChannelAnswerKey(rest), ChannelAnswerKey(page));
    EXPECT_EQ(ChannelAnswerKey(batchRest), ChannelAnswerKey(batch));
    // A batch is another answer than the first page, so sharing a key would mix the two up.
    EXPECT_NE(ChannelAnswerKey(batch), ChannelAnswerKey(page));
}

TEST(ChannelAddress, TextsThatAreNoChannelTargetAreRefused)
{
    const std::string videos = Origin + "/channel/" + Id + "/videos";
    // Each text misses the written form in some way: another page or origin, a skip of 0 or 201, a
    // repeated or unknown parameter, or a batch with a part missing or empty.
    const std::string refused[] = {
        Origin + "/results?q=cats",
        Origin + "/channel/" + Id,                      // no videos tab
        Origin + "/channel/" + Id + "/shorts",
        "https://example.com/channel/" + Id + "/videos",   // another origin
        Origin + "/@caf\xC3\xA9/videos",               // not in the form a link gives
        Origin + "/watch?v=x/videos",
        videos + "?",
        videos + "?skip=0",
        videos + "?skip=201",
        videos + "?skip=20x",
        videos + "?skip=20&skip=40",
        videos + "?page=2",
        videos + "?name=A",                             // a name without its batch
        videos + "?continuation=T&cname=WEB",           // a batch without its version
        videos + "?continuation=&cname=WEB&cver=2",
        videos + "#top",
        "OOHUhSEdkB0",
        "",
    };
    for (const std::string& text : refused) {
        EXPECT_FALSE(ChannelTargetOf(text)) << text;
        // A refused text is not an error here: it falls back to being a search.
        EXPECT_EQ(ListingKindOfTarget(text), TListingKind::SearchResults) << text;
    }
}

TEST(ChannelAddress, WhatsNewPagesAndPagerLinks)
{
    EXPECT_EQ(WhatsNewTarget(1), "qubo:whats-new");
    // Page 0 is raised to page 1, which is written without a query.
    EXPECT_EQ(WhatsNewTarget(0), "qubo:whats-new");
    EXPECT_EQ(WhatsNewTarget(2), "qubo:whats-new?page=2");
    // Writing limits a page that is too high to the last one, while reading, as "page=1001" below
    // shows, refuses it.
    EXPECT_EQ(WhatsNewTarget(MaxWhatsNewPage + 5), WhatsNewTarget(MaxWhatsNewPage));
    const struct {
        std::string target;
        int32_t page;
    } cases[] = {
        {"qubo:whats-new", 1}, {"qubo:whats-new?page=2", 2}, {"qubo:whats-new?page=1000", 1000},
        {"qubo:whats-new?page=1001", 0}, {"qubo:whats-new?page=0", 0}, {"qubo:whats-new?page=", 0},
        {"qubo:whats-new?page=2&x", 0}, {"qubo:whats-newer", 0}, {"QUBO:WHATS-NEW", 0},
        {Origin + "/results?q=qubo:whats-new", 0},
    };
    // Page 0 stands for "not a What's new target", and the listing kind has to agree with that in
    // each case. Letter case counts, and so does any text after the number.
    for (const auto& c : cases) {
        EXPECT_EQ(WhatsNewPageOf(c.target), c.page) << c.target;
        EXPECT_EQ(ListingKindOfTarget(c.target) == TListingKind::WhatsNew, c.page > 0) << c.target;
    }

    // A pager link with only a query gets its address from PagerLinkURL.
    EXPECT_EQ(PagerLinkTarget({"q=cats&page=2", "2"}), PagerLinkURL("q=cats&page=2"));
    // With a third value given, that target is returned unchanged and the empty query is not used.
    EXPECT_EQ(PagerLinkTarget({"", ">", "qubo:whats-new?page=2"}), "qubo:whats-new?page=2");
}
