// The ranking and the restart question through the scripted runner: what the two example
// scripts show, the fixed date a run starts on and the "date" field that moves it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "game/app/runner.h"

namespace {

using Json = nlohmann::json;

std::string Example(const std::string& name) {
    std::ifstream in(std::string(FF_ASSETS_DIR) + "/../examples/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// The texts of a state line's shown labels under a path prefix, in order.
std::vector<std::string> TextsUnder(const Json& line, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& t : line["texts"])
        if (t["path"].get<std::string>().rfind(prefix, 0) == 0)
            out.push_back(t["text"].get<std::string>());
    return out;
}

class RunnerRanking : public testing::Test {
  protected:
    RunnerRanking() { engine::Log::SetEcho(false); }
    ~RunnerRanking() override { engine::Log::SetEcho(true); }
    static std::vector<Json> Run(const std::string& script) {
        const RunResult r = RunScript(script);
        EXPECT_EQ(r.status, 0) << r.error;
        std::vector<Json> out;
        for (const auto& l : r.lines)
            out.push_back(Json::parse(l));
        return out;
    }
};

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
