// Progress as the player sees it: how far each unfinished task is (from the counts the board's
// checks compare), the achievement that opens a locked skin, the new best score announced on the
// game-over panel, and the best score on the start screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "game/ui/panel_equip.h"
#include "game/ui/panel_task.h"
#include "ui_fixture.h"

namespace {

class Progress : public testui::DataFolder, public testui::UiTest {
  protected:
    Progress() : UiTest(Options()) {}

    /// The rows of the task panel, opened now (rows of an earlier opening left out).
    std::vector<engine::GameObject*> OpenTasks() {
        screens().ShowPanelTask();
        std::vector<engine::GameObject*> rows;
        for (const auto& c : Obj("Canvas/PanelTask/TaskList")->Children())
            if (!c->IsDestroyed()) rows.push_back(c.get());
        return rows;
    }
    /// The progress line of the task at a position (1-based); "-" when it is hidden.
    std::string ProgressAt(int position) {
        const auto rows = OpenTasks();
        if (position < 1 || static_cast<size_t>(position) > rows.size()) return "<no row>";
        const TaskItem* item = rows[static_cast<size_t>(position - 1)]->Get<TaskItem>();
        const engine::Text* t = item ? item->progressText.get() : nullptr;
        if (!t) return "<no progress label>";
        return t->gameObject().ActiveSelf() ? t->text : "-";
    }
    /// A merge of `size` tiles as the tap check sees it.
    void MergeGroupOf(size_t size) {
        board().finishmachingEquips.clear();
        for (size_t i = 0; i < size; ++i)
            board().finishmachingEquips.push_back(board().arrSoil.LinkAtIndex(i));
        board().ContinuousClearDetection();
        board().finishmachingEquips.clear();
    }
    /// Starts the application again on a data folder of its own, as a new player.
    void LaunchNewPlayer() {
        folders_.push_back(std::make_unique<testdata::TempDir>());
        SessionOptions o;
        o.dataDir = folders_.back()->Path();
        Launch(o);
    }
    ~Progress() override { session.reset(); }  // before the folders go
    /// The game in progress ends at this score, on a board with no merge and no skill.
    void FinishGame(int32_t score) {
        Lay(testui::StuckBoard());
        player().HammerNumber(0);
        player().ColorNumber(0);
        player().MoveNumber(0);
        player().ScoreNumber(score);
        controller().OnEndGame();
        ASSERT_TRUE(controller().IsGameOver());
        ASSERT_TRUE(Shown("Canvas/PanelGameOver"));
    }

  private:
    std::vector<std::unique_ptr<testdata::TempDir>> folders_;
};

// Positions: 2 white tiles (8), 11 four tiles of level 4 on the board, 16/17 one tap of 6/9,
// 23 a score of 2000, 31 step 50, 40 every task before it settled.
TEST_F(Progress, EachTaskFamilyShowsTheCountItsCheckCompares) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::vector<std::pair<int, std::string>> shown;
    };
    const std::vector<Case> cases = {
        {"a fresh player",
         [] {},
         {{1, "本局已合成：0/1"},
          {11, "场上现有：0/4"},
          {16, "本局单次最多：0/6"},
          {22, "本局得分：0/1000"},
          {31, "本局步数：0/50"},
          {40, "已完成成就：0/39"}}},
        {"part-way",
         [this] {
             StartAndCloseGuidance();
             Lay({"b4 l4 d4 y1 b1", "l1 d1 y1 b1 l1", "d1 y1 b1 l1 d1", "y1 b1 l1 d1 y1",
                  "b1 l1 d1 y1 b1", "l1 d1 y1 b1 l5"});
             board().WhiteSoilNumber(5);
             MergeGroupOf(7);  // beyond the 6 of the first one-tap task: no nearer to it
             player().ScoreNumber(1850);
             player().StepNumber(37);
             for (int i = 0; i < 3; ++i)
                 player().GetAllTaskListData()[static_cast<size_t>(35 + i)].isOK = true;
         },
         {{2, "本局已合成：5/8"},
          {11, "场上现有：3/4"},
          {16, "本局单次最多：0/6"},
          {17, "本局单次最多：7/9"},
          {23, "本局得分：1850/2000"},
          {31, "本局步数：37/50"},
          {40, "已完成成就：3/39"}}},
        {"at the threshold: the check settles the task, the next one shows",
         [this] {
             StartAndCloseGuidance();
             board().WhiteSoilNumber(1);
             board().TenEquipDetection();
             MergeGroupOf(6);
             player().ScoreNumber(1000);
             board().ContinousClearScore();
             player().StepNumber(50);
             board().ContinousClearNumber();
         },
         {{1, "-"},
          {2, "本局已合成：1/8"},
          {16, "-"},
          {17, "本局单次最多：6/9"},
          {22, "-"},
          {23, "本局得分：1000/2000"},
          {31, "-"},
          {32, "本局步数：50/100"},
          {40, "已完成成就：4/39"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchNewPlayer();
        c.set();
        for (const auto& [position, text] : c.shown)
            EXPECT_EQ(ProgressAt(position), text) << "position " << position;
    }
}

TEST_F(Progress, ANewGameStartsTheOneGameCountsAgain) {
    StartAndCloseGuidance();
    MergeGroupOf(8);
    player().ScoreNumber(900);
    ASSERT_EQ(ProgressAt(17), "本局单次最多：8/9");
    screens().HidePanelTask();
    controller().ResetData();
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(ProgressAt(17), "本局单次最多：0/9");
    EXPECT_EQ(ProgressAt(22), "本局得分：0/1000");
}

TEST_F(Progress, ALockedSkinNamesTheAchievementThatOpensIt) {
    // Equipment ID, skin, the condition of the task whose reward opens it.
    const struct {
        int32_t equipID;
        const char* icon;
        const char* condition;
    } cases[] = {
        {2003, "hoe_bronze", "单局得分达到2000"},      // a score task's skin reward
        {2003, "hoe_crystal", "单局完成第100步合成"},  // a step task's
        {2012, "plough_gold", "单局合成1个白色装备"},  // a white-tile task opens the level
        {2020, "crown_gold", "单局合成28个白色装备"},  // the first of two that open it
        {2003, "hoe_iron", ""},                        // open from the start
        {2001, "chick_red", "一次合成6个方块"},        // a level-one picture
        {2001, "chick_yellow", ""},                    // a starting picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkinUnlockCondition(c.equipID, c.icon), c.condition) << c.icon;

    // On the panel: each locked skin's lock says it; an unlocked one shows no lock.
    auto skinsOfLevel = [this](int level) {
        std::vector<ToggleEquip*> skins;
        for (const auto& row : Obj("Canvas/PanelEquip/OtherEquipMenu/OtherEquipList")->Children()) {
            if (row->IsDestroyed() || row->Name() == "Caption") continue;
            if (row->Find("TextBG/Text")->Get<engine::Text>()->text != std::to_string(level) + "级")
                continue;
            for (const auto& s : row->FindChild("OtherEquipItem")->Children())
                if (!s->IsDestroyed()) skins.push_back(s->Get<ToggleEquip>());
        }
        return skins;
    };
    screens().ShowPanelEquip();
    auto three = skinsOfLevel(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_FALSE(three[0]->maskImg->gameObject().ActiveSelf());
    EXPECT_TRUE(three[1]->maskImg->gameObject().ActiveSelf());
    EXPECT_EQ(three[1]->unlockText->text, "单局得分达到2000");
    EXPECT_EQ(three[2]->unlockText->text, "单局完成第100步合成");
    auto twelve = skinsOfLevel(12);
    ASSERT_EQ(twelve.size(), 1u);
    EXPECT_EQ(twelve[0]->unlockText->text, "单局合成1个白色装备");
    screens().HidePanelEquip();

    // Once the score task is settled, the skin is open and its lock gone.
    StartAndCloseGuidance();
    player().ScoreNumber(2000);
    board().ContinousClearScore();
    screens().ShowPanelEquip();
    three = skinsOfLevel(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_FALSE(three[1]->maskImg->gameObject().ActiveSelf());
    EXPECT_TRUE(three[2]->maskImg->gameObject().ActiveSelf());
}

TEST_F(Progress, TheGameOverPanelAnnouncesOnlyABestBeaten) {
    const struct {
        const char* name;
        std::vector<int32_t> scores;
        std::vector<bool> record;
    } cases[] = {
        {"the first finished game with a score", {1230}, {true}},
        {"a first game that scored nothing", {0}, {false}},
        {"a game after one that scored nothing", {0, 10}, {false, true}},
        {"beaten", {1000, 1200}, {true, true}},
        {"tied", {1000, 1000}, {true, false}},
        {"lower", {1000, 800}, {true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchNewPlayer();
        StartAndCloseGuidance();
        for (size_t i = 0; i < c.scores.size(); ++i) {
            if (i > 0) {
                Press("Canvas/PanelGameOver/OneOnceButton");
                ASSERT_TRUE(session->Settle());
            }
            FinishGame(c.scores[i]);
            EXPECT_EQ(Shown("Canvas/PanelGameOver/Card/RecordText"), c.record[i]) << "game " << i;
            EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RecordText"), c.record[i] ? "新纪录！" : "")
                << "game " << i;
        }
    }
}

TEST_F(Progress, AGameEndedAgainComparesWithTheBestBeforeIt) {
    StartAndCloseGuidance();
    FinishGame(1000);
    Press("Canvas/PanelGameOver/OneOnceButton");
    ASSERT_TRUE(session->Settle());
    FinishGame(1200);
    ASSERT_TRUE(Shown("Canvas/PanelGameOver/Card/RecordText"));
    // The refill after a last hammer blow ends the same game again, higher: still a record
    // against the 1000 before it, not a tie with its own first end.
    player().ScoreNumber(1300);
    screens().OnGameOverControllerPanel();
    EXPECT_TRUE(Shown("Canvas/PanelGameOver/Card/RecordText"));
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/BestScore"), "1300");
}

TEST_F(Progress, TheStartScreenShowsTheSavedBestScore) {
    const std::string kBest = "Canvas/PanelStart/BestScoreText";
    session->StepFrames(1);
    EXPECT_FALSE(Shown(kBest)) << "no game finished yet";
    StartAndCloseGuidance();
    FinishGame(1230);
    Press("Canvas/PanelGameOver/OneOnceButton");
    ASSERT_TRUE(session->Settle());
    FinishGame(800);
    // The next launch reads the best from the saved preferences.
    Launch(Options());
    session->StepFrames(1);
    EXPECT_TRUE(Shown(kBest));
    EXPECT_EQ(TextOf(kBest), "最高分：1230");
    StartAndCloseGuidance();
    FinishGame(1500);
    Launch(Options());
    session->StepFrames(1);
    EXPECT_EQ(TextOf(kBest), "最高分：1500");
}

}  // namespace
