/*
 * Checks that ListPosition finds a video by the part of its code before the first ampersand and
 * gives the member's zero-based index, or -1 without a match.
 */
#include "foundation/records.h"

#include <gtest/gtest.h>

TEST(ListPosition, ComparesBothCodesUpToTheirFirstAmpersand)
{
    // The codes at 1 and 3 both cut down to "bbb"; the earlier one must win.
    const std::vector<TListMember> members = {
        {"aaa&list=PL1", "u1", "t1"},
        {"bbb&list=PL1&index=2", "u2", "t2"},
        {"ccc", "u3", "t3"},
        {"bbb&list=PL1&index=4", "u4", "t4"},
    };
    const struct {
        const char* videoCode;
        int32_t position;
    } rows[] = {
        {"bbb&list=PL1&index=7&t=3", 1},   // the tab's code goes on past its list suffix
        {"aaa", 0},
        {"ccc&list=PL9", 2},
        {"aa", -1},                        // a prefix is no match
        {"aaaa&list=PL1", -1},
        {"zzz&list=PL1", -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ListPosition(members, r.videoCode), r.position) << r.videoCode;
    EXPECT_EQ(ListPosition({}, "aaa"), -1);
}
