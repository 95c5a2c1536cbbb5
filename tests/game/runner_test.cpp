// The scripted runner through its C++ API: the same script gives the same lines, every step
// does what it says, the state line carries its members, and faulty scripts stop with a line
// that names the step.
#include "game/app/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data_fixture.h"
#include "engine/ads/ad_sdk.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/ui.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/services/debug_manager.h"
#include "quiet_log.h"
#include "runner_fixture.h"
#include "test_files.h"

namespace {

using Json = nlohmann::json;

// A settled board with one brown group of three at the bottom left and no other pair.
const char* kOneGroup = R"(["l1 d1 y1 b1 l1",
                            "d1 y1 b1 l1 d1",
                            "y1 b1 l1 d1 y1",
                            "b1 l1 d1 y1 b1",
                            "l1 d1 y1 b1 l1",
                            "b2 b2 b3 l1 d1"])";

using testrunner::Example;
using testrunner::ExamplesDir;
using testrunner::kStart;
using testrunner::RunnerTest;
using testrunner::Script;
using testsupport::ReadText;

// ---- the same script, the same lines ----

TEST_F(RunnerTest, TheSameScriptAndSeedGiveTheSameBytesAndAnotherSeedAnotherGame) {
    const std::string script = Script(kStart + R"({"do": "dump", "pictures": true},
        {"do": "tap", "cell": [0, 5]}, {"do": "tap", "cell": [4, 0]}, {"do": "frames", "n": 7},
        {"do": "dump"}, {"do": "settle"}, {"do": "key", "key": "G"}, {"do": "frames", "n": 3},
        {"do": "dump", "pictures": true, "texts": true})",
                                      R"("seed": 42)");
    const RunResult a = RunScript(script);
    const RunResult b = RunScript(script);
    ASSERT_EQ(a.status, 0) << a.error;
    ASSERT_EQ(a.lines.size(), 3u);
    EXPECT_EQ(a.lines, b.lines);

    RunnerOptions other;
    other.seed = 43;  // the option overrides the script's seed
    const RunResult c = RunScript(script, other);
    ASSERT_EQ(c.status, 0) << c.error;
    EXPECT_NE(Json::parse(c.lines[0])["board"], Json::parse(a.lines[0])["board"]);
    RunnerOptions same;
    same.seed = 42;
    EXPECT_EQ(
        RunScript(Script(kStart + R"({"do": "dump", "pictures": true})", R"("seed": 1)"), same)
            .lines[0],
        a.lines[0]);
}

TEST_F(RunnerTest, EveryExampleRunsAndRepeatsItself) {
    size_t examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ExamplesDir())) {
        if (entry.path().extension() != ".json") continue;
        ++examples;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = ReadText(entry.path().string());
        const RunResult first = RunScript(text);
        ASSERT_EQ(first.status, 0) << first.error;
        EXPECT_FALSE(first.lines.empty());
        EXPECT_EQ(RunScript(text).lines, first.lines);
    }
    EXPECT_GE(examples, 3u);
}

TEST_F(RunnerTest, TheFirstMergeExampleMergesTheGroupAndRefills) {
    const auto lines = Run(Example("first_merge.json"));
    ASSERT_EQ(lines.size(), 3u);
    // Before: laid out, nothing scored; right after the tap the other tiles are leaving.
    EXPECT_EQ(lines[0]["board"][5], "b2 b2 b3 l1 d1");
    EXPECT_EQ(lines[0]["score"], 0);
    EXPECT_EQ(lines[1]["steps"], 1);
    EXPECT_EQ(lines[1]["board"][5].get<std::string>().substr(0, 4), ". . ");
    // After the cascade: three tiles removed, the tapped tile raised, the board full again.
    EXPECT_EQ(lines[2]["score"], 30);
    EXPECT_EQ(lines[2]["isFill"], false);
    for (const auto& row : lines[2]["board"])
        EXPECT_EQ(row.get<std::string>().find('.'), std::string::npos) << row;
    EXPECT_EQ(lines[2]["board"][5].get<std::string>().substr(6, 2), "b5");
}

TEST_F(RunnerTest, TheKeyboardExamplePlaysWithTheKeysAlone) {
    const auto lines = Run(Example("keyboard.json"));
    ASSERT_EQ(lines.size(), 5u);
    // Escape closed the rules of the first game; the first arrow showed the cursor.
    const Json& log = lines[0]["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), "关闭引导"), log.end()) << log;
    EXPECT_EQ(lines[0]["cursor"], (Json{{"cell", {2, 3}}, {"shown", true}}));
    // Down, down, down stops on the last row; Return tapped the group's corner there.
    EXPECT_EQ(lines[1]["cursor"]["cell"], (Json{0, 5}));
    EXPECT_EQ(lines[1]["steps"], 1);
    EXPECT_EQ(lines[1]["board"][5].get<std::string>().substr(0, 6), "b2 . .");
    EXPECT_EQ(lines[1]["audio"]["EffectAudio"]["clip"], "合成");
    // Escape paused; Escape again continued and 1 took the hammer; N cancelled it.
    EXPECT_EQ(lines[2]["isStop"], true);
    EXPECT_EQ(lines[2]["panels"]["PanelPush"], true);
    EXPECT_EQ(lines[3]["isStop"], false);
    EXPECT_EQ(lines[3]["skillIndex"], 1);
    EXPECT_EQ(lines[3]["panels"]["PanelTip"], true);
    EXPECT_EQ(lines[4]["skillIndex"], 0);
    EXPECT_EQ(lines[4]["isUsingSkills"], false);
    EXPECT_EQ(lines[4]["panels"]["PanelTip"], false);
}

TEST_F(RunnerTest, ATapHidesTheCursorAndTheNextArrowBringsItBack) {
    const auto lines = Run(Script(kStart + R"({"do": "settle"}, {"do": "dump"},
        {"do": "key", "key": "Up"}, {"do": "key", "key": "Up"}, {"do": "dump"},
        {"do": "tap", "cell": [4, 0]}, {"do": "dump"}, {"do": "key", "key": "Right"},
        {"do": "dump"})"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["cursor"]["shown"], false);
    EXPECT_EQ(lines[1]["cursor"], (Json{{"cell", {2, 2}}, {"shown", true}}));
    EXPECT_EQ(lines[2]["cursor"], (Json{{"cell", {2, 2}}, {"shown", false}}));
    EXPECT_EQ(lines[3]["cursor"], (Json{{"cell", {2, 2}}, {"shown", true}}));
}

TEST_F(RunnerTest, TheSoundSwitchesAndMuteShowInTheAudioChannels) {
    const auto lines = Run(Script(R"({"do": "dump"},
        {"do": "press", "path": "Canvas/PanelStart/MusicButton"}, {"do": "frames", "n": 1},
        {"do": "dump"}, {"do": "press", "path": "Canvas/PanelStart/SoundButton"},
        {"do": "press", "path": "Canvas/PanelStart/MusicButton"}, {"do": "frames", "n": 1},
        {"do": "dump"})"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["audio"]["BGAudio"]["muted"], false);
    EXPECT_EQ(lines[0]["audio"]["EffectAudio"]["muted"], false);
    EXPECT_EQ(lines[1]["audio"]["BGAudio"],
              (Json{{"clip", "BG"}, {"loop", true}, {"playing", false}, {"muted", true}}));
    EXPECT_EQ(lines[1]["audio"]["EffectAudio"]["playing"], true) << "the switch's click";
    EXPECT_EQ(lines[2]["audio"]["BGAudio"]["playing"], true);
    EXPECT_EQ(lines[2]["audio"]["BGAudio"]["muted"], false);
    for (const char* channel : {"EffectAudio", "TipAudio"}) {
        EXPECT_EQ(lines[2]["audio"][channel]["muted"], true) << channel;
        EXPECT_EQ(lines[2]["audio"][channel]["playing"], false) << channel;
    }

    RunnerOptions muted;
    muted.mute = true;
    const auto quiet = Run(Script(R"({"do": "dump"},
        {"do": "press", "path": "Canvas/PanelStart/StartButton"}, {"do": "dump"})"),
                           muted);
    ASSERT_EQ(quiet.size(), 2u);
    EXPECT_EQ(quiet[0]["audio"]["BGAudio"],
              (Json{{"clip", "BG"}, {"loop", true}, {"playing", false}, {"muted", true}}));
    EXPECT_EQ(quiet[1]["audio"]["EffectAudio"],
              (Json{{"clip", "按钮点击"}, {"loop", false}, {"playing", false}, {"muted", true}}));
    EXPECT_EQ(quiet[1]["audio"]["TipAudio"]["muted"], true);
}

// ---- the steps ----

TEST_F(RunnerTest, FramesSecondsAndSettleAdvanceTheLoop) {
    const auto lines = Run(Script(R"({"do": "press", "path": "Canvas/PanelStart/StartButton"},
        {"do": "dump"}, {"do": "frames", "n": 10}, {"do": "dump"},
        {"do": "seconds", "s": 0.5}, {"do": "dump"}, {"do": "settle", "max_s": 5},
        {"do": "dump"}, {"do": "settle"}, {"do": "dump"})"));
    ASSERT_EQ(lines.size(), 5u);
    const long long f0 = lines[0]["frame"];
    EXPECT_EQ(lines[1]["frame"].get<long long>(), f0 + 10);
    EXPECT_EQ(lines[2]["frame"].get<long long>(), f0 + 40);
    EXPECT_NEAR(lines[2]["time"].get<double>() - lines[1]["time"].get<double>(), 0.5, 1e-5);
    // The first cascade is under way at the start and over after the settle.
    EXPECT_EQ(lines[0]["isFill"], true);
    EXPECT_EQ(lines[3]["isFill"], false);
    for (const auto& row : lines[3]["board"])
        EXPECT_EQ(row.get<std::string>().find('.'), std::string::npos);
    // A settled board settles after one frame.
    EXPECT_EQ(lines[4]["frame"].get<long long>(), lines[3]["frame"].get<long long>() + 1);
}

TEST_F(RunnerTest, TapAndTouchGoThroughTheCameraAndTheHitTest) {
    // A tap on the group merges it; a tap on a lone tile merges nothing.
    const std::string layout =
        kStart + R"({"do": "board", "rows": )" + kOneGroup + R"(}, {"do": "frames", "n": 1})";
    auto lines = Run(Script(layout + R"(, {"do": "tap", "cell": [4, 0]}, {"do": "settle"},
        {"do": "dump"}, {"do": "tap", "cell": [1, 5]}, {"do": "settle"}, {"do": "dump"})"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["steps"], 0);
    EXPECT_EQ(lines[1]["steps"], 1);
    EXPECT_EQ(lines[1]["score"], 20);  // the tapped tile stays; two leave, 10 each

    // The same through a screen point: the cell's centre is found through the camera.
    engine::Vec2 p;
    {
        ScriptRunner runner;
        ASSERT_TRUE(runner.Load(Script(layout))) << runner.Error();
        ASSERT_TRUE(runner.RunAll()) << runner.Error();
        p = runner.Session()->CellScreenPoint(2, 5);
    }
    ScriptRunner touch;
    ASSERT_TRUE(touch.Load(Script(layout + R"(, {"do": "touch", "at": [)" + std::to_string(p.x) +
                                  ", " + std::to_string(p.y) +
                                  R"(]}, {"do": "settle"}, {"do": "dump"},
        {"do": "touch", "at": [5, 5]}, {"do": "settle"}, {"do": "dump"})")))
        << touch.Error();
    ASSERT_TRUE(touch.RunAll()) << touch.Error();
    ASSERT_EQ(touch.Lines().size(), 2u);
    EXPECT_EQ(Json::parse(touch.Lines()[0])["score"], 20);
    // A corner of the screen holds no tile: nothing happens.
    EXPECT_EQ(Json::parse(touch.Lines()[1])["steps"], 1);
}

TEST_F(RunnerTest, PressClicksButtonsAndSwitchesTogglesOnAsAFingerWould) {
    ScriptRunner runner;
    ASSERT_TRUE(runner.Load(Script(R"({"do": "press", "path": "TestUI/Go"},
        {"do": "press", "path": "TestUI/Locked"}, {"do": "press", "path": "TestUI/Hidden"},
        {"do": "press", "path": "TestUI/Switch"}, {"do": "press", "path": "TestUI/Switch"})")))
        << runner.Error();
    engine::World& w = runner.Session()->world();
    auto& root = w.CreateObject("TestUI");
    int go = 0, locked = 0, hidden = 0, switched = 0;
    w.CreateObject("Go", &root).Add<engine::Button>().AddListener([&] { ++go; });
    auto& lockedButton = w.CreateObject("Locked", &root).Add<engine::Button>();
    lockedButton.interactable = false;
    lockedButton.AddListener([&] { ++locked; });
    auto& hiddenObject = w.CreateObject("Hidden", &root);
    hiddenObject.Add<engine::Button>().AddListener([&] { ++hidden; });
    hiddenObject.SetActive(false);
    auto& toggle = w.CreateObject("Switch", &root).Add<engine::Toggle>();
    toggle.AddListener([&](bool on) { switched += on ? 1 : -1; });
    ASSERT_TRUE(runner.RunAll()) << runner.Error();
    EXPECT_EQ(go, 1);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(hidden, 0);
    // Switched on once; pressing an "on" toggle again leaves it on.
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(switched, 1);
}

TEST_F(RunnerTest, KeyGShakesTheCameraAndItComesToRest) {
    const auto lines = Run(Example("shake.json"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["camera"]["position"], (Json{0.0, 0.0, -10.0}));
    EXPECT_NE(lines[1]["camera"]["position"], lines[0]["camera"]["position"]);
    EXPECT_EQ(lines[2]["camera"]["position"], lines[0]["camera"]["position"]);
}

TEST_F(RunnerTest, BoardLaysOutTheCellsInTheNotation) {
    const auto lines = Run(Script(kStart + R"({"do": "board", "rows": )" +
                                  R"(["W10 G11 . y20 b1", "l2 d3 y4 b5 l6",
                                      "d7 y8 b9 l1 d2", "y3 b4 l5 d6 y7",
                                      "b8 l9 d1 y2 b3", "l4 d5 y6 b7 l8"]},
                                  {"do": "frames", "n": 1},
                                  {"do": "dump", "pictures": true})"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["board"][0], "W10 G11 . y20 b1");
    EXPECT_EQ(lines[0]["board"][5], "l4 d5 y6 b7 l8");
    const Json& pictures = lines[0]["pictures"];
    ASSERT_EQ(pictures.size(), 6u);
    ASSERT_EQ(pictures[0].size(), 5u);
    EXPECT_TRUE(pictures[0][2].is_null()) << "a placeholder has no pictures";
    // The drawing order of an equipment picture follows its row.
    EXPECT_EQ(pictures[0][0]["order"], 3);
    EXPECT_EQ(pictures[5][0]["order"], 8);
    EXPECT_TRUE(pictures[1][1]["ground"].is_string());
    EXPECT_TRUE(pictures[1][1]["equip"].is_string());
}

struct SetCase {
    const char* what;
    const char* value;  // JSON
    const char* member;
    const char* expected;  // JSON of the member in the next state line, or "" (checked below)
};

TEST_F(RunnerTest, SetChangesEachDocumentedField) {
    const std::vector<SetCase> cases = {
        {"playerInfo.hammerNumber", "7", "skills", "[7,2,2]"},
        {"playerInfo.colorNumber", "0", "skills", "[2,0,2]"},
        {"playerInfo.moveNumber", "999", "skills", "[2,2,999]"},
        {"playerInfo.stepNumber", "12", "steps", "12"},
        {"playerInfo.scoreNumber", "340", "score", "340"},
        {"playerInfo.equipMaxLevel", "19", "equipMaxLevel", "19"},
        {"EliminateManager.isUsingSkills", "true", "isUsingSkills", "true"},
        {"EliminateManager.skillIndex", "3", "skillIndex", "3"},
        {"GameController.isStop", "true", "isStop", "true"},
        {"GameController.isGameOver", "true", "isGameOver", "true"},
        {"timeScale", "0.5", "timeScale", "0.5"},
        {"date", "\"2026-02-28\"", "", ""},
        {"DebugManager.isOpenDebug", "false", "", ""},
        {"network", "\"none\"", "", ""},
        {"ads.fill", "false", "", ""},
        {"ads.delayFrames", "9", "", ""},
        {"ads.failToShow", "true", "", ""},
        {"ads.userCloses", "-1", "", ""},
    };
    // Every documented field has a case here.
    ASSERT_EQ(RunnerSetFields().size(), cases.size());
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptRunner runner;
        ASSERT_TRUE(runner.Load(Script(kStart + R"({"do": "set", "what": ")" + std::string(c.what) +
                                       R"(", "value": )" + c.value + R"(}, {"do": "dump"})")))
            << runner.Error();
        ASSERT_TRUE(runner.RunAll()) << runner.Error();
        const Json line = Json::parse(runner.Lines().at(0));
        if (*c.member) {
            EXPECT_EQ(line[c.member], Json::parse(c.expected));
            continue;
        }
        const std::string what = c.what;
        engine::World& w = runner.Session()->world();
        if (what == "DebugManager.isOpenDebug") {
            EXPECT_FALSE(DebugManager::Instance()->isOpenDebug);
        } else if (what == "date") {
            EXPECT_EQ(w.clock().Today(), (engine::CalendarDate{2026, 2, 28}));
        } else if (what == "network") {
            EXPECT_EQ(w.network().Reach(), engine::Reachability::NotReachable);
        } else {
            const auto& s = engine::ads::AdSdk::Shared().Settings();
            if (what == "ads.fill") {
                EXPECT_FALSE(s.fill);
            }
            if (what == "ads.delayFrames") {
                EXPECT_EQ(s.loadDelayFrames, 9);
            }
            if (what == "ads.failToShow") {
                EXPECT_TRUE(s.failToShow);
            }
            if (what == "ads.userCloses") {
                EXPECT_EQ(s.viewerClosesAfterFrames, -1);
            }
        }
    }
}

TEST_F(RunnerTest, NetworkTakesEachReachability) {
    const std::vector<std::pair<const char*, engine::Reachability>> cases = {
        {"carrier", engine::Reachability::ViaCarrierDataNetwork},
        {"local", engine::Reachability::ViaLocalAreaNetwork},
        {"none", engine::Reachability::NotReachable},
        {"system", engine::Network::FromSystem()},
    };
    for (const auto& [name, reach] : cases) {
        SCOPED_TRACE(name);
        ScriptRunner runner;
        ASSERT_TRUE(runner.Load(Script(R"({"do": "set", "what": "network", "value": "none"},
            {"do": "set", "what": "network", "value": ")" +
                                       std::string(name) + "\"}")))
            << runner.Error();
        ASSERT_TRUE(runner.RunAll()) << runner.Error();
        EXPECT_EQ(runner.Session()->world().network().Reach(), reach);
    }
}

// ---- the state line ----

TEST_F(RunnerTest, AStateLineHasItsMembersInOrder) {
    const auto lines = Run(Script(kStart + R"({"do": "dump", "pictures": true, "texts": true})"));
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = lines[0].begin(); it != lines[0].end(); ++it)
        keys.push_back(it.key());
    // nlohmann::json sorts keys; the order in the text is checked on the raw line below.
    const std::vector<std::string> expected = {
        "frame",         "time",       "board",  "score",  "steps",         "skills",
        "equipMaxLevel", "isGameOver", "isStop", "isFill", "isUsingSkills", "skillIndex",
        "timeScale",     "panels",     "log",    "events", "camera",        "audio",
        "cursor",        "pictures",   "texts"};
    EXPECT_EQ(keys.size(), expected.size());
    const std::string raw =
        RunScript(Script(kStart + R"({"do": "dump", "pictures": true, "texts": true})"))
            .lines.at(0);
    size_t at = 0;
    for (const auto& k : expected) {
        const size_t found = raw.find("\"" + k + "\":", at);
        ASSERT_NE(found, std::string::npos) << k << " missing or out of order";
        at = found;
    }
    const Json& camera = lines[0]["camera"];
    for (const char* k : {"orthographicSize", "position", "match", "rootPosition"})
        EXPECT_TRUE(camera.contains(k)) << k;
    // The background music loops from the start; the other channels have played nothing.
    EXPECT_EQ(lines[0]["audio"]["BGAudio"],
              (Json{{"clip", "BG"}, {"loop", true}, {"playing", true}, {"muted", false}}));
    EXPECT_EQ(lines[0]["audio"]["TipAudio"]["playing"], false);
    EXPECT_EQ(lines[0]["skills"].size(), 3u);
}

TEST_F(RunnerTest, LogAndEventsCoverWhatHappenedSinceThePreviousLine) {
    ScriptRunner runner;
    ASSERT_TRUE(runner.Load(Script(kStart + R"({"do": "dump"},
        {"do": "board", "rows": )" +
                                   kOneGroup + R"(}, {"do": "frames", "n": 1},
        {"do": "dump"}, {"do": "tap", "cell": [0, 5]}, {"do": "settle"}, {"do": "dump"},
        {"do": "dump"})")))
        << runner.Error();
    ASSERT_TRUE(runner.RunAll()) << runner.Error();
    ASSERT_EQ(runner.Lines().size(), 4u);
    const Json first = Json::parse(runner.Lines()[0]);
    const Json tap = Json::parse(runner.Lines()[2]);
    const Json idle = Json::parse(runner.Lines()[3]);
    // The first line has the start-up; the save paths show the data folder as <data>.
    bool sawData = false;
    for (const auto& line : first["log"])
        sawData |= line.get<std::string>().find("<data>/PlayerListText.Json") != std::string::npos;
    EXPECT_TRUE(sawData);
    for (const auto& l : runner.Lines())
        EXPECT_EQ(l.find(runner.DataDir()), std::string::npos);
    // The tap: one step announced, two tiles flying off, the score counted up to 20.
    std::vector<Json> steps, scores;
    int flying = 0;
    for (const auto& e : tap["events"]) {
        if (e["name"] == "eventSetStepNumberText") steps.push_back(e["args"]);
        if (e["name"] == "eventSetCurrentScoreText") scores.push_back(e["args"]);
        if (e["name"] == "eventInStantiateEquip") {
            ++flying;
            EXPECT_EQ(e["args"][0], "Brown");
            EXPECT_EQ(e["args"][2].size(), 3u);
        }
    }
    EXPECT_EQ(steps, (std::vector<Json>{Json{1}}));
    EXPECT_EQ(scores, (std::vector<Json>{Json{10}, Json{20}}));
    EXPECT_EQ(flying, 2);
    EXPECT_FALSE(tap["log"].empty());
    // Nothing happened between the last two lines.
    EXPECT_TRUE(idle["log"].empty());
    EXPECT_TRUE(idle["events"].empty());
}

TEST_F(RunnerTest, TextsListTheShownLabelsWithTheirPaths) {
    ScriptRunner runner;
    ASSERT_TRUE(runner.Load(Script(R"({"do": "dump", "texts": true})"))) << runner.Error();
    engine::World& w = runner.Session()->world();
    auto& root = w.CreateObject("Labels");
    w.CreateObject("Score", &w.CreateObject("Top", &root)).Add<engine::Text>().text = "分数 10";
    auto& hidden = w.CreateObject("Hidden", &root);
    hidden.Add<engine::Text>().text = "unseen";
    hidden.SetActive(false);
    ASSERT_TRUE(runner.RunAll()) << runner.Error();
    const Json line = Json::parse(runner.Lines().at(0));
    bool found = false;
    for (const auto& t : line["texts"]) {
        EXPECT_NE(t["text"], "unseen");
        if (t["path"] == "Labels/Top/Score") found = t["text"] == "分数 10";
    }
    EXPECT_TRUE(found) << line["texts"];
}

TEST_F(RunnerTest, PauseExampleLosesTheTouchAndStopsTheCascade) {
    const auto lines = Run(Example("pause.json"));
    ASSERT_EQ(lines.size(), 3u);
    // Paused: the tap is lost and game time stands.
    EXPECT_EQ(lines[0]["steps"], 0);
    EXPECT_EQ(lines[0]["isStop"], true);
    EXPECT_EQ(lines[0]["timeScale"], 0.0);
    // Time scale 0 in the middle of a move: the tiles have gone, the refill waits.
    EXPECT_EQ(lines[1]["steps"], 1);
    EXPECT_NE(lines[1]["board"][5].get<std::string>().find('.'), std::string::npos);
    EXPECT_NEAR(lines[1]["time"].get<double>(),
                lines[0]["time"].get<double>() + 3 / 60.0 + 1 / 60.0, 1e-4);
    // Time flows again: the cascade completes.
    EXPECT_EQ(lines[2]["isFill"], false);
    for (const auto& row : lines[2]["board"])
        EXPECT_EQ(row.get<std::string>().find('.'), std::string::npos);
}

TEST_F(RunnerTest, SkillColourExampleGoesThroughTheSkillBarAndTheTipPanel) {
    const auto lines = Run(Example("skill_colour.json"));
    ASSERT_EQ(lines.size(), 4u);
    // The colour button: skill mode, the tip panel with the guidance text.
    EXPECT_EQ(lines[0]["isUsingSkills"], true);
    EXPECT_EQ(lines[0]["skillIndex"], 2);
    EXPECT_EQ(lines[0]["panels"]["PanelTip"], true);
    bool guidance = false;
    for (const auto& t : lines[0]["texts"])
        guidance |= t["path"] == "Canvas/PanelTip/TextTipMenu/TipText" &&
                    t["text"] == "1、请先选择一个需要变色的方块\n2、再选择一个变色的对象";
    EXPECT_TRUE(guidance) << lines[0]["texts"];
    // The white tile is refused without a line; the brown one is chosen and shows it.
    EXPECT_EQ(lines[1]["log"], (Json{"原始赋值"}));
    EXPECT_EQ(lines[1]["pictures"][0][0]["clip"], "SoilChoose");
    // The green neighbour is the colour source: the confirmation asks.
    ASSERT_EQ(lines[2]["events"].size(), 1u);
    EXPECT_EQ(lines[2]["events"][0]["name"], "eventSetTipPanelData");
    EXPECT_EQ(lines[2]["events"][0]["args"], (Json{"你确定要改变该对象的颜色？", "2"}));
    EXPECT_EQ(lines[2]["panels"]["ButtonTipMenu"], true);
    // Yes: the brown tile turns green, one colour use is spent and the panel closes.
    EXPECT_EQ(lines[3]["board"][0], "l1 l1 d1 y1");
    EXPECT_EQ(lines[3]["skills"], (Json{2, 1, 2}));
    EXPECT_EQ(lines[3]["isUsingSkills"], false);
    EXPECT_EQ(lines[3]["skillIndex"], 0);
    EXPECT_EQ(lines[3]["panels"]["PanelTip"], false);
    bool spent = false;
    for (const auto& l : lines[3]["log"])
        spent |= l == "交换颜色技能";
    EXPECT_TRUE(spent) << lines[3]["log"];
}

// ---- faulty scripts ----

struct ErrorCase {
    std::string script;
    std::string error;  // the whole line
    size_t linesBefore = 0;
};

TEST_F(RunnerTest, FaultsStopTheScriptWithOneLineNamingTheStep) {
    const std::string settle = R"({"do": "settle"}, )";
    const std::vector<ErrorCase> cases = {
        {"{", "script: not JSON"},
        {"[]", R"(script: must be a JSON object {"seed"?, "settings"?, "steps"})"},
        {R"({"step": []})",
         R"(script: unknown member "step"; a script has "seed", "settings" and "steps")"},
        {R"({"seed": -1, "steps": []})",
         R"(script: "seed" must be a non-negative integer, not -1)"},
        {R"({"settings": {"board": {"rows": "six"}}, "steps": []})",
         R"(script: "settings": board.rows must be an integer from 2 to 6, not "six")"},
        // The settings take only what plays, as Settings/Scene.json does.
        {R"({"settings": {"board": {"columns": 4294967301}}, "steps": []})",
         R"(script: "settings": board.columns must be an integer from 2 to 5, not 4294967301)"},
        {R"({"settings": {"board": {"columns": 512, "rows": 512}}, "steps": []})",
         R"(script: "settings": board.columns must be an integer from 2 to 5, not 512)"},
        {R"({"settings": {"board": {"fillTime": 1e9}}, "steps": []})",
         R"(script: "settings": board.fillTime must be a number from 0.001 to 0.5, not )"
         R"(1000000000.0)"},
        {R"({"settings": {"cameraSize": 0}, "steps": []})",
         R"(script: "settings": cameraSize must be a number from 1 to 20, not 0)"},
        {R"({"settings": {"board": {"colums": 4}}, "steps": []})",
         R"(script: "settings": board.colums is not a scene setting)"},
        {R"({"settings": [], "steps": []})", R"(script: "settings" must be a JSON object, not [])"},
        {R"({"seed": 18446744073709551616, "steps": []})",
         R"(script: "seed" must be a non-negative integer, not 1.8446744073709552e+19)"},
        {Script(R"({"do": "dump"}, {"do": "jump"})"),
         R"(steps[1] ("jump"): unknown step; the steps are frames, seconds, settle, tap, touch, )"
         R"(click, press, key, board, set, dump and restart)"},
        {Script(R"({"do": "restart", "how": "crash"})"),
         R"(steps[0] ("restart"): "how" must be "quit", "background" or "kill", not "crash")"},
        {Script(R"({"do": "set", "what": "date", "value": "2025-02-30"})"),
         R"(steps[0] ("set"): date must be a day "YYYY-MM-DD", not "2025-02-30")"},
        {Script(R"({"n": 3})"), R"(steps[0] (""): a step needs "do" with a text)"},
        {Script(R"({"do": "dump", "pictues": true})"),
         R"(steps[0] ("dump"): unknown member "pictues")"},
        {Script(R"({"do": "frames"})"), R"(steps[0] ("frames"): needs "n")"},
        {Script(R"({"do": "frames", "n": -2})"),
         R"(steps[0] ("frames"): "n" must be 0 to 1e+07, not -2)"},
        {Script(R"({"do": "frames", "n": 1.5})"),
         R"(steps[0] ("frames"): "n" must be an integer, not 1.5)"},
        {Script(R"({"do": "seconds", "s": "1"})"),
         R"(steps[0] ("seconds"): "s" must be a number, not "1")"},
        // Numbers that do not fit what they count.
        {Script(R"({"do": "frames", "n": 4294967301})"),
         R"(steps[0] ("frames"): "n" must be 0 to 1e+07, not 4294967301)"},
        {Script(R"({"do": "frames", "n": 18446744073709551615})"),
         R"(steps[0] ("frames"): "n" must be 0 to 1e+07, not 18446744073709551615)"},
        {Script(R"({"do": "seconds", "s": 1e308})"),
         R"(steps[0] ("seconds"): "s" must be 0 to 166667, not 1e+308)"},
        {Script(R"({"do": "seconds", "s": -0.5})"),
         R"(steps[0] ("seconds"): "s" must be 0 to 166667, not -0.5)"},
        {Script(R"({"do": "settle", "max_s": -1})"),
         R"(steps[0] ("settle"): "max_s" must be 0 to 166667, not -1)"},
        {Script(R"({"do": "tap", "cell": [4294967301, 0]})"),
         R"(steps[0] ("tap"): "cell" [4294967301,0] is far outside any board)"},
        {Script(R"({"do": "tap", "cell": [0, -9223372036854775808]})"),
         R"(steps[0] ("tap"): "cell" [0,-9223372036854775808] is far outside any board)"},
        {Script(R"({"do": "touch", "at": [1e308, 1e308]})"),
         R"(steps[0] ("touch"): "at" [1e+308,1e+308] is far outside any screen)"},
        {Script(R"({"do": "touch", "at": [10, -3.5e38]})"),
         R"(steps[0] ("touch"): "at" [10,-3.5e+38] is far outside any screen)"},
        {Script(R"({"do": "touch", "at": [10, "5"]})"),
         R"(steps[0] ("touch"): "at" must be [px, py] with numbers, not [10,"5"])"},
        {Script(R"({"do": "set", "what": "playerInfo.hammerNumber", "value": 4294967301})"),
         R"(steps[0] ("set"): playerInfo.hammerNumber takes 0 to 999, not 4294967301)"},
        {Script(R"({"do": "set", "what": "timeScale", "value": 1e308})"),
         R"(steps[0] ("set"): timeScale takes 0 to 100, not 1e+308)"},
        // Keys are named as the window reports them.
        {Script(R"({"do": "key", "key": "Banana"})"),
         R"(steps[0] ("key"): no keyboard has the key "Banana"; keys are named as the window )"
         R"(reports them: one character, letters in upper case ("G"), or a name such as )"
         R"("Escape", "Left Shift", "F5")"},
        {Script(R"({"do": "key", "key": "F25"})"),
         R"(steps[0] ("key"): no keyboard has the key "F25"; keys are named as the window )"
         R"(reports them: one character, letters in upper case ("G"), or a name such as )"
         R"("Escape", "Left Shift", "F5")"},
        {Script(R"({"do": "key", "key": " "})"),
         R"(steps[0] ("key"): no keyboard has the key " "; keys are named as the window )"
         R"(reports them: one character, letters in upper case ("G"), or a name such as )"
         R"("Escape", "Left Shift", "F5")"},
        {Script(R"({"do": "key", "key": "\u0007"})"),
         R"(steps[0] ("key"): no keyboard has the key "\u0007"; keys are named as the window )"
         R"(reports them: one character, letters in upper case ("G"), or a name such as )"
         R"("Escape", "Left Shift", "F5")"},
        {Script(R"({"do": "key", "key": "g"})"),
         R"(steps[0] ("key"): the key "g" goes down as "G": letter keys are named in upper case)"},
        {Script(R"({"do": "key", "key": ""})"),
         R"(steps[0] ("key"): "key" must be a non-empty text, not "")"},
        {Script(R"({"do": "tap", "cell": [1]})"),
         R"(steps[0] ("tap"): "cell" must be [x, y] with integers, not [1])"},
        {Script(R"({"do": "press", "path": ""})"),
         R"(steps[0] ("press"): "path" must be a non-empty text, not "")"},
        {Script(R"({"do": "dump", "texts": 1})"),
         R"(steps[0] ("dump"): "texts" must be true or false, not 1)"},
        {Script(R"({"do": "set", "what": "playerInfo.goldNumber", "value": 1})"),
         R"(steps[0] ("set"): unknown field "playerInfo.goldNumber"; the fields are )"
         R"(playerInfo.hammerNumber, playerInfo.colorNumber, playerInfo.moveNumber, )"
         R"(playerInfo.stepNumber, playerInfo.scoreNumber, playerInfo.equipMaxLevel, )"
         R"(EliminateManager.isUsingSkills, EliminateManager.skillIndex, GameController.isStop, )"
         R"(GameController.isGameOver, DebugManager.isOpenDebug, timeScale, date, network, )"
         R"(ads.fill, )"
         R"(ads.delayFrames, ads.failToShow, ads.userCloses)"},
        {Script(R"({"do": "set", "what": "playerInfo.hammerNumber", "value": -1})"),
         R"(steps[0] ("set"): playerInfo.hammerNumber takes 0 to 999, not -1)"},
        {Script(R"({"do": "set", "what": "GameController.isStop", "value": 1})"),
         R"(steps[0] ("set"): GameController.isStop takes true or false, not 1)"},
        {Script(R"({"do": "set", "what": "network", "value": "wifi"})"),
         R"(steps[0] ("set"): network must be "none", "carrier", "local" or "system", not "wifi")"},
        {Script(R"({"do": "set", "what": "ads.delayFrames", "value": 0})"),
         R"(steps[0] ("set"): ads.delayFrames takes 1 to 100000, not 0)"},
        {Script(R"({"do": "set", "what": "timeScale"})"), R"(steps[0] ("set"): needs "value")"},
        // Faults found while running: the lines before them stay.
        {Script(settle + R"({"do": "dump"}, {"do": "tap", "cell": [5, 0]}, {"do": "dump"})"),
         R"(steps[2] ("tap"): cell [5, 0] is outside the 5 x 6 board)", 1},
        {Script(R"({"do": "tap", "cell": [0, -1]})"),
         R"(steps[0] ("tap"): cell [0, -1] is outside the 5 x 6 board)"},
        {Script(R"({"do": "touch", "at": [1080.5, 10]})"),
         R"(steps[0] ("touch"): point [1080.5,10.0] is outside the 1080x1920 screen)"},
        {Script(R"({"do": "press", "path": "Canvas/NoSuchPanel/Button"})"),
         R"(steps[0] ("press"): no object at path "Canvas/NoSuchPanel/Button")"},
        {Script(R"({"do": "press", "path": "Main Camera"})"),
         R"(steps[0] ("press"): the object at "Main Camera" has no button or toggle)"},
        {Script(R"({"do": "board", "rows": ["b1 b1"]})"),
         R"(steps[0] ("board"): the board has 6 rows, the layout 1)"},
        {Script(settle + R"({"do": "board", "rows": ["b1 l1 d1 y1 b1", "b1 l1 d1 y1 b1",
            "b1 l1 d1 y1 b1", "b1 l1 d1 y1 b1", "b1 l1 d1 y1 b1", "b1 l1 x2 y1 b21"]})"),
         R"(steps[1] ("board"): cell "x2" in row 5 is not a colour letter and a level 1 to 20)"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = RunScript(c.script);
        EXPECT_EQ(r.status, ScriptRunner::kScriptError);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.lines.size(), c.linesBefore) << "no step runs after a fault";
    }
}

TEST_F(RunnerTest, KeysOfEveryKindOfKeyboardAreTaken) {
    for (const char* key :
         {"G", "Z", "0", "-", "/", "Escape", "Return", "Space", "Left Shift", "Right GUI", "F1",
          "F24", "Keypad Enter", "Keypad 0", "Ä", "ä", "ж", "中", "😀"}) {
        SCOPED_TRACE(key);
        const RunResult r = RunScript(Script(Json{{"do", "key"}, {"key", key}}.dump()));
        EXPECT_EQ(r.status, 0) << r.error;
    }
}

TEST_F(RunnerTest, FaultsOfTheScenesSettingsFileAreInTheFirstLineAndTheGamePlaysOn) {
    // A copy of the shipped data whose settings ask for an absurd board.
    testdata::TempDir assets;
    std::filesystem::copy(FF_ASSETS_DIR, assets.Path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::ofstream(assets.Path() + "/Settings/Scene.json", std::ios::binary)
        << R"({"board": {"columns": 1000, "rows": 5, "fillTime": 0}})";
    RunnerOptions o;
    o.assetsDir = assets.Path();
    const auto lines = Run(Script(R"({"do": "dump"}, )" + kStart + R"({"do": "dump"})"), o);
    ASSERT_EQ(lines.size(), 2u);
    const Json& log = lines[0]["log"];
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0],
              "Settings/Scene.json: board.columns must be an integer from 2 to 5, not "
              "1000; the default 5 is used");
    EXPECT_EQ(log[1],
              "Settings/Scene.json: board.fillTime must be a number from 0.001 to 0.5, "
              "not 0; the default 0.1 is used");
    // The good value of the file is in force, the bad ones keep their defaults.
    auto columns = [](const Json& row) {
        const std::string r = row.get<std::string>();
        return std::count(r.begin(), r.end(), ' ') + 1;
    };
    ASSERT_EQ(lines[1]["board"].size(), 5u);
    EXPECT_EQ(columns(lines[1]["board"][0]), 5);
    // A script may still set what it needs; only its own faults stop it.
    const auto set =
        Run(Script(kStart + R"({"do": "dump"})", R"("settings": {"board": {"columns": 3}})"), o);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0]["board"].size(), 5u);
    EXPECT_EQ(columns(set[0]["board"][0]), 3);
}

struct CommandLineNumber {
    std::string text;
    bool ok;
    unsigned long long value;
};

TEST(RunnerCommandLine, NumbersAreDigitsThatFit) {
    const std::vector<CommandLineNumber> cases = {
        {"0", true, 0},
        {"42", true, 42},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},  // one more does not wrap to 0
        {"99999999999999999999999", false, 0},
        {"-1", false, 0},
        {" -5", false, 0},  // a space does not hide a sign
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"5x", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        unsigned long long n = 7;
        EXPECT_EQ(ParseRunnerCount(c.text, n), c.ok);
        if (c.ok) {
            EXPECT_EQ(n, c.value);
        }
    }
}

struct CommandLineScreen {
    std::string text;
    bool ok;
    int w, h;
};

TEST(RunnerCommandLine, ScreenSizesAreTwoSidesOfOneTo16384Pixels) {
    const std::vector<CommandLineScreen> cases = {
        {"1080x1920", true, 1080, 1920},
        {"1x1", true, 1, 1},
        {"16384x16384", true, 16384, 16384},
        {"16385x100", false, 0, 0},
        {"0x100", false, 0, 0},
        {"100x-5", false, 0, 0},
        {"4294967297x1920", false, 0, 0},  // does not wrap to 1
        {"99999999999999999999x5", false, 0, 0},
        {"1080x1920x3", false, 0, 0},
        {"1080 x 1920", false, 0, 0},
        {"+1080x1920", false, 0, 0},
        {"1080x", false, 0, 0},
        {"x1920", false, 0, 0},
        {"1080.5x1920", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int w = 3, h = 4;
        EXPECT_EQ(ParseRunnerScreen(c.text, w, h), c.ok);
        EXPECT_EQ(w, c.ok ? c.w : 3);
        EXPECT_EQ(h, c.ok ? c.h : 4);
    }
}

TEST_F(RunnerTest, AStepByStepRunStopsAtTheFault) {
    ScriptRunner runner;
    ASSERT_TRUE(runner.Load(Script(R"({"do": "dump"}, {"do": "press", "path": "Nowhere"},
        {"do": "dump"})")));
    EXPECT_EQ(runner.StepCount(), 3u);
    EXPECT_TRUE(runner.Step());
    EXPECT_EQ(runner.Lines().size(), 1u);
    EXPECT_FALSE(runner.Step());
    EXPECT_EQ(runner.Status(), ScriptRunner::kScriptError);
    EXPECT_EQ(runner.Error(), R"(steps[1] ("press"): no object at path "Nowhere")");
    EXPECT_FALSE(runner.Step());
    EXPECT_EQ(runner.Lines().size(), 1u);
    EXPECT_FALSE(runner.Done());
}

TEST_F(RunnerTest, OneRunnerHoldsTheGameAtATime) {
    // The game's managers are one per process: a second game would share them.
    auto first = std::make_unique<ScriptRunner>();
    ASSERT_TRUE(first->Load(Script(R"({"do": "dump"})")));
    ScriptRunner second;
    EXPECT_FALSE(second.Load(Script(R"({"do": "dump"})")));
    EXPECT_EQ(second.Error(), "script: another runner holds this process's game; one at a time");
    first.reset();
    ScriptRunner third;
    EXPECT_TRUE(third.Load(Script(R"({"do": "dump"})"))) << third.Error();
}

TEST_F(RunnerTest, HelpListsEveryStepAndField) {
    const std::string& help = RunnerHelp();
    for (const char* step : {"frames", "seconds", "settle", "tap", "touch", "click", "press", "key",
                             "board", "set", "dump"})
        EXPECT_NE(help.find(std::string("\"do\": \"") + step + "\""), std::string::npos) << step;
    for (const auto& f : RunnerSetFields())
        EXPECT_NE(help.find("  " + f.name + "\n"), std::string::npos) << f.name;
}

// ---- the event observer the runner listens through ----

TEST(EventObserverTest, SeesEveryRaiseWithItsArgumentsAsJson) {
    const testsupport::QuietLog quiet;
    engine::World world;
    EventManager* hub = EventManager::Instance();
    std::vector<std::pair<std::string, std::string>> seen;
    EventObserver::hook = [&](std::string_view name, const std::string& args) {
        seen.emplace_back(std::string(name), args);
    };
    auto& label = world.CreateObject("Label");
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "1";
    // No listener is needed for a raise to be seen.
    hub->OnTriggerEventInStantiateEquip(ColorType::Green_Light, EquipType::Ten, {1.5f, -0.1f, 0});
    hub->OnTriggerEventSetLevelTextData(engine::LinkTo(&label), 7);
    hub->OnTriggerEventClearLevelText({});
    hub->onTriggerEventSetTipPanelData("你确定？\n\"是\"", sprite);
    hub->OnTriggerEventSetSkillNumberData("1", "2", "3");
    EventObserver::hook = nullptr;
    hub->OnTriggerEventSetCurrentScoreMenu(5);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"eventInStantiateEquip", R"(["Green_Light","Ten",[1.5,-0.1,0]])"},
        {"eventSetLevelTextData", R"(["Label",7])"},
        {"eventClearLevelText", "[null]"},
        {"eventSetTipPanelData", R"(["你确定？\n\"是\"","1"])"},
        {"eventSetSkillNumberData", R"(["1","2","3"])"},
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
