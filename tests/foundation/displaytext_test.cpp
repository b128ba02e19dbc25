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

// Each change of script counts for what it costs to lay out: a text that changes at every
// letter is cut far shorter, real texts in several scripts stay whole.
TEST(DisplayText, ChangesOfScriptCountAgainstTheLimit)
{
    std::string changing;   // a, alef, b, alef, ...: two changes a pair of letters
    for (int i = 0; i < 1000; ++i)
        changing += std::string(1, char('a' + i % 26)) + "\xD7\x90";
    const std::string_view shown = DisplayText(changing);
    EXPECT_GT(shown.size(), DisplayLimit / 8);
    EXPECT_LT(shown.size(), DisplayLimit / 4);
    EXPECT_EQ(shown.size() % 3, 0u) << "never inside a letter";

    const std::string realTitles[] = {
        "\xE3\x80\x90MV\xE3\x80\x91YOASOBI\xE3\x80\x8C\xE3\x82\xA2\xE3\x82\xA4\xE3\x83\x89\xE3\x83\xAB"
        "\xE3\x80\x8D Official Music Video",                                        // 【MV】YOASOBI「アイドル」
        "\xD7\xA9\xD7\x99\xD7\xA8 Hebrew song 2024 \xD7\x9C\xD7\x99\xD7\x9C\xD7\x94 (live)",   // שיר ... לילה
        "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 vs Berlin: 10 \xCE\xB1\xCE\xB2\xCE\xB3 \xF0\x9F\x98\x80",
    };
    for (const std::string& title : realTitles)
        EXPECT_EQ(DisplayText(title), title);

    // A description of the site's 5,000 characters in Japanese, kana and kanji by turns.
    std::string japanese;
    for (int i = 0; i < 2500; ++i)
        japanese += "\xE3\x81\x82\xE4\xB8\xAD";   // あ中
    EXPECT_EQ(DisplayText(japanese, DescriptionDisplayLimit), japanese);
}
