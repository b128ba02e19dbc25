#include "loading/tabcaption.h"

#include <gtest/gtest.h>

TEST(CaptionFromTitle, CutsTheSiteNameThenAtTwentyBytesNeverInsideACharacter)
{
    const std::string e = "\xC3\xA9";          // two bytes
    const std::string yen = "\xE2\x82\xAC";    // three bytes
    const std::string grin = "\xF0\x9F\x98\x80";   // four bytes
    const struct { std::string title, caption; } cases[] = {
        {"Cats - YouTube", "Cats"},
        {"A - YouTube - YouTube", "A"},
        {"", ""},
        {"exactly twenty bytes", "exactly twenty bytes"},
        {"twenty-five bytes of text", "twenty-five bytes of..."},
        // A two-byte character starting at byte 20 is kept whole.
        {std::string(19, 'a') + e + "zzz", std::string(19, 'a') + e + "..."},
        // One that starts at byte 19 ends at byte 20: the cut after it is already whole.
        {std::string(18, 'a') + e + "zzz", std::string(18, 'a') + e + "z..."},
        // Three- and four-byte characters around byte 20 are not split.
        {std::string(19, 'a') + yen + "zz", std::string(19, 'a') + yen + "..."},
        {std::string(18, 'a') + yen + "zz", std::string(18, 'a') + yen + "..."},
        {std::string(17, 'a') + grin + "zz", std::string(17, 'a') + grin + "..."},
        // Two-byte characters one after another: each is kept whole.
        {std::string(18, 'a') + e + e + "zz", std::string(18, 'a') + e + e + "..."},
        // Longer than twenty bytes, so "..." follows even when nothing was left out.
        {std::string(19, 'a') + e, std::string(19, 'a') + e + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionFromTitle(c.title), c.caption) << c.title;
    EXPECT_EQ(CaptionOfLoad(true, "Anything"), "Failed to load.");
    EXPECT_EQ(CaptionOfLoad(false, "Cats - YouTube"), "Cats");
}

TEST(CaptionFromTitle, BytesThatAreNoUtf8DoNotMakeItLonger)
{
    // Runs that a character walk would follow to their end: first bytes of characters after
    // byte 20, and continuation bytes without end.
    const std::string leads = std::string(19, 'a') + std::string(390'000, '\xC3');
    const std::string continuations = std::string(19, 'a') + std::string(390'000, '\x80');
    const std::string afterOneLead = std::string(19, 'a') + "\xE2" + std::string(390'000, '\x80');
    for (const std::string& title : {leads, continuations, afterOneLead}) {
        const std::string caption = CaptionFromTitle(title);
        EXPECT_LE(caption.size(), 20u + 8u + 3u) << caption.size();
        EXPECT_TRUE(caption.starts_with(std::string(19, 'a')));
        EXPECT_TRUE(caption.ends_with("..."));
    }
}

TEST(ToolTipOfLoad, TheWholeTitleOnlyWhenTheCaptionCutIt)
{
    const std::string e = "\xC3\xA9";
    const struct { bool failed; std::string title, toolTip; } cases[] = {
        {false, "Cats - YouTube", ""},
        {false, "exactly twenty bytes - YouTube", ""},
        {false, "twenty-five bytes of text - YouTube", "twenty-five bytes of text"},
        {false, "twenty-five bytes of text", "twenty-five bytes of text"},
        {false, std::string(19, 'a') + e, std::string(19, 'a') + e},   // "..." follows: not shown whole
        {true, "twenty-five bytes of text", ""},
        {false, std::string(5000, 'x'), std::string(1024, 'x')},       // no longer than any shown text
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolTipOfLoad(c.failed, c.title), c.toolTip) << c.title.substr(0, 40);
}
