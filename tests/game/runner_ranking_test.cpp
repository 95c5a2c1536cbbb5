// The ranking and the restart question through the scripted runner: what the two example
// scripts show, the fixed date a run starts on and the "date" field that moves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data_fixture.h"
#include "engine/log.h"
#include "game/app/runner.h"
#include "quiet_log.h"
#include "runner_fixture.h"

namespace {

using Json = nlohmann::json;

using testrunner::Example;

/// The texts of a state line's shown labels under a path prefix, in order.
std::vector<std::string> TextsUnder(const Json& line, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& t : line["texts"])
        if (t["path"].get<std::string>().rfind(prefix, 0) == 0)
            out.push_back(t["text"].get<std::string>());
    return out;
}

class RunnerRanking : public testrunner::RunnerTest {};

TEST_F(RunnerRanking, TwoFinishedGamesAreRankedOnTheDaysTheRunSays) {
    const std::string script = Example("ranking.json");
    ASSERT_FALSE(script.empty());
    const auto lines = Run(script);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0]["isGameOver"].get<bool>());
    EXPECT_EQ(TextsUnder(lines[0], "Canvas/PanelGameOver/Card/RankText"),
              std::vector<std::string>{"本局排名第1"});
    EXPECT_EQ(TextsUnder(lines[1], "Canvas/PanelGameOver/Card/RankText"),
              std::vector<std::string>{"本局排名第2"});
    // A run starts on 2025-01-01; the second game was set a day later.
    EXPECT_EQ(TextsUnder(lines[1], "Canvas/PanelRanking/RankList"),
              (std::vector<std::string>{"1", "1230", "2025-01-01", "2", "800", "2025-01-02"}));
    EXPECT_TRUE(TextsUnder(lines[1], "Canvas/PanelRanking/EmptyText").empty());
}

// A board with no pair, one hammer left and 600 points: the blow on the top row ends the game,
// and the refill after it ends it again with the blow's points. Played twice, with play again
// in between.
constexpr const char* kLastBlowGame = R"({"do": "board", "rows": [
      "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
      "d1 l1 d1 l1 d1", "l1 d1 l1 d1 y1", "d1 l1 d1 l1 d1"]},
    {"do": "set", "what": "playerInfo.hammerNumber", "value": 1},
    {"do": "set", "what": "playerInfo.colorNumber", "value": 0},
    {"do": "set", "what": "playerInfo.moveNumber", "value": 0},
    {"do": "set", "what": "playerInfo.scoreNumber", "value": 600},
    {"do": "frames", "n": 1},
    {"do": "press", "path": "Canvas/PanelMain/PanelButtom/HammerButton"},
    {"do": "tap", "cell": [2, 0]},
    {"do": "press", "path": "Canvas/PanelTip/ButtonTipMenu/YesButton"},
    {"do": "settle"},
    {"do": "dump", "texts": true})";

TEST_F(RunnerRanking, AGameEndedByItsLastHammerBlowIsRankedOnceWithItsFinalScore) {
    const std::string script = std::string(R"({"steps": [
    {"do": "set", "what": "ads.fill", "value": false},
    {"do": "press", "path": "Canvas/PanelStart/StartButton"},
    {"do": "settle"},
    {"do": "press", "path": "Canvas/PanelGuidance/TipMenuEquip/CloseButton"},
    {"do": "press", "path": "Canvas/PanelGuidance/TipMenuSkill/CloseButton"},
    )") + kLastBlowGame +
                               R"(,
    {"do": "press", "path": "Canvas/PanelGameOver/OneOnceButton"},
    {"do": "settle"},
    )" + kLastBlowGame + "]}";
    size_t ended = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testdata::TempDir dir;
        RunnerOptions options;
        options.seed = seed;
        options.dataDir = dir.Path();
        const RunResult r = RunScript(script, options);
        ASSERT_EQ(r.status, 0) << r.error;
        ASSERT_EQ(r.lines.size(), 2u);
        std::vector<int> finals;
        for (const std::string& text : r.lines) {
            const Json line = Json::parse(text);
            const int final = line["score"].get<int>();
            EXPECT_GT(final, 600);  // the blow's points
            std::vector<int> announced;
            for (const auto& e : line["events"])
                if (e["name"] == "eventSetGameOverMenuData")
                    announced.push_back(e["args"][1].get<int>());
            int ends = 0;
            for (const auto& l : line["log"])
                ends += l.get<std::string>().find("游戏结束") != std::string::npos;
            // The tile that falls in may pair with a neighbour: that game goes on.
            if (!line["isGameOver"].get<bool>()) {
                EXPECT_TRUE(announced.empty());
                EXPECT_EQ(ends, 0);
                continue;
            }
            // Both end-of-move tests announce the end, the first before the blow's points.
            EXPECT_EQ(announced, (std::vector<int>{600, final}));
            EXPECT_EQ(ends, 2);
            EXPECT_EQ(TextsUnder(line, "Canvas/PanelGameOver/Card/CurrentScore"),
                      std::vector<std::string>{std::to_string(final)});
            // The first game is first; the second (equal or better) takes its own place.
            EXPECT_EQ(
                TextsUnder(line, "Canvas/PanelGameOver/Card/RankText"),
                std::vector<std::string>{
                    "本局排名第" + std::to_string(finals.empty() || final > finals[0] ? 1 : 2)});
            finals.push_back(final);
        }
        // One entry a game, each with its final score; nothing of 600.
        std::ifstream in(dir.File("Ranking.json"));
        const Json ranking = Json::parse(in, nullptr, false);
        ASSERT_TRUE(ranking.is_object());
        std::vector<int> ranked;
        for (const auto& e : ranking["entries"])
            ranked.push_back(e["score"].get<int>());
        std::sort(finals.rbegin(), finals.rend());
        EXPECT_EQ(ranked, finals);
        ended += finals.size();
    }
    EXPECT_GE(ended, 12u) << "too few of the 16 games end on the blow to show anything";
}

TEST_F(RunnerRanking, TheRestartQuestionThroughPresses) {
    const auto lines = Run(Example("restart_question.json"));
    ASSERT_EQ(lines.size(), 3u);
    // Asked: still paused, the game kept.
    EXPECT_EQ(TextsUnder(lines[0], "Canvas/PanelPush/RestartConfirm"),
              (std::vector<std::string>{"确定重新开始？\n本局进度将丢失", "取消", "确定"}));
    for (int i : {0, 1}) {
        EXPECT_TRUE(lines[i]["isStop"].get<bool>());
        EXPECT_TRUE(lines[i]["panels"]["PanelPush"].get<bool>());
        EXPECT_EQ(lines[i]["score"], 450);
    }
    // Yes: a new game.
    EXPECT_FALSE(lines[2]["isStop"].get<bool>());
    EXPECT_FALSE(lines[2]["panels"]["PanelPush"].get<bool>());
    EXPECT_EQ(lines[2]["timeScale"], 1.0);
    EXPECT_EQ(lines[2]["score"], 0);
}

TEST_F(RunnerRanking, ADateThatIsNoDayIsAScriptFault) {
    for (const char* bad : {"2025-02-30", "25-01-01", "tomorrow"}) {
        const RunResult r = RunScript(std::string(R"({"steps": [{"do": "set", "what": "date", )") +
                                      R"("value": ")" + bad + R"("}]})");
        EXPECT_EQ(r.status, ScriptRunner::kScriptError) << bad;
        EXPECT_NE(r.error.find("date must be a day"), std::string::npos) << r.error;
    }
    const RunResult ok =
        RunScript(R"({"steps": [{"do": "set", "what": "date", "value": "2026-02-28"}]})");
    EXPECT_EQ(ok.status, 0) << ok.error;
}

}  // namespace
