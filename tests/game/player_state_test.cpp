// Counters, scoring, the start-of-game values, the events in their orders, and settlement.
#include <gtest/gtest.h>

#include <limits>

#include "data_fixture.h"
#include "game/board/eliminate_manager.h"
#include "game/events/event_manager.h"

namespace {

using testdata::DataWorld;
using testdata::TempDir;

// Records the order of the player state's announcements.
class Recorder : public engine::Behaviour {
  public:
    std::vector<std::string> seen;
    void Subscribe() {
        auto* hub = EventManager::Instance();
        hub->eventSetCurrentScoreText.Subscribe(this, &Recorder::Score);
        hub->eventSetStepNumberText.Subscribe(this, &Recorder::Steps);
        hub->eventSetSkillNumberData.Subscribe(this, &Recorder::Skills);
    }
    void Score(int32_t n) { seen.push_back("score " + std::to_string(n)); }
    void Steps(int32_t n) { seen.push_back("steps " + std::to_string(n)); }
    void Skills(const std::string& a, const std::string& b, const std::string& c) {
        seen.push_back("skills " + a + b + c);
    }
};

TEST(PlayerState, NewPlayerStartsWithDefaultAllowancesAndCap) {
    TempDir dir;
    DataWorld run(dir.Path());
    auto& p = run.player();
    EXPECT_EQ(p.EquipMaxLevel(), 11);  // before the first game
    p.Init();
    EXPECT_EQ(p.EquipMaxLevel(), 10);
    EXPECT_EQ(p.HammerNumber(), 2);
    EXPECT_EQ(p.ColorNumber(), 2);
    EXPECT_EQ(p.MoveNumber(), 2);
    EXPECT_EQ(p.StepNumber(), 0);
    EXPECT_EQ(p.ScoreNumber(), 0);
}

TEST(PlayerState, InitAnnouncesSkillsFirstAndResetAnnouncesThemLast) {
    TempDir dir;
    DataWorld run(dir.Path());
    auto& rec = run.world.CreateObject("rec").Add<Recorder>();
    rec.Subscribe();
    run.player().Init();
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"skills 222", "steps 0", "score 0"}));
    rec.seen.clear();
    run.player().AddScoreNumber();
    run.player().AddStepNumber();
    run.player().ResetData();
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"score 10", "steps 1", "steps 0", "score 0",
                                                  "skills 222"}));
}

TEST(PlayerState, ScoreIsTenPerRemovedTileAndResetClearsCounters) {
    TempDir dir;
    DataWorld run(dir.Path());
    auto& p = run.player();
    p.Init();
    for (int i = 0; i < 7; ++i)
        p.AddScoreNumber();
    p.AddStepNumber();
    EXPECT_EQ(p.ScoreNumber(), 70);
    EXPECT_EQ(p.StepNumber(), 1);
    EliminateManager::Instance()->WhiteSoilNumber(3);
    p.HammerNumber(0);
    p.ResetData();
    EXPECT_EQ(p.ScoreNumber(), 0);
    EXPECT_EQ(p.StepNumber(), 0);
    EXPECT_EQ(p.HammerNumber(), 2);  // the stored allowance, not what was left
    EXPECT_EQ(EliminateManager::Instance()->WhiteSoilNumber(), 0);
}

// At the 32-bit limit the counters stop rather than wrap round (the sanitizer build would stop
// at an overflow); the screens are told the value they hold.
TEST(PlayerState, ScoreAndStepsStopAtTheLimitInsteadOfOverflowing) {
    TempDir dir;
    DataWorld run(dir.Path());
    auto& rec = run.world.CreateObject("rec").Add<Recorder>();
    auto& p = run.player();
    p.Init();
    rec.Subscribe();
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t score, steps;
        int32_t wantScore, wantSteps;
    } cases[] = {{kTop - 10, kTop - 1, kTop, kTop},
                 {kTop - 5, kTop, kTop, kTop},
                 {kTop, kTop, kTop, kTop},
                 {2147483637, 7, kTop, 8}};
    for (const Case& c : cases) {
        p.ScoreNumber(c.score);
        p.StepNumber(c.steps);
        rec.seen.clear();
        p.AddScoreNumber();
        p.AddStepNumber();
        EXPECT_EQ(p.ScoreNumber(), c.wantScore) << c.score;
        EXPECT_EQ(p.StepNumber(), c.wantSteps) << c.steps;
        EXPECT_EQ(rec.seen, (std::vector<std::string>{"score " + std::to_string(c.wantScore),
                                                      "steps " + std::to_string(c.wantSteps)}));
    }
}

TEST(PlayerState, StoredRewardReachesLiveCountersOnlyAtTheNextStart) {
    TempDir dir;
    DataWorld run(dir.Path());
    auto& p = run.player();
    p.Init();
    p.GetPlayerData().hammerNumber = 5;
    EXPECT_EQ(p.HammerNumber(), 2);
    p.ResetData();
    EXPECT_EQ(p.HammerNumber(), 5);
}

// Settlement on a small table: each reward branch, the 1010 boundary and a row that selects
// no reward.
class Settlement : public testing::Test {
  protected:
    TempDir dir;
    std::unique_ptr<DataWorld> run;
    void SetUp() override {
        const std::string tasks =
            "c\nID,CompoundEquipLevel,UnlockLevelEquip,SkillHammerNumber,SkillColorNumber,"
            "SkillMoveNumber,"
            "ContinuousNumber,ChickenSkinIcon,TargetScore,ClearNum,EquipSkinIcon,UnlockSkinID\n"
            "1005,10,13,0,0,0,0,,0,0,,0\n"               // level cap
            "1010,10,15,0,0,0,0,,0,0,,0\n"               // still a level cap (boundary)
            "1011,3,99,1,2,3,0,,0,0,,0\n"                // skills
            "1016,0,0,0,0,0,4,chick_red,0,0,,2001\n"     // level-one picture
            "1022,0,0,0,0,0,0,,500,0,hoe_bronze,2003\n"  // skin by score
            "1031,0,0,0,0,0,0,,0,10,hoe_crystal,2003\n"  // skin by steps
            "1040,0,0,0,0,0,0,,0,0,,0\n";                // nothing selects a reward
        run = std::make_unique<DataWorld>(dir.Path(), engine::TextAsset{"TaskInfo", tasks});
    }
    playerInfo& P() { return run->player(); }
};

TEST_F(Settlement, EachBranchGivesItsRewardAndMarksTheTaskSettled) {
    for (auto& t : P().GetAllTaskListData())
        t.isAchieveTansk = true;
    P().TaskCloseAnAccount();
    const Player& stored = P().GetPlayerData();
    EXPECT_EQ(stored.equipMaxLevel, 14);  // 1010 is settled after 1005: UnlockLevelEquip 15 - 1
    EXPECT_EQ(stored.hammerNumber, 3);
    EXPECT_EQ(stored.colorNumber, 4);
    EXPECT_EQ(stored.moveNumber, 5);
    EXPECT_EQ(P().GetOneEquipByEquipID(2001)->equipIcon,
              "chick_yellow&chick_brown&chick_white&chick_black&chick_red");
    const auto* hoe = P().GetOtherEquipByEquipID(2003);
    EXPECT_TRUE(hoe->otherEquipStruct[1].isOpen);
    EXPECT_FALSE(hoe->otherEquipStruct[1].isMask);  // unlocked, not selected
    EXPECT_TRUE(hoe->otherEquipStruct[2].isOpen);
    const auto& tasks = P().GetAllTaskListData();
    for (size_t i = 0; i + 1 < tasks.size(); ++i)
        EXPECT_TRUE(tasks[i].isOK) << i;
    EXPECT_TRUE(tasks.back().isAchieveTansk);
    EXPECT_FALSE(tasks.back().isOK);  // no column selects a reward: left unsettled

    // The player file was saved at the end.
    TempDir* d = &dir;
    const auto text = engine::ReadWholeFile(d->File("PlayerListText.Json"));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"equipMaxLevel\":14"), std::string::npos);
}

TEST_F(Settlement, LevelCapOfTask1005TakesEffectAtTheNextGame) {
    P().Init();
    P().GetAllTaskListData()[0].isAchieveTansk = true;
    P().TaskCloseAnAccount();
    EXPECT_EQ(P().GetPlayerData().equipMaxLevel, 12);
    EXPECT_EQ(P().EquipMaxLevel(), 10);
    P().ResetData();
    EXPECT_EQ(P().EquipMaxLevel(), 12);
}

TEST_F(Settlement, UnachievedAndSettledTasksAreSkipped) {
    auto& tasks = P().GetAllTaskListData();
    tasks[2].isAchieveTansk = true;
    tasks[2].isOK = true;  // already settled: no second reward
    P().TaskCloseAnAccount();
    EXPECT_EQ(P().GetPlayerData().hammerNumber, 2);
    EXPECT_EQ(P().GetPlayerData().equipMaxLevel, 10);
}

TEST_F(Settlement, TaskFileShorterThanTheTableIsPairedOnlyAsFarAsItGoes) {
    auto& tasks = P().GetAllTaskListData();
    tasks.resize(2);
    for (auto& t : tasks)
        t.isAchieveTansk = true;
    P().TaskCloseAnAccount();
    EXPECT_EQ(P().GetPlayerData().equipMaxLevel, 14);
    EXPECT_EQ(P().GetPlayerData().hammerNumber, 2);
    EXPECT_EQ(tasks.size(), 2u);  // not rewritten behind the player's back
}

TEST(PictureLists, LevelOnePicturesFollowTheRecordInListOrderWithoutRepeats) {
    TempDir dir;
    DataWorld run(dir.Path());
    auto& res = run.world.resources();
    for (const char* name : {"chick_black", "chick_red", "chick_yellow", "unrelated"}) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        res.AddSprite("1", s);
    }
    run.player().ChangeOneEquipJsonData(2001, "chick_red");
    run.player().ChangeOneEquipJsonData(2001, "chick_red");
    run.player().CompoundOneEquipNumber();
    std::vector<std::string> names;
    for (const auto& s : run.player().GetOneEquipSprite())
        names.push_back(s->name);
    EXPECT_EQ(names, (std::vector<std::string>{"chick_yellow", "chick_black", "chick_red"}));
}

TEST(PictureLists, OtherEquipmentCopyComesFromTheFileAndIgnoresLaterChanges) {
    TempDir dir;
    DataWorld run(dir.Path());
    auto& p = run.player();
    p.CompoundOtherEquipNumber();
    ASSERT_EQ(p.GetAllOtherEquip().size(), 19u);
    // A change in memory only that is not saved is not in the copy; a saved one is after the
    // rebuild.
    p.GetAllOtherEquipListData()[0].otherEquipStruct[0].isMask = false;
    p.CompoundOtherEquipNumber();
    EXPECT_TRUE(p.GetAllOtherEquip()[0].otherEquipStruct[0].isMask);
    p.ChangeOtherEquipJsonDataToMask(2002, "sprout_crystal");
    EXPECT_TRUE(p.GetAllOtherEquip()[0].otherEquipStruct[0].isMask);
    p.CompoundOtherEquipNumber();
    EXPECT_TRUE(p.GetAllOtherEquip()[0].otherEquipStruct[2].isMask);
}

}  // namespace
