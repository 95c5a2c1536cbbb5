// The board's task checks on the shipped tables: when each family fires, that it fires once,
// what its settlement stores and when the reward reaches the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "game/config/config_manager.h"
#include "game/events/event_manager.h"
#include "game/player/save_documents.h"
#include "skill_steps.h"

namespace {

using testboard::BoardTest;

// Records the task tips the board raises.
class TipLog : public engine::Behaviour {
  public:
    std::vector<std::string> tips;
    void SetTaskTipText(const std::string& s) { tips.push_back(s); }
};

// A brown pair to tap in row 0; the rest never joins. Merging it makes a level-2 tile, which
// meets no task of the shipped table.
std::vector<std::string> WithRow0(const std::string& row0) {
    return {row0,
            "d1 l1 d1 l1 d1",
            "l1 d1 l1 d1 l1",
            "d1 l1 d1 l1 d1",
            "l1 d1 l1 d1 l1",
            "d1 l1 d1 l1 d1"};
}
const std::vector<std::string> kPair = WithRow0("b1 b1 l1 d1 l1");

class Tasks : public BoardTest {
  protected:
    Tasks() {
        auto& obj = session.world().CreateObject("TaskTip");
        log_ = &obj.Add<TipLog>();
        EventManager::Instance()->eventSetTaskTipText.Subscribe(log_, &TipLog::SetTaskTipText);
    }
    const std::vector<std::string>& Tips() const { return log_->tips; }
    size_t TipCount(const std::string& s) const {
        return static_cast<size_t>(std::count(Tips().begin(), Tips().end(), s));
    }
    const Task& TaskAt(int position) {
        return player().GetAllTaskListData()[static_cast<size_t>(position - 1)];
    }
    static const TaskInfoCfg& RowAt(int position) {
        return *ConfigManager::Instance()->GetAllTaskInfoData().at(
            static_cast<size_t>(position - 1));
    }
    void TapAndSettle(int x, int y) {
        session.TapCell(x, y);
        ASSERT_TRUE(session.Settle());
    }
    /// Lays the pair out again and merges it: one step, 10 points, one refill.
    void MergeAPair() {
        Lay(kPair);
        TapAndSettle(0, 0);
    }
    template <class Doc>
    Doc Stored() {
        Doc doc;
        std::string reason;
        const auto text = engine::ReadWholeFile(session.DataDir() + "/" + Doc::kFileName);
        EXPECT_TRUE(text);
        EXPECT_EQ(save::Parse(text.value_or(""), doc, reason), save::ReadStatus::Ok) << reason;
        return doc;
    }
    static const OtherEquipStruct* Skin(const OtherEquipList& doc, int32_t id,
                                        const std::string& icon) {
        for (const auto& rec : doc.data)
            if (rec.equipID == id)
                for (const auto& s : rec.otherEquipStruct)
                    if (s.equipIcon == icon) return &s;
        return nullptr;
    }

    TipLog* log_ = nullptr;
};

TEST_F(Tasks, ScoreTaskSettlesAtTheFirstRefillEndAtOrAboveItsTargetAndNeverAgain) {
    // The first score task, the lowest target.
    const int32_t target = RowAt(22).TargetScore();
    const std::string tip = RowAt(22).TaskRewardDescription();
    ASSERT_EQ(RowAt(22).EquipSkinIcon(), "sprout_bronze");
    ASSERT_LT(target, RowAt(23).TargetScore());
    Lay(kPair);
    player().ScoreNumber(target - 20);
    TapAndSettle(0, 0);
    EXPECT_EQ(player().ScoreNumber(), target - 10);
    EXPECT_FALSE(TaskAt(22).isAchieveTansk);

    Lay(kPair);
    session.TapCell(0, 0);
    session.StepFrames(3);
    ASSERT_EQ(player().ScoreNumber(), target);
    EXPECT_TRUE(Tips().empty()) << "the check waits for the end of the refill";
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(Tips(), (std::vector<std::string>{tip}));
    EXPECT_TRUE(TaskAt(22).isAchieveTansk);
    EXPECT_TRUE(TaskAt(22).isOK);
    // The reward unlocks the bronze skin of level 2 without selecting it.
    const auto skins = Stored<OtherEquipList>();
    const OtherEquipStruct* bronze = Skin(skins, 2002, "sprout_bronze");
    ASSERT_TRUE(bronze);
    EXPECT_TRUE(bronze->isOpen);
    EXPECT_FALSE(bronze->isMask);
    EXPECT_TRUE(Stored<TanskList>().data[21].isOK);

    MergeAPair();
    MergeAPair();
    EXPECT_EQ(TipCount(tip), 1u);
    EXPECT_EQ(Tips().size(), 1u);
}

struct StepCase {
    const char* name;
    int stepsBefore;  // from the first step task's count
    bool byHammer;    // the refill comes from a hammer, which counts no step
    bool fires;
};

class StepTask : public Tasks, public testing::WithParamInterface<StepCase> {};

TEST_P(StepTask, FiresOnlyWhenTheStepsAreExactlyItsCountAtARefillEnd) {
    const StepCase& c = GetParam();
    const int32_t count = RowAt(31).ClearNum();
    ASSERT_LT(count + 1, RowAt(32).ClearNum());
    Lay(kPair);
    player().StepNumber(count + c.stepsBefore);
    if (c.byHammer) {
        testskills::EnterSkill(1);
        testskills::Touch(session, 4, 5);
        ASSERT_TRUE(testskills::Confirm(session).used);
        ASSERT_TRUE(session.Settle());
    } else {
        TapAndSettle(0, 0);
    }
    EXPECT_EQ(TipCount(RowAt(31).TaskRewardDescription()), c.fires ? 1u : 0u);
    EXPECT_EQ(TaskAt(31).isOK, c.fires);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepTask,
                         testing::Values(StepCase{"tap_to_one_short", -2, false, false},
                                         StepCase{"tap_to_it", -1, false, true},
                                         StepCase{"tap_past_it", 0, false, false},
                                         StepCase{"hammer_at_it", 0, true, true},
                                         StepCase{"hammer_one_past", 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tasks, TwoLevelCountTasksMetTogetherFireOneRefillApart) {
    // Exactly four tiles of level 4 (task 11) and six of level 6 (task 12).
    ASSERT_EQ(RowAt(11).CompoundEquipLevel(), 4);
    ASSERT_EQ(RowAt(11).CompoundEquipNumber(), 4);
    ASSERT_EQ(RowAt(12).CompoundEquipLevel(), 6);
    ASSERT_EQ(RowAt(12).CompoundEquipNumber(), 6);
    const std::string hammer = RowAt(11).TaskRewardDescription();
    const std::string colour = RowAt(12).TaskRewardDescription();
    const std::vector<std::string> rows{"b1 b1 l4 d4 l4", "d4 l6 d6 l6 d6", "l6 d6 l1 d1 l1",
                                        "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1"};
    Lay(rows);
    TapAndSettle(0, 0);
    EXPECT_EQ(Tips(), (std::vector<std::string>{hammer}));
    EXPECT_TRUE(TaskAt(11).isOK);
    EXPECT_FALSE(TaskAt(12).isAchieveTansk);
    EXPECT_EQ(Stored<PlayerList>().data[0].hammerNumber, 3);

    Lay(rows);
    TapAndSettle(0, 0);
    EXPECT_EQ(Tips(), (std::vector<std::string>{hammer, colour}));
    EXPECT_TRUE(TaskAt(12).isOK);
    EXPECT_EQ(Stored<PlayerList>().data[0].colorNumber, 3);

    // The allowances of this game stay; the next game starts with the rewards.
    EXPECT_EQ(player().HammerNumber(), 2);
    EXPECT_EQ(player().ColorNumber(), 2);
    GameController::Instance()->ResetData();
    EXPECT_EQ(player().HammerNumber(), 3);
    EXPECT_EQ(player().ColorNumber(), 3);
    EXPECT_EQ(player().MoveNumber(), 2);
    ASSERT_TRUE(session.Settle());
}

struct GroupCase {
    const char* name;
    std::vector<std::string> rows;  // a yellow group holding (1, 0)
    std::vector<std::string> tips;
    std::string chick;  // the level-one picture added, or empty
};

class GroupSizeTask : public Tasks, public testing::WithParamInterface<GroupCase> {};

TEST_P(GroupSizeTask, FiresInTheFrameOfTheTapForAnExactSize) {
    const GroupCase& c = GetParam();
    Lay(c.rows);
    const std::string iconsBefore = player().GetOneEquipByEquipID(2001)->equipIcon;
    session.TapCell(1, 0);
    session.StepFrames(1);
    EXPECT_EQ(Tips(), c.tips);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(Tips(), c.tips);  // the refill end does not test group sizes
    const std::string icons = Stored<OneEquipList>().data.at(0).equipIcon;
    EXPECT_EQ(icons, c.chick.empty() ? iconsBefore : iconsBefore + "&" + c.chick);
}

// The shipped group tasks begin with six tiles (the red chick) and nine (the blue one).
std::vector<std::string> WithRows01(const std::string& row0, const std::string& row1) {
    auto rows = WithRow0(row0);
    rows[1] = row1;
    return rows;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupSizeTask,
    testing::Values(GroupCase{"three", WithRow0("y1 y1 y1 d1 l1"), {}, ""},
                    GroupCase{"five", WithRow0("y1 y1 y1 y1 y1"), {}, ""},
                    GroupCase{"six",
                              WithRows01("y1 y1 y1 y1 y1", "y1 l1 d1 l1 d1"),
                              {"解锁红色小鸡（下局生效）"},
                              "chick_red"},
                    GroupCase{"seven", WithRows01("y1 y1 y1 y1 y1", "y1 y1 d1 l1 d1"), {}, ""},
                    GroupCase{"nine",
                              WithRows01("y1 y1 y1 y1 y1", "y1 y1 y1 y1 d1"),
                              {"解锁蓝色小鸡（下局生效）"},
                              "chick_blue"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tasks, CompletionTaskSettlesOnceAfterAllOthers) {
    Lay(kPair);
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    ASSERT_EQ(rows.size(), 40u);
    // All but the last step task settled: the completion task waits.
    for (size_t i = 0; i + 2 < rows.size(); ++i)
        player().ChangeTaskDataByTaskID(rows[i]->ID(), true, true);
    {
        engine::LogCapture log;
        MergeAPair();
        EXPECT_TRUE(log.Contains("任务未全部完成"));
    }
    EXPECT_TRUE(Tips().empty());
    EXPECT_FALSE(TaskAt(40).isAchieveTansk);

    player().ChangeTaskDataByTaskID(rows[38]->ID(), true, true);
    MergeAPair();
    EXPECT_EQ(Tips(), (std::vector<std::string>{"全部成就达成"}));
    EXPECT_TRUE(TaskAt(40).isAchieveTansk);
    EXPECT_TRUE(TaskAt(40).isOK);
    EXPECT_TRUE(Stored<TanskList>().data.at(39).isOK);
    MergeAPair();
    EXPECT_EQ(Tips().size(), 1u);
}

TEST_F(Tasks, WhiteTilesRaiseTheCapForTheNextGameAndSelectThatLevelsPicture) {
    const auto whitePair = WithRow0("y5 y5 l1 d1 l1");  // indices 4 + 4 + 1 = 9: white
    struct Made {
        int32_t whites;  // the white tiles the task asks for in one game
        std::string tip;
        int32_t capIndex;
        int32_t equipID;
        const char* picture;
    } made[] = {
        {RowAt(1).CompoundEquipNumber(), "装备上限提升至12级（下局生效）", 11, 2012, "plough_gold"},
        {RowAt(2).CompoundEquipNumber(), "装备上限提升至13级（下局生效）", 12, 2013, "cart_gold"}};
    ASSERT_EQ(made[0].whites, 1);
    ASSERT_GT(made[1].whites, made[0].whites);
    for (int32_t whites = 1; whites <= made[1].whites; ++whites) {
        Lay(whitePair);
        TapAndSettle(0, 0);
        ASSERT_EQ(At(0, 0)->type, SoilType::WRITE);
        EXPECT_EQ(board().WhiteSoilNumber(), whites);
        const size_t n = whites == made[1].whites ? 1 : 0;  // the task met last
        EXPECT_EQ(Tips().size(), n + 1) << whites << " white tiles";
        if (whites != made[n].whites) continue;
        EXPECT_EQ(Tips().back(), made[n].tip);
        EXPECT_TRUE(TaskAt(static_cast<int>(n + 1)).isOK);
        EXPECT_EQ(Stored<PlayerList>().data[0].equipMaxLevel, made[n].capIndex);
        const auto skins = Stored<OtherEquipList>();
        const OtherEquipStruct* s = Skin(skins, made[n].equipID, made[n].picture);
        ASSERT_TRUE(s) << made[n].picture;
        EXPECT_TRUE(s->isOpen);
        EXPECT_TRUE(s->isMask);
        EXPECT_EQ(player().EquipMaxLevel(), 10) << "the cap of this game stays";
    }

    GameController::Instance()->ResetData();
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(player().EquipMaxLevel(), 12);
    EXPECT_EQ(board().WhiteSoilNumber(), 0);
    bool selected = false;
    for (const auto& rec : player().GetAllOtherEquip())
        for (const auto& s : rec.otherEquipStruct)
            selected |= rec.equipID == 2013 && s.equipIcon == "cart_gold" && s.isMask;
    EXPECT_TRUE(selected) << "the board's picture list of the new game has the selected skin";
    // Five whites now reach level 13; under the old cap they stopped at 11.
    Lay(WithRow0("W10 W10 W10 W10 W10"));
    TapAndSettle(2, 0);
    EXPECT_EQ(At(2, 0)->type, SoilType::GOLD);
    EXPECT_EQ(LevelAt(2, 0), 13);
}

}  // namespace
