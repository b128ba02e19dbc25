#include "foundation/displaytext.h"

#include <gtest/gtest.h>

#include <string>

TEST(DisplayText, CutsAtTheLimitNeverInsideACharacter)
{
    const std::string a4 = "aaaa";
    const struct {
        std::string text;
        size_t limit;
        std::string shown;
    } cases[] = {
        {"", 4, ""},
        {a4, 4, a4},
        {a4 + "b", 4, a4},
        {"aaa\xC3\xA9", 4, "aaa"},                              // é would be cut after its first byte
        {"aa\xC3\xA9x", 4, "aa\xC3\xA9"},                       // é ends at the limit
        {"a\xE4\xB8\xAD" "b", 3, "a"},                         // 中 straddles the limit
        {"a\xF0\x9F\x98\x80", 4, "a"},                         // 😀 lacks its last byte
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 7, "\xF0\x9F\x98\x80"},
        // Continuation bytes without a character to belong to are cut where they stand.
        {"\x80\x80\x80\x80\x80\x80", 4, "\x80\x80\x80\x80"},
        {"a\xC3", 1, "a"},
    };
    for (const auto& c : cases) {
        const std::string_view shown = DisplayText(c.text, c.limit);
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(shown.data(), c.text.data()) << "a start of the text itself";
    }
}

TEST(DisplayText, KeepsRealTextsWholeAndCutsALongOneToTheLimit)
{
    // A title at the site's limit of 100 characters, each of four bytes.
    std::string title;
    for (int i = 0; i < 100; ++i)
        title += "\xF0\x9F\x98\x80";
    EXPECT_EQ(DisplayText(title), title);

    std::string longTitle;
    while (longTitle.size() < 390'000)
        longTitle += "\xE4\xB8\xAD";
    const std::string_view shown = DisplayText(longTitle);
    EXPECT_LE(shown.size(), DisplayLimit);
    EXPECT_GT(shown.size(), DisplayLimit - 3);
    EXPECT_EQ(shown.size() % 3, 0u);
    EXPECT_LE(DisplayText(longTitle, DescriptionDisplayLimit).size(), DescriptionDisplayLimit);
}
