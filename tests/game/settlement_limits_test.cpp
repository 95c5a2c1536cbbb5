// Settlement with task-table numbers at and past the ends of 32 bits: the level cap stays within
// the levels that exist, the skill uses within 0..999, and no sum overflows (the sanitizer
// build runs these too).
#include <gtest/gtest.h>

#include <climits>

#include "data_fixture.h"

namespace {

using testdata::DataWorld;
using testdata::TempDir;

struct CapCase {
    const char* unlockLevel;  // as the table writes it
    int32_t wantCap;
    const char* settleLine;  // logged at settlement, or nullptr
};

class LevelCapLimits : public testing::TestWithParam<CapCase> {};

TEST_P(LevelCapLimits, CapIsALevelThatExists) {
    const CapCase& c = GetParam();
    TempDir dir;
    engine::LogCapture log;
    DataWorld run(dir.Path(),
                  {"TaskInfo", std::string("c\nID,CompoundEquipLevel,UnlockLevelEquip\n1005,10,") +
                                   c.unlockLevel + "\n"});
    auto& p = run.player();
    p.GetAllTaskListData()[0].isAchieveTansk = true;
    p.TaskCloseAnAccount();
    EXPECT_EQ(p.GetPlayerData().equipMaxLevel, c.wantCap) << c.unlockLevel;
    EXPECT_TRUE(p.GetAllTaskListData()[0].isOK);
    size_t settleLines = 0;
    for (const auto& l : log.Lines())
        settleLines += l.rfind("task 1005 UnlockLevelEquip", 0) == 0 ? 1 : 0;
    EXPECT_EQ(settleLines, c.settleLine ? 1u : 0u) << c.unlockLevel;
    if (c.settleLine) {
        EXPECT_EQ(log.Count(c.settleLine), 1u) << c.unlockLevel;
    }
    const auto text = engine::ReadWholeFile(dir.File("PlayerListText.Json"));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"equipMaxLevel\":" + std::to_string(c.wantCap) + ","),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCapLimits,
    testing::Values(
        // The table keeps an unlock level within 0..20 when it loads; 0 unlocks level index -1,
        // which is no level: the cap becomes the lowest.
        CapCase{"-2147483648", 0, "task 1005 UnlockLevelEquip: 0 - 1 kept within 0..19 as 0"},
        CapCase{"-1", 0, "task 1005 UnlockLevelEquip: 0 - 1 kept within 0..19 as 0"},
        CapCase{"0", 0, "task 1005 UnlockLevelEquip: 0 - 1 kept within 0..19 as 0"},
        CapCase{"1", 0, nullptr}, CapCase{"13", 12, nullptr}, CapCase{"20", 19, nullptr},
        CapCase{"999", 19, nullptr}, CapCase{"1000", 19, nullptr},
        CapCase{"2147483647", 19, nullptr}));

struct SkillCase {
    const char* add;  // the table's SkillHammerNumber, SkillColorNumber and SkillMoveNumber
    int32_t stored;   // each stored count before the settlement
    int32_t want;
};

class SkillLimits : public testing::TestWithParam<SkillCase> {};

TEST_P(SkillLimits, UsesStayWithinZeroTo999) {
    const SkillCase& c = GetParam();
    TempDir dir;
    const std::string row = std::string("1011,3,") + c.add + "," + c.add + "," + c.add + "\n";
    DataWorld run(
        dir.Path(),
        {"TaskInfo",
         "c\nID,CompoundEquipLevel,SkillHammerNumber,SkillColorNumber,SkillMoveNumber\n" + row});
    auto& p = run.player();
    Player& stored = p.GetPlayerData();
    stored.hammerNumber = stored.colorNumber = stored.moveNumber = c.stored;
    p.GetAllTaskListData()[0].isAchieveTansk = true;
    p.TaskCloseAnAccount();
    EXPECT_EQ(stored.hammerNumber, c.want) << c.add << " to " << c.stored;
    EXPECT_EQ(stored.colorNumber, c.want) << c.add << " to " << c.stored;
    EXPECT_EQ(stored.moveNumber, c.want) << c.add << " to " << c.stored;
    EXPECT_TRUE(p.GetAllTaskListData()[0].isOK);
    // The live counters take the stored ones at the next game, and the next use still counts.
    p.ResetData();
    EXPECT_EQ(p.HammerNumber(), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkillLimits,
    testing::Values(SkillCase{"-2147483648", 2, 2}, SkillCase{"-1", 2, 2}, SkillCase{"0", 2, 2},
                    SkillCase{"1", 2, 3}, SkillCase{"999", 2, 999}, SkillCase{"1000", 2, 999},
                    SkillCase{"2147483647", 2, 999}, SkillCase{"1", 998, 999},
                    SkillCase{"1", 999, 999}, SkillCase{"2147483647", INT_MAX, 999},
                    SkillCase{"1", INT_MAX, 999}, SkillCase{"2147483647", INT_MIN, 0},
                    SkillCase{"-2147483648", INT_MIN, 0}, SkillCase{"0", 1000, 999}));

TEST(SettlementLimits, EachClampedRewardIsLoggedOnce) {
    TempDir dir;
    engine::LogCapture log;
    DataWorld run(dir.Path(),
                  {"TaskInfo",
                   "c\nID,CompoundEquipLevel,SkillHammerNumber,SkillColorNumber,SkillMoveNumber\n"
                   "1011,3,2147483647,1,0\n"});
    auto& p = run.player();
    p.GetAllTaskListData()[0].isAchieveTansk = true;
    p.TaskCloseAnAccount();
    EXPECT_EQ(log.Count("table \"TaskInfo\" line 3 column 3: SkillHammerNumber 2147483647 is "
                        "outside 0..999; using 999"),
              1u);
    EXPECT_EQ(log.Count("task 1011 SkillHammerNumber: 2 + 999 kept within 0..999 as 999"), 1u);
    // Within range: nothing to say.
    for (const auto& l : log.Lines()) {
        EXPECT_EQ(l.find("SkillColorNumber"), std::string::npos) << l;
        EXPECT_EQ(l.find("SkillMoveNumber"), std::string::npos) << l;
    }
    EXPECT_EQ(p.GetPlayerData().colorNumber, 3);
    EXPECT_EQ(p.GetPlayerData().moveNumber, 2);
}

}  // namespace
