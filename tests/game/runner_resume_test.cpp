// A game left at any moment and continued after a new start: through the runner's restart step,
// the continued game is the last settled one (board, pictures, score, steps, skills, level cap,
// the white tiles counted for the achievements) and plays on to a whole game over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/app/autoplay_policy.h"
#include "game/app/runner.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "quiet_log.h"
#include "runner_fixture.h"
#include "session_fixture.h"

namespace {

using Json = nlohmann::json;

using testrunner::kStart;

using testsession::Shown;

// A cell whose tap merges: a neighbour of the same colour, gold aside.
bool FindMerge(int& outX, int& outY) {
    const EliminateManager& b = *EliminateManager::Instance();
    auto colour = [&](int x, int y) {
        return b.arrSoil.At(x, y)->SoilItemColorCommponent()->color;
    };
    for (int x = 0; x < b.xCol; ++x)
        for (int y = 0; y < b.yRow; ++y) {
            if (colour(x, y) == ColorType::Gold) continue;
            if ((x + 1 < b.xCol && colour(x + 1, y) == colour(x, y)) ||
                (y + 1 < b.yRow && colour(x, y + 1) == colour(x, y))) {
                outX = x;
                outY = y;
                return true;
            }
        }
    return false;
}

// Steps frames until `what` holds (at most two seconds of game time).
bool StepUntil(GameSession& s, const std::function<bool()>& what) {
    for (int i = 0; i < 120 && !what(); ++i)
        s.StepFrames(1);
    return what();
}

void TapAMerge(GameSession& s) {
    int x = 0, y = 0;
    ASSERT_TRUE(FindMerge(x, y)) << "the seed's board has no merge";
    s.TapCell(x, y);
}

// At rest every cell holds its own playable tile, in step with the grid's codes.
void ExpectWholeBoard() {
    const EliminateManager& b = *EliminateManager::Instance();
    for (int x = 0; x < b.xCol; ++x)
        for (int y = 0; y < b.yRow; ++y) {
            const SoilItemData* t = b.arrSoil.At(x, y);
            ASSERT_TRUE(t && t->CanColor()) << "cell " << x << "," << y;
            EXPECT_EQ(t->x, x);
            EXPECT_EQ(t->y, y);
            EXPECT_EQ(b.arrSoil.ColourCode(b.arrSoil.Index(x, y)),
                      ToInt(t->SoilItemColorCommponent()->color));
        }
}

// What a continued game must give back: everything but the frame, the clock, the log.
Json Game(const Json& line) {
    Json pictures = Json::array();
    for (const Json& row : line["pictures"]) {
        Json r = Json::array();
        for (const Json& cell : row)
            r.push_back(Json::array({cell["ground"], cell["equip"]}));
        pictures.push_back(r);
    }
    return Json{{"board", line["board"]},
                {"score", line["score"]},
                {"steps", line["steps"]},
                {"skills", line["skills"]},
                {"equipMaxLevel", line["equipMaxLevel"]},
                {"pictures", pictures}};
}

struct ResumeCase {
    const char* name;
    const char* how;  // the restart step's "how"
    // What happens after the settled moment and before the game ends; false: it did not.
    std::function<bool(GameSession&)> leave;
    bool offered = true;  // whether the new start offers to continue
};

class Resume : public testing::TestWithParam<ResumeCase> {
  protected:
    testsupport::QuietLog quiet_;
};

TEST_P(Resume, GivesBackTheLastSettledMomentAndPlaysOnToAWholeGameOver) {
    const ResumeCase& c = GetParam();
    RunnerOptions options;
    options.seed = 21;
    ScriptRunner runner(options);
    ASSERT_TRUE(runner.Load("{\"steps\": [" + kStart + R"({"do": "settle"},
        {"do": "dump", "pictures": true},
        {"do": "restart", "how": ")" +
                            c.how + R"("},
        {"do": "dump"},
        {"do": "press", "path": "Canvas/PanelStart/ContinueButton"},
        {"do": "frames", "n": 1},
        {"do": "dump", "pictures": true}]})"))
        << runner.Error();
    while (runner.NextStep() < 5)
        ASSERT_TRUE(runner.Step()) << runner.Error();
    // A move of the player's, settled: the moment the game must come back to.
    TapAMerge(*runner.Session());
    ASSERT_TRUE(autoplay::Settle(*runner.Session()));
    ASSERT_TRUE(runner.Step()) << runner.Error();
    const Json settled = Json::parse(runner.Lines().back());
    const int32_t whites = EliminateManager::Instance()->WhiteSoilNumber();

    ASSERT_TRUE(c.leave(*runner.Session())) << "the game was not where the case leaves it";
    ASSERT_TRUE(runner.Step()) << runner.Error();  // the restart
    ASSERT_TRUE(runner.Step()) << runner.Error();
    engine::World& world = runner.Session()->world();
    EXPECT_TRUE(Shown(world, "Canvas/PanelStart/StartButton"));
    EXPECT_EQ(Shown(world, "Canvas/PanelStart/ContinueButton"), c.offered);
    if (!c.offered) return;

    ASSERT_TRUE(runner.RunAll()) << runner.Error();
    const Json continued = Json::parse(runner.Lines().back());
    EXPECT_EQ(Game(continued), Game(settled));
    EXPECT_EQ(EliminateManager::Instance()->WhiteSoilNumber(), whites);
    EXPECT_FALSE(continued["isGameOver"].get<bool>());
    EXPECT_FALSE(Shown(runner.Session()->world(), "Canvas/PanelGuidance"))
        << "the rules are not shown again";

    ASSERT_TRUE(autoplay::Settle(*runner.Session()));
    const autoplay::GameSummary g = autoplay::PlayOn(*runner.Session());
    EXPECT_TRUE(g.finished);
    EXPECT_GE(g.score, settled["score"].get<int>());
    ExpectWholeBoard();
    EXPECT_FALSE(GameController::Instance()->HasGameToContinue());
}

bool Nothing(GameSession&) {
    return true;
}

bool InACascade(GameSession& s) {
    TapAMerge(s);
    return StepUntil(s, [] { return EliminateManager::Instance()->IsFill(); });
}

bool InAnUpgrade(GameSession& s) {
    TapAMerge(s);
    const auto& b = *EliminateManager::Instance();
    return StepUntil(s, [&] { return b.IsBusy() && !b.IsFill(); });
}

bool Paused(GameSession& s) {
    s.world().FindPath("Canvas/PanelMain/HUD/PauseButton")->Get<engine::Button>()->Click();
    s.StepFrames(1);
    return Shown(s.world(), "Canvas/PanelPush");
}

bool AskingAboutTheHammer(GameSession& s) {
    s.world().FindPath("Canvas/PanelMain/PanelButtom/HammerButton")->Get<engine::Button>()->Click();
    s.StepFrames(10);
    s.TapCell(0, 0);
    s.StepFrames(2);
    return Shown(s.world(), "Canvas/PanelTip") && EliminateManager::Instance()->IsUsingSkills();
}

bool OnTheGameOverPanel(GameSession& s) {
    return autoplay::PlayOn(s).finished && Shown(s.world(), "Canvas/PanelGameOver");
}

INSTANTIATE_TEST_SUITE_P(
    EveryMoment, Resume,
    testing::Values(ResumeCase{"QuitAfterASettledMove", "quit", Nothing},
                    ResumeCase{"KilledInACascade", "kill", InACascade},
                    ResumeCase{"QuitInACascade", "quit", InACascade},
                    ResumeCase{"QuitInAnUpgrade", "quit", InAnUpgrade},
                    ResumeCase{"EndedInTheBackgroundWhilePaused", "background", Paused},
                    ResumeCase{"QuitWhilePaused", "quit", Paused},
                    ResumeCase{"QuitWithTheHammersQuestionOpen", "quit", AskingAboutTheHammer},
                    ResumeCase{"QuitOnTheGameOverPanel", "quit", OnTheGameOverPanel, false}),
    [](const testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

}  // namespace
