// The runner's "click" step: the press and the release in one frame through the pointer, as a
// window receives a mouse click or a touchpad's tap. A click on a control over the board
// leaves the board as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/runner.h"
#include "quiet_log.h"
#include "runner_fixture.h"

namespace {

using Json = nlohmann::json;

const char* const kRulesClose = "Canvas/PanelGuidance/TipMenuSkill/CloseButton";
const char* const kContinue = "Canvas/PanelPush/ContinueButton";

// Every tap on it merges.
const char* const kRows = R"(["b1 b1 b1 b1 b1", "b1 b1 b1 b1 b1", "b1 b1 b1 b1 b1",
                              "b1 b1 b1 b1 b1", "b1 b1 b1 b1 b1", "b1 b1 b1 b1 b1"])";

using testrunner::Script;

std::string Board() {
    return std::string(R"({"do": "board", "rows": )") + kRows + "}";
}

std::string At(const char* op, float x, float y) {
    return std::string(R"({"do": ")") + op + R"(", "at": [)" + std::to_string(x) + ", " +
           std::to_string(y) + "]}";
}

class RunnerClick : public testrunner::RunnerTest {
  protected:
    /// The screen point at the centre of what the control draws, in a runner's game.
    static engine::Vec2 CentreOf(const char* path) {
        ScriptRunner runner;
        EXPECT_TRUE(runner.Load(Script(""))) << runner.Error();
        engine::GameObject* o = runner.Session()->world().FindPath(path);
        const engine::Graphic* g = o ? o->Get<engine::Graphic>() : nullptr;
        EXPECT_TRUE(g) << path;
        if (!g) return {};
        float l, b, r, t;
        g->ScreenRect(l, b, r, t);
        return {(l + r) * 0.5f, (b + t) * 0.5f};
    }
};

// The rules page of a device's first game over a board that merges wherever it is touched:
// both pages are closed with clicks; the board stays. The same click on the open board merges.
TEST_F(RunnerClick, ClosingTheRulesPageLeavesTheBoard) {
    const engine::Vec2 p = CentreOf(kRulesClose);
    const auto lines = Run(Script(
        R"({"do": "press", "path": "Canvas/PanelStart/StartButton"}, {"do": "settle"}, )" +
        Board() + R"(, {"do": "click", "path": "Canvas/PanelGuidance/TipMenuEquip/CloseButton"},
        {"do": "click", "path": ")" +
        kRulesClose + R"("}, {"do": "settle"}, {"do": "dump"}, )" + At("click", p.x, p.y) +
        R"(, {"do": "settle"}, {"do": "dump"})"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0]["panels"]["TipMenuEquip"].get<bool>());
    EXPECT_FALSE(lines[0]["panels"]["TipMenuSkill"].get<bool>());
    EXPECT_EQ(lines[0]["board"], Json::parse(kRows));
    EXPECT_EQ(lines[0]["steps"], 0);
    EXPECT_EQ(lines[0]["score"], 0);
    EXPECT_EQ(lines[1]["steps"], 1);
    EXPECT_NE(lines[1]["board"], Json::parse(kRows));
}

// Continue over a board that merges: a click (one frame) and a finger's tap (two frames) both
// end the pause and leave the board.
TEST_F(RunnerClick, ContinueLeavesTheBoardUnderIt) {
    const engine::Vec2 p = CentreOf(kContinue);
    for (const char* op : {"click", "touch"}) {
        SCOPED_TRACE(op);
        const auto lines = Run(Script(
            R"({"do": "press", "path": "Canvas/PanelStart/StartButton"}, {"do": "settle"},
            {"do": "press", "path": "Canvas/PanelGuidance/TipMenuEquip/CloseButton"},
            {"do": "press", "path": "Canvas/PanelGuidance/TipMenuSkill/CloseButton"}, )" +
            Board() + R"(, {"do": "click", "path": "Canvas/PanelMain/HUD/PauseButton"},
            {"do": "dump"}, )" +
            At(op, p.x, p.y) + R"(, {"do": "settle"}, {"do": "dump"}, )" + At(op, p.x, p.y) +
            R"(, {"do": "settle"}, {"do": "dump"})"));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(lines[0]["isStop"].get<bool>());
        EXPECT_TRUE(lines[0]["panels"]["PanelPush"].get<bool>());
        EXPECT_FALSE(lines[1]["isStop"].get<bool>());
        EXPECT_FALSE(lines[1]["panels"]["PanelPush"].get<bool>());
        EXPECT_EQ(lines[1]["timeScale"], 1);
        EXPECT_EQ(lines[1]["board"], Json::parse(kRows));
        EXPECT_EQ(lines[1]["steps"], 0);
        EXPECT_EQ(lines[2]["steps"], 1);  // the open board takes the same input
    }
}

// A click runs the one frame in which its press and release arrive: the button has fired by
// the end of the step, where a finger's tap has only pressed it.
TEST_F(RunnerClick, AClickIsOneFrameAndATouchTwo) {
    const engine::Vec2 p = CentreOf("Canvas/PanelStart/StartButton");
    const auto click = Run(Script(At("click", p.x, p.y) + R"(, {"do": "dump"})"));
    const auto touch = Run(Script(At("touch", p.x, p.y) + R"(, {"do": "dump"})"));
    ASSERT_EQ(click.size(), 1u);
    ASSERT_EQ(touch.size(), 1u);
    EXPECT_EQ(click[0]["frame"], touch[0]["frame"]);
    EXPECT_FALSE(click[0]["panels"]["PanelStart"].get<bool>());
    EXPECT_TRUE(touch[0]["panels"]["PanelStart"].get<bool>());
    EXPECT_FALSE(click[0]["isGameOver"].get<bool>());
}

TEST_F(RunnerClick, FaultyClicksNameTheStep) {
    struct Case {
        std::string steps;
        std::string error;
    };
    const std::vector<Case> cases = {
        {R"({"do": "click"})",
         R"(steps[0] ("click"): needs "at" (a screen point) or "path" (a control))"},
        {R"({"do": "click", "at": [1, 2], "path": "Canvas"})",
         R"(steps[0] ("click"): takes "at" or "path", not both)"},
        {R"({"do": "click", "at": [10, "5"]})",
         R"(steps[0] ("click"): "at" must be [px, py] with numbers, not [10,"5"])"},
        {R"({"do": "click", "at": [1e308, 0]})",
         R"(steps[0] ("click"): "at" [1e+308,0] is far outside any screen)"},
        {R"({"do": "click", "at": [10, 1921]})",
         R"(steps[0] ("click"): point [10.0,1921.0] is outside the 1080x1920 screen)"},
        {R"({"do": "click", "path": ""})",
         R"(steps[0] ("click"): "path" must be a non-empty text, not "")"},
        {R"({"do": "click", "path": "Canvas/NoSuchPanel"})",
         R"(steps[0] ("click"): no object at path "Canvas/NoSuchPanel")"},
        {R"({"do": "click", "path": "Canvas/PanelMain/HUD"})",
         R"(steps[0] ("click"): the object at "Canvas/PanelMain/HUD" draws nothing)"},
        {R"({"do": "click", "path": "Canvas/PanelPush/ContinueButton"})",
         R"(steps[0] ("click"): the object at "Canvas/PanelPush/ContinueButton" is not shown; )"
         R"(a click there would land on what is)"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunScript(Script(c.steps));
        EXPECT_EQ(r.status, ScriptRunner::kScriptError) << c.steps;
        EXPECT_EQ(r.error, c.error) << c.steps;
    }
}

}  // namespace
