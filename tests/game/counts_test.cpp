// The capped sums the settlement and the skill counters use: any 32-bit inputs, no overflow.
#include <gtest/gtest.h>

#include <climits>

#include "engine/log.h"
#include "game/core/counts.h"

namespace {

TEST(Counts, SkillUsesStayWithinZeroTo999) {
    struct Case {
        int32_t current, add, want;
    } cases[] = {
        {2, 3, 5},
        {998, 1, 999},
        {999, 1, 999},
        {5, 1000, 999},
        {1000, 0, 999},
        {2, -1, 1},
        {0, -1, 0},
        {-1, 1, 0},
        {-1, 0, 0},
        {INT_MAX, 1, 999},
        {INT_MAX, INT_MAX, 999},
        {INT_MIN, INT_MIN, 0},
        {INT_MAX, INT_MIN, 0},
        {INT_MIN, INT_MAX, 0},
        {INT_MIN, 999, 0},
        {0, INT_MAX, 999},
        {999, INT_MIN, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counts::AddSkillUsesCapped(c.current, c.add), c.want)
            << c.current << " + " << c.add;
}

TEST(Counts, LevelCapIsWithinTheLevelsThatExist) {
    struct Case {
        int32_t unlockLevel, want;
    } cases[] = {{INT_MIN, 0}, {-1, 0},  {0, 0},    {1, 0},     {2, 1},       {13, 12},
                 {20, 19},     {21, 19}, {999, 19}, {1000, 19}, {INT_MAX, 19}};
    for (const Case& c : cases)
        EXPECT_EQ(counts::LevelCapFromUnlockLevel(c.unlockLevel), c.want) << c.unlockLevel;
}

TEST(Counts, SaturatingSumsStopAtThe32BitLimits) {
    struct Case {
        int32_t current, add, want;
    } cases[] = {
        {0, 10, 10},
        {INT_MAX - 10, 10, INT_MAX},
        {INT_MAX - 9, 10, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN, INT_MAX, -1},
        {-5, 3, -2},
        {INT_MIN, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counts::AddSaturating(c.current, c.add), c.want) << c.current << " + " << c.add;
}

TEST(Counts, OnlyAClampedResultIsLogged) {
    engine::LogCapture log;
    EXPECT_EQ(counts::AddSkillUsesCapped(2, 3, "task 1011 SkillHammerNumber"), 5);
    EXPECT_EQ(counts::LevelCapFromUnlockLevel(13, "task 1005 UnlockLevelEquip"), 12);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(counts::AddSkillUsesCapped(INT_MAX, 1, "task 1011 SkillHammerNumber"), 999);
    EXPECT_EQ(counts::LevelCapFromUnlockLevel(INT_MIN, "task 1005 UnlockLevelEquip"), 0);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "task 1011 SkillHammerNumber: 2147483647 + 1 kept within 0..999 as 999",
                  "task 1005 UnlockLevelEquip: -2147483648 - 1 kept within 0..19 as 0"}));
}

}  // namespace
