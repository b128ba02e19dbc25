// The list filter over a plain list of rows, and the locale's lower-casing it matches with.

#include "lists/listfilter.h"
#include "lists/localelower.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

class FakeRows final : public TListRows {
public:
    explicit FakeRows(std::vector<std::string> titles) : Titles(std::move(titles)) {}
    int RowCount() const override { return int(Titles.size()); }
    std::string MatchedText(int row) const override { return Titles.at(size_t(row)); }
    int SelectedRow() const override { return Selected; }
    void SelectRow(int row) override { Selected = row; }

    std::vector<std::string> Titles;
    int Selected = -1;
};

// Runs a test body under a locale, and puts the previous one back afterwards.
class InLocale {
public:
    explicit InLocale(const char* name) : Previous(std::setlocale(LC_ALL, nullptr))
    {
        Ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~InLocale() { std::setlocale(LC_ALL, Previous.c_str()); }
    bool Ok = false;

private:
    std::string Previous;
};

} // namespace

TEST(LocaleLower, FoldsAccentedCapitalsOnlyInAUtf8Locale)
{
    {
        InLocale utf8("C.UTF-8");
        ASSERT_TRUE(utf8.Ok);
        EXPECT_EQ(LocaleLower("ÉCOLE Ünd ÀB"), "école ünd àb");
        EXPECT_EQ(LocaleLower("A\xff" "B\xc3"), "a\xff" "b\xc3");   // invalid and cut-off bytes copied
        EXPECT_EQ(LocaleLower(std::string("A\0B", 3)), std::string("a\0b", 3));
    }
    InLocale plain("C");
    EXPECT_EQ(LocaleLower("ÉCOLE Ünd AZ"), "École Ünd az");
}

TEST(ListFilter, MatchesAtTheStartOrWithInAnywhere)
{
    InLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Ok);
    const struct { std::string_view text, filter; bool inside, matches; } cases[] = {
        {"abc", "ab", false, true},
        {"xabc", "ab", false, false},
        {"xabc", "ab", true, true},
        {"abc", "AB", false, true},
        {"ABC", "ab", false, true},
        {"École", "éc", false, true},
        {"école", "ÉC", true, true},
        {"ab", "abc", false, false},    // a longer filter never matches by prefix
        {"Song", "[V] ", false, false},  // the row's prefix is not matched
        {"abc", "", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowMatches(c.text, {std::string(c.filter), c.inside}), c.matches)
            << c.text << " / " << c.filter << (c.inside ? " IN" : "");

    InLocale plain("C");
    EXPECT_FALSE(RowMatches("école", {"É", false}));
}

TEST(ListFilter, NextWrapsToTheTopAndPreviousToTheBottom)
{
    FakeRows rows({"ab one", "zz", "AB two", "x ab", "ab three"});
    int pos = -1;
    const TFilterQuery ab{"ab", false};
    FilterTextChanged(rows, ab, pos);
    EXPECT_EQ(rows.Selected, 0);
    EXPECT_EQ(pos, 0);
    FilterNextPressed(rows, ab, pos);
    EXPECT_EQ(pos, 2);
    FilterNextPressed(rows, ab, pos);
    EXPECT_EQ(pos, 4);
    FilterNextPressed(rows, ab, pos);   // past the last match: from the top again
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(rows.Selected, 0);
    FilterPreviousPressed(rows, ab, pos);   // before the first match: from the bottom
    EXPECT_EQ(pos, 4);
    FilterPreviousPressed(rows, ab, pos);
    EXPECT_EQ(pos, 2);

    FilterInsideChanged(rows, {"ab", true}, pos);   // row 2 still matches
    EXPECT_EQ(pos, 2);
    FilterNextPressed(rows, {"ab", true}, pos);
    EXPECT_EQ(pos, 3);   // "x ab" matches only with IN
}

TEST(ListFilter, AFurtherLetterKeepsTheRowWhileItMatchesAndNothingFoundClears)
{
    FakeRows rows({"apple", "banana", "bandit"});
    int pos = 0;
    FilterTextChanged(rows, {"b", false}, pos);
    EXPECT_EQ(pos, 1);
    FilterTextChanged(rows, {"ba", false}, pos);
    EXPECT_EQ(pos, 1);
    FilterTextChanged(rows, {"band", false}, pos);
    EXPECT_EQ(pos, 2);
    FilterTextChanged(rows, {"bandx", false}, pos);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(rows.Selected, -1);
    FilterNextPressed(rows, {"q", false}, pos);
    FilterPreviousPressed(rows, {"q", false}, pos);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(rows.Selected, -1);
}

TEST(ListFilter, AnEmptyFilterChangesNothingWhicheverControlIsUsed)
{
    FakeRows rows({"a1", "a2", "a3"});
    rows.Selected = 1;   // chosen by hand
    int pos = -1;
    FilterTextChanged(rows, {"", false}, pos);
    FilterInsideChanged(rows, {"", true}, pos);
    FilterNextPressed(rows, {"", false}, pos);
    FilterNextPressed(rows, {"", false}, pos);
    FilterPreviousPressed(rows, {"", false}, pos);
    EXPECT_EQ(rows.Selected, 1);
    EXPECT_EQ(pos, -1);
    // So the first search afterwards still starts at the top.
    FilterTextChanged(rows, {"a", false}, pos);
    EXPECT_EQ(pos, 0);
}

TEST(ListFilter, PreviousStartsAtTheLastRowWhenRowsWentAwayUnderItsPosition)
{
    FakeRows rows({"a1", "b", "a2", "b", "a3"});
    int pos = 4;
    FilterTextChanged(rows, {"a", false}, pos);
    ASSERT_EQ(pos, 4);
    rows.Titles.resize(3);   // rows removed; the position is kept
    FindPrevious(rows, {"a", false}, pos);
    EXPECT_EQ(pos, 2);
    pos = 10;
    FindNext(rows, {"a", false}, pos);   // beyond the last row: nothing, then -1
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(rows.Selected, -1);
}
