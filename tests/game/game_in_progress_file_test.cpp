// GameInProgress.json as the next start finds it: a file that is no game in progress of today's
// board is set aside whole and logged once, a kept game reads back as it was and is offered, an
// unreadable file is never written over, and a new game, a restart or a game over removes it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/board/game_controller.h"
#include "game/board/game_in_progress.h"
#include "game/core/counts.h"
#include "game/core/vocabulary.h"
#include "game/player/player_info.h"
#include "game/ui/ui_mangger.h"
#include "quiet_log.h"
#include "session_fixture.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testdata::TempDir;

constexpr const char* kContinue = "Canvas/PanelStart/ContinueButton";
constexpr const char* kStart = "Canvas/PanelStart/StartButton";
constexpr const char* kPause = "Canvas/PanelMain/HUD/PauseButton";
constexpr const char* kRestart = "Canvas/PanelPush/RestartButton";
constexpr const char* kRestartYes = "Canvas/PanelPush/RestartConfirm/YesButton";
constexpr const char* kNewGameYes = "Canvas/PanelStart/NewGameConfirm/YesButton";

using testsession::CloseGuidance;
using testsession::Keeper;
using testsession::On;
using testsession::Press;
using testsession::Shown;

std::optional<std::string> Bytes(const std::string& path) {
    if (!fs::exists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> LinesWith(const engine::LogCapture& log, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& line : log.Lines())
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

// Every log line while it lives, kept off the terminal.
struct QuietLog {
    testsupport::QuietLog quiet;
    engine::LogCapture lines;
};

/// The file a player's game of today's board leaves after a few settled moves.
const std::string& KeptText() {
    static const std::string text = [] {
        QuietLog quiet;
        TempDir dir;
        GameSession s(On(dir.Path(), 5));
        if (!Press(s, kStart) || !autoplay::Settle(s)) return std::string();
        for (int i = 0; i < 4; ++i) {
            CloseGuidance(s);
            if (autoplay::PlayMove(s) == autoplay::Played::Nothing) return std::string();
        }
        Keeper().Flush();
        return Bytes(dir.File(kept::kFileName)).value_or("");
    }();
    return text;
}

KeptGame KeptGameOf(const std::string& text) {
    KeptGame g;
    std::string reason;
    EXPECT_TRUE(kept::Parse(text, g, reason)) << reason << "\n" << text;
    return g;
}

// ---- files that are no game in progress ----

std::string Edit(const std::function<void(Json&)>& change) {
    Json j = Json::parse(KeptText());
    change(j);
    return j.dump();
}

struct BrokenCase {
    const char* name;
    std::function<std::string()> bytes;
    const char* why;  // in the log line: the reason it cannot be continued
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, IsSetAsideWholeWithOneLogLineAndNotOffered) {
    ASSERT_FALSE(KeptText().empty()) << "no game was kept to start from";
    const BrokenCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File(kept::kFileName);
    const std::string bytes = c.bytes();
    WriteRaw(path, bytes);
    QuietLog log;
    GameSession s(On(dir.Path()));
    EXPECT_FALSE(Shown(s, kContinue));
    EXPECT_FALSE(GameController::Instance()->HasGameToContinue());
    EXPECT_FALSE(fs::exists(path)) << "left in place";
    EXPECT_EQ(Bytes(path + ".broken"), bytes) << "not set aside whole";
    EXPECT_FALSE(fs::exists(path + ".broken1"));
    const std::vector<std::string> lines = LinesWith(log.lines, path);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept as " + path + ".broken"), std::string::npos) << lines[0];

    // The run keeps its own games again, and the file set aside stays as it was.
    ASSERT_TRUE(Press(s, kStart));
    ASSERT_TRUE(autoplay::Settle(s));
    CloseGuidance(s);
    ASSERT_NE(autoplay::PlayMove(s), autoplay::Played::Nothing);
    Keeper().Flush();
    const std::optional<std::string> now = Bytes(path);
    const std::optional<KeptGame> onBoard = kept::Capture();
    ASSERT_TRUE(now) << "the game played after it is not kept";
    ASSERT_TRUE(onBoard);
    EXPECT_TRUE(KeptGameOf(*now) == *onBoard);
    EXPECT_EQ(Bytes(path + ".broken"), bytes);
}

constexpr int32_t kPastTheLastLevel = counts::kMaxLevelIndex + 1;

INSTANTIATE_TEST_SUITE_P(
    NoGameOfOurs, BrokenFile,
    ::testing::Values(
        BrokenCase{"Empty", [] { return std::string(); }, "not JSON"},
        BrokenCase{"CutShort", [] { return KeptText().substr(0, KeptText().size() / 2); },
                   "not JSON"},
        BrokenCase{"AnArray", [] { return "[" + KeptText() + "]"; }, "not a JSON object"},
        BrokenCase{"ASaveDocument",
                   [] { return std::string(R"({"data":[{"equipMaxLevel":10}]})"); },
                   "no member version"},
        BrokenCase{"NoBoard", [] { return Edit([](Json& j) { j.erase("board"); }); },
                   "member board"},
        BrokenCase{"ARowShort", [] { return Edit([](Json& j) { j["board"][0].erase(0); }); },
                   "row 0 of the board"},
        BrokenCase{"SkillsNotAList",
                   [] { return Edit([](Json& j) {
                            j["skills"] = Json{{"hammer", 1}};
                        }); },
                   "member skills"},
        BrokenCase{"AnotherVersion", [] { return Edit([](Json& j) { j["version"] = 2; }); },
                   "version 2, not 1"},
        BrokenCase{"AWiderBoard",
                   [] {
                       return Edit([](Json& j) {
                           j["columns"] = j["columns"].get<int>() + 1;
                           for (Json& row : j["board"])
                               row.push_back(row.back());
                       });
                   },
                   "the board today"},
        BrokenCase{"AShorterBoard",
                   [] {
                       return Edit([](Json& j) {
                           j["rows"] = j["rows"].get<int>() - 1;
                           j["board"].erase(j["board"].size() - 1);
                       });
                   },
                   "the board today"},
        BrokenCase{"AWhiteTileOfTheNormalKind",
                   [] {
                       return Edit([](Json& j) {
                           j["board"][2][3]["color"] = ToInt(ColorType::White);
                           j["board"][2][3]["type"] = ToInt(SoilType::NORMAL);
                       });
                   },
                   "cell [3, 2]: a tile of colour"},
        BrokenCase{"ABrownTileOfTheGoldKind",
                   [] {
                       return Edit([](Json& j) {
                           j["board"][0][0]["color"] = ToInt(ColorType::Brown);
                           j["board"][0][0]["type"] = ToInt(SoilType::GOLD);
                       });
                   },
                   "cannot be of kind"},
        BrokenCase{"ANegativeScore", [] { return Edit([](Json& j) { j["score"] = -1; }); },
                   "member score"},
        BrokenCase{"AScorePastInt32",
                   [] { return Edit([](Json& j) { j["score"] = 2147483648LL; }); }, "member score"},
        BrokenCase{"AScoreAsText", [] { return Edit([](Json& j) { j["score"] = "12"; }); },
                   "member score"},
        BrokenCase{"ALevelCapPastTheLastLevel",
                   [] { return Edit([](Json& j) { j["equipMaxLevel"] = kPastTheLastLevel; }); },
                   "member equipMaxLevel"},
        BrokenCase{"ATileLevelPastTheLastLevel",
                   [] {
                       return Edit(
                           [](Json& j) { j["board"][1][1]["equipColor"] = kPastTheLastLevel; });
                   },
                   "member equipColor"},
        BrokenCase{"SkillUsesPastTheCap",
                   [] { return Edit([](Json& j) { j["skills"][2] = counts::kMaxSkillUses + 1; }); },
                   "member move"},
        // A whole game, but padded far past what a board needs: it is not even read.
        BrokenCase{"OverTheSizeLimit",
                   [] { return KeptText() + std::string(kept::kMaxBytes, ' '); },
                   "far larger than a game can be"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- states no game can reach ----

// The saves the cases start from: a level cap of 15 and 3/2/2 skill uses, with the task records
// of the shipped table, the ones at `settled` (positions from 0) achieved and settled.
void WriteSaves(const std::string& dir, int32_t cap, const std::vector<size_t>& settled) {
    WriteRaw(dir + "/PlayerListText.Json",
             "\xEF\xBB\xBF{\"data\":[{\"equipMaxLevel\":" + std::to_string(cap) +
                 ",\"hammerNumber\":3,\"colorNumber\":2,\"moveNumber\":2}]}");
    Json tasks = Json::array();
    for (size_t i = 0; i < 40; ++i) {
        const bool done = std::find(settled.begin(), settled.end(), i) != settled.end();
        tasks.push_back(
            {{"tanskID", 1001 + static_cast<int>(i)}, {"isAchieveTansk", done}, {"isOK", done}});
    }
    WriteRaw(dir + "/TaskListText.Json", "\xEF\xBB\xBF" + Json{{"data", tasks}}.dump());
}

struct StateCase {
    const char* name;
    std::function<void(Json&)> change;  // on the played game, its level cap raised to 15
    const char* why;                    // refused: in the log line; accepted: nullptr
    int32_t storedCap = 15;
    std::vector<size_t> settled = {};
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

Json& Cell(Json& j, int x, int y) {
    return j["board"][static_cast<size_t>(y)][static_cast<size_t>(x)];
}

void SetTile(Json& j, int x, int y, ColorType colour, SoilType kind, int32_t level) {
    Cell(j, x, y)["color"] = ToInt(colour);
    Cell(j, x, y)["type"] = ToInt(kind);
    Cell(j, x, y)["equipColor"] = level;
}

// A game that has made `whites` white tiles in as many steps at least.
void MadeWhite(Json& j, int32_t whites) {
    j["whiteSoilNumber"] = whites;
    j["steps"] = std::max(j["steps"].get<int32_t>(), whites);
}

std::string StateText(const StateCase& c) {
    return Edit([&](Json& j) {
        j["equipMaxLevel"] = 15;
        c.change(j);
    });
}

class KeptState : public ::testing::TestWithParam<StateCase> {};

TEST_P(KeptState, IsContinuedOnlyWhenTheRulesAndTheSavesAllowIt) {
    ASSERT_FALSE(KeptText().empty()) << "no game was kept to start from";
    const StateCase& c = GetParam();
    TempDir dir;
    WriteSaves(dir.Path(), c.storedCap, c.settled);
    const std::string path = dir.File(kept::kFileName);
    const std::string bytes = StateText(c);
    WriteRaw(path, bytes);
    QuietLog log;
    GameSession s(On(dir.Path()));
    const std::vector<std::string> lines = LinesWith(log.lines, path);
    if (!c.why) {
        EXPECT_TRUE(Shown(s, kContinue));
        EXPECT_EQ(lines, std::vector<std::string>{});
        EXPECT_EQ(Bytes(path), bytes);
        EXPECT_FALSE(fs::exists(path + ".broken"));
        const std::optional<KeptGame>& found = Keeper().Found();
        ASSERT_TRUE(found);
        EXPECT_TRUE(*found == KeptGameOf(bytes));
        return;
    }
    EXPECT_FALSE(Shown(s, kContinue));
    EXPECT_FALSE(GameController::Instance()->HasGameToContinue());
    EXPECT_FALSE(fs::exists(path)) << "left in place";
    EXPECT_EQ(Bytes(path + ".broken"), bytes) << "not set aside whole";
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept as " + path + ".broken"), std::string::npos) << lines[0];
}

using ST = SoilType;
using CT = ColorType;

INSTANTIATE_TEST_SUITE_P(
    Impossible, KeptState,
    ::testing::Values(
        StateCase{"ATileAtLevelTwenty",
                  [](Json& j) { SetTile(j, 0, 0, CT::Brown, ST::NORMAL, 19); },
                  "cell [0, 0]: a tile of kind NORMAL cannot be at level index 19 (only 0 to 8)"},
        StateCase{"ATileAtLevelTwentyOne",
                  [](Json& j) { SetTile(j, 0, 0, CT::Brown, ST::NORMAL, 20); },
                  "member equipColor"},
        StateCase{"ANormalTileAtLevelTen",
                  [](Json& j) { SetTile(j, 1, 2, CT::Yellow, ST::NORMAL, 9); },
                  "cell [1, 2]: a tile of kind NORMAL cannot be at level index 9"},
        StateCase{"AWhiteTileAtLevelOne",
                  [](Json& j) {
                      MadeWhite(j, 1);
                      SetTile(j, 2, 3, CT::White, ST::WRITE, 0);
                  },
                  "cell [2, 3]: a tile of kind WRITE cannot be at level index 0 (only 9)"},
        StateCase{"AWhiteTileAtLevelEleven",
                  [](Json& j) {
                      MadeWhite(j, 1);
                      SetTile(j, 2, 3, CT::White, ST::WRITE, 10);
                  },
                  "kind WRITE cannot be at level index 10"},
        StateCase{"AGoldTileAtLevelOne",
                  [](Json& j) {
                      MadeWhite(j, 1);
                      SetTile(j, 0, 1, CT::Gold, ST::GOLD, 0);
                  },
                  "cell [0, 1]: a tile of kind GOLD cannot be at level index 0 (only 10 to 15"},
        StateCase{"AGoldTileAtLevelTwentyUnderACapOf15",
                  [](Json& j) {
                      MadeWhite(j, 1);
                      SetTile(j, 0, 1, CT::Gold, ST::GOLD, 19);
                  },
                  "kind GOLD cannot be at level index 19 (only 10 to 15 with the level cap 15)"},
        StateCase{"AGoldTileOneAboveTheCap",
                  [](Json& j) {
                      MadeWhite(j, 1);
                      SetTile(j, 0, 1, CT::Gold, ST::GOLD, 16);
                  },
                  "kind GOLD cannot be at level index 16"},
        StateCase{"AGoldTileAboveElevenUnderALowCap",
                  [](Json& j) {
                      j["equipMaxLevel"] = 5;
                      MadeWhite(j, 1);
                      SetTile(j, 0, 1, CT::Gold, ST::GOLD, 11);
                  },
                  "(only 10 with the level cap 5)"},
        StateCase{"MoreWhiteAndGoldTilesThanWereMadeWhite",
                  [](Json& j) {
                      MadeWhite(j, 1);
                      SetTile(j, 0, 1, CT::Gold, ST::GOLD, 12);
                      SetTile(j, 3, 1, CT::White, ST::WRITE, 9);
                  },
                  "2 white and gold tiles, but only 1 made white in the game"},
        StateCase{"MoreMadeWhiteThanSteps",
                  [](Json& j) { j["whiteSoilNumber"] = j["steps"].get<int32_t>() + 1; },
                  "member whiteSoilNumber"},
        StateCase{"ALevelCapOf19OverAStoredCapOf15", [](Json& j) { j["equipMaxLevel"] = 19; },
                  "its level cap 19 is above the one the saves unlock, 15"},
        StateCase{"ALevelCapOneAboveWhatTheSettledTasksGave",
                  [](Json& j) { j["equipMaxLevel"] = 13; },
                  "its level cap 13 is above the one the saves unlock, 12",
                  11,
                  {0, 1}},
        StateCase{"SkillUses999Over322",
                  [](Json& j) {
                      j["skills"] = {999, 999, 999};
                  },
                  "its skill uses 999/999/999 are more than a game starts with, 3/2/2"},
        StateCase{"OneMoveOverTheStoredUses",
                  [](Json& j) {
                      j["skills"] = {3, 2, 3};
                  },
                  "its skill uses 3/2/3 are more than"},
        StateCase{"AScoreAtTheInt32Limit", [](Json& j) { j["score"] = 2147483647; },
                  "member score is not an integer from 0 to 100000000"},
        StateCase{"AScoreOneStepPastTheRange", [](Json& j) { j["score"] = counts::kMaxScore + 10; },
                  "member score"},
        StateCase{"StepsPastTheRange", [](Json& j) { j["steps"] = counts::kMaxSteps + 1; },
                  "member steps"}),
    [](const auto& info) { return std::string(info.param.name); });

// The edges of what the rules give: each of these a real game can hold.
INSTANTIATE_TEST_SUITE_P(
    Possible, KeptState,
    ::testing::Values(
        StateCase{"AsPlayedWithTheStoredCap", [](Json&) {}, nullptr},
        StateCase{"ANormalTileAtLevelNine",
                  [](Json& j) { SetTile(j, 0, 0, CT::Yellow, ST::NORMAL, 8); }, nullptr},
        StateCase{"AWhiteTileAtLevelTen",
                  [](Json& j) {
                      MadeWhite(j, 1);
                      SetTile(j, 2, 3, CT::White, ST::WRITE, 9);
                  },
                  nullptr},
        StateCase{"GoldTilesFromElevenToTheCap",
                  [](Json& j) {
                      MadeWhite(j, 2);
                      SetTile(j, 0, 1, CT::Gold, ST::GOLD, 10);
                      SetTile(j, 1, 1, CT::Gold, ST::GOLD, 15);
                  },
                  nullptr},
        StateCase{"AGoldTileAtElevenUnderALowCap",
                  [](Json& j) {
                      j["equipMaxLevel"] = 5;
                      MadeWhite(j, 3);
                      SetTile(j, 0, 1, CT::Gold, ST::GOLD, 10);
                  },
                  nullptr},
        // A reward settled during the game raised the stored cap for the next one.
        StateCase{"ALevelCapBelowTheStoredOne", [](Json& j) { j["equipMaxLevel"] = 10; }, nullptr},
        // Settlement sets the cap: a task settled late left the record lower than the game's.
        StateCase{"ALevelCapASettledTaskGaveAboveTheStoredOne",
                  [](Json& j) { j["equipMaxLevel"] = 12; },
                  nullptr,
                  11,
                  {0, 1}},
        StateCase{"TheStoredSkillUses",
                  [](Json& j) {
                      j["skills"] = {3, 2, 2};
                  },
                  nullptr},
        StateCase{"NoSkillUsesLeft",
                  [](Json& j) {
                      j["skills"] = {0, 0, 0};
                  },
                  nullptr},
        StateCase{"TheHighestScoreAndSteps",
                  [](Json& j) {
                      j["score"] = counts::kMaxScore;
                      j["steps"] = counts::kMaxSteps;
                      j["whiteSoilNumber"] = counts::kMaxSteps;
                  },
                  nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Saves that cannot be read this run are played with the defaults: a kept game is not judged by
// those, and stays for the run that reads the saves again.
TEST(KeptState, IsNotJudgedByTheDefaultsOfSavesThatCannotBeRead) {
    ASSERT_FALSE(KeptText().empty()) << "no game was kept to start from";
    TempDir dir;
    WriteSaves(dir.Path(), 15, {});
    const std::string path = dir.File(kept::kFileName);
    const std::string bytes = Edit([](Json& j) {
        j["equipMaxLevel"] = 15;
        j["skills"] = {3, 2, 2};
    });
    WriteRaw(path, bytes);
    const std::string player = dir.File("PlayerListText.Json");
    engine::SetReadFaultHookForTesting(
        [player](const std::string& p) { return p == player ? EIO : 0; });
    QuietLog log;
    {
        GameSession s(On(dir.Path()));
        engine::SetReadFaultHookForTesting(nullptr);
        EXPECT_TRUE(playerInfo::Instance()->SavesLocked());
        EXPECT_TRUE(Shown(s, kContinue));
        EXPECT_EQ(LinesWith(log.lines, path), std::vector<std::string>{});
    }
    EXPECT_EQ(Bytes(path), bytes);
    GameSession later(On(dir.Path()));
    EXPECT_TRUE(Shown(later, kContinue));
}

// Whole games played on one data folder, with rewards settled along the way and the game ended
// and started again every few moves: every game the file keeps is one the next start continues.
TEST(KeptState, EveryGameKeptInPlayAndAcrossRestartsIsContinued) {
    QuietLog quiet;
    TempDir dir;
    const std::string path = dir.File(kept::kFileName);
    int kept = 0, restarts = 0, games = 0;
    std::optional<GameSession> s(std::in_place, On(dir.Path(), 31));
    ASSERT_TRUE(Press(*s, kStart));
    for (int move = 0; games < 4 && move < 3000; ++move) {
        ASSERT_TRUE(autoplay::Settle(*s));
        CloseGuidance(*s);
        if (autoplay::PlayMove(*s) == autoplay::Played::Nothing || !autoplay::Settle(*s)) {
            ASSERT_TRUE(GameController::Instance()->IsGameOver()) << "the game is stuck";
            ++games;
            GameController::Instance()->ResetData();  // the game-over panel's play again
            continue;
        }
        Keeper().Flush();
        const std::optional<std::string> text = Bytes(path);
        if (!text) continue;
        ++kept;
        KeptGame game;
        std::string reason;
        ASSERT_TRUE(kept::Parse(*text, game, reason)) << reason << "\n" << *text;
        const std::optional<kept::Limits> limits = kept::StoredLimits();
        ASSERT_TRUE(limits);
        ASSERT_TRUE(kept::WithinLimits(game, *limits, reason)) << reason << "\n" << *text;
        if (move % 23 != 22) continue;
        // Quit and start again: the start offers the game, and it goes on from there.
        s.reset();
        s.emplace(On(dir.Path(), 40 + move));
        ++restarts;
        ASSERT_TRUE(Shown(*s, kContinue)) << "after move " << move << ":\n" << *text;
        EXPECT_EQ(LinesWith(quiet.lines, path + ".broken"), std::vector<std::string>{});
        ASSERT_TRUE(Press(*s, kContinue));
    }
    RecordProperty("kept", kept);
    RecordProperty("restarts", restarts);
    const Player& stored = playerInfo::Instance()->GetPlayerData();
    RecordProperty("stored", std::to_string(stored.equipMaxLevel) + " " +
                                 std::to_string(stored.hammerNumber) + "/" +
                                 std::to_string(stored.colorNumber) + "/" +
                                 std::to_string(stored.moveNumber));
    EXPECT_GT(stored.equipMaxLevel, 10) << "no level cap was unlocked on the way";
    EXPECT_GE(games, 4);
    EXPECT_GT(kept, 200);
    EXPECT_GT(restarts, 8);
    EXPECT_FALSE(fs::exists(path + ".broken"));
}

// ---- a kept game ----

// Every picture-name character the writer must escape, text beyond ASCII, and every level
// each kind can stand at under the level cap `cap`.
KeptGame OddGame(int32_t columns, int32_t rows, int32_t cap = counts::kMaxLevelIndex) {
    KeptGame g;
    g.columns = columns;
    g.rows = rows;
    g.equipMaxLevel = cap;
    const char* names[] = {"",          "soil_brown_0", "quote\"d", "back\\slash", "new\nline",
                           "tab\there", "\x01\x1f",     "\x7f",     "金色的田",    "a/b.png"};
    const int32_t goldLevels = std::max(cap, ToInt(EquipType::Eleven)) - ToInt(EquipType::Ten);
    for (int32_t i = 0; i < columns * rows; ++i) {
        const auto colour = static_cast<ColorType>(i % 6);
        const SoilType kind = colour == ColorType::White  ? SoilType::WRITE
                              : colour == ColorType::Gold ? SoilType::GOLD
                                                          : SoilType::NORMAL;
        const int32_t level = kind == SoilType::WRITE  ? ToInt(EquipType::Ten)
                              : kind == SoilType::GOLD ? ToInt(EquipType::Eleven) + i % goldLevels
                                                       : i % (ToInt(EquipType::Nine) + 1);
        g.cells.push_back({ToInt(colour), level, ToInt(kind), names[i % 10], names[(i + 3) % 10]});
        // Each white or gold tile was made white in a merge of the game.
        if (kind != SoilType::NORMAL) g.steps = ++g.whiteSoilNumber;
    }
    return g;
}

TEST(KeptFile, ReadsBackAsTheGameThatWasWritten) {
    ASSERT_FALSE(KeptText().empty()) << "no game was kept";
    const KeptGame played = KeptGameOf(KeptText());
    EXPECT_EQ(kept::Serialize(played), KeptText()) << "read and written again, it differs";

    KeptGame highest = OddGame(5, 6);
    highest.score = counts::kMaxScore;
    highest.steps = highest.whiteSoilNumber = counts::kMaxSteps;
    highest.hammer = highest.colour = highest.move = counts::kMaxSkillUses;
    KeptGame mixed = OddGame(2, 6, 10);
    mixed.score = 1234;
    mixed.steps = 56;
    mixed.hammer = 1;
    mixed.colour = 0;
    mixed.move = 7;
    for (const KeptGame& g : {highest, mixed, OddGame(1, 1), OddGame(5, 2), OddGame(4, 5, 0)}) {
        const std::string text = kept::Serialize(g);
        KeptGame back;
        std::string reason;
        ASSERT_TRUE(kept::Parse(text, back, reason)) << reason << "\n" << text;
        EXPECT_TRUE(back == g) << text << "\nread back as\n" << kept::Serialize(back);
    }

    // A name that is no text still makes a file that reads, with no picture's name in it.
    KeptGame bad = OddGame(1, 1);
    bad.cells[0].ground = "soil\xff\xfe";
    KeptGame back;
    std::string reason;
    ASSERT_TRUE(kept::Parse(kept::Serialize(bad), back, reason)) << reason;
    EXPECT_EQ(back.cells[0].ground, "\xEF\xBF\xBD");
    EXPECT_EQ(back.cells[0].equip, bad.cells[0].equip);
}

TEST(KeptFile, IsOfferedAtTheNextStartLeftInPlaceAndContinuedAsItWas) {
    ASSERT_FALSE(KeptText().empty()) << "no game was kept";
    const KeptGame game = KeptGameOf(KeptText());
    TempDir dir;
    const std::string path = dir.File(kept::kFileName);
    WriteRaw(path, KeptText());
    QuietLog log;
    GameSession s(On(dir.Path(), 9));
    EXPECT_TRUE(Shown(s, kContinue));
    const std::optional<KeptGame>& found = Keeper().Found();
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found == game);
    EXPECT_EQ(Bytes(path), KeptText());
    EXPECT_FALSE(fs::exists(path + ".broken"));
    EXPECT_EQ(LinesWith(log.lines, path), std::vector<std::string>{});

    ASSERT_TRUE(Press(s, kContinue));
    s.StepFrames(1);
    const std::optional<KeptGame> onBoard = kept::Capture();
    ASSERT_TRUE(onBoard) << "the continued game is not at a settled moment";
    EXPECT_TRUE(*onBoard == game) << "on the board:\n"
                                  << kept::Serialize(*onBoard) << "\nin the file:\n"
                                  << KeptText();
}

// The screens are told of a continued game: the in-game screen, and a skill's button takes
// presses only while the kept game has uses of it, whatever the saves give a new game.
TEST(KeptFile, ContinuedShowsTheInGameScreenWithOnlyTheSkillsItHasUsesOf) {
    ASSERT_FALSE(KeptText().empty()) << "no game was kept";
    TempDir dir;
    WriteRaw(dir.File(kept::kFileName), Edit([](Json& j) { j["skills"] = {0, 1, 0}; }));
    QuietLog log;
    GameSession s(On(dir.Path(), 9));
    ASSERT_TRUE(Press(s, kContinue));
    s.StepFrames(1);
    EXPECT_TRUE(Shown(s, "Canvas/PanelMain"));
    EXPECT_FALSE(Shown(s, "Canvas/PanelStart"));
    const auto usable = [&](const char* name) {
        const std::string path = std::string("Canvas/PanelMain/PanelButtom/") + name;
        const engine::GameObject* o = s.world().FindPath(path);
        const auto* b = o ? o->Get<engine::Button>() : nullptr;
        EXPECT_TRUE(b) << "no button " << path;
        return b && b->interactable;
    };
    EXPECT_FALSE(usable("HammerButton"));
    EXPECT_TRUE(usable("ColorButton"));
    EXPECT_FALSE(usable("MoveButton"));
    EXPECT_EQ(playerInfo::Instance()->ColorNumber(), 1);
}

// ---- a file that is there but cannot be read ----

struct UnreadableCase {
    const char* name;
    // Makes the file unreadable; false: this machine cannot (the reason in `why`).
    std::function<bool(const std::string& path, std::string& why)> lock;
    std::function<void(const std::string& path)> unlock;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableKeptFile : public ::testing::TestWithParam<UnreadableCase> {
  protected:
    ~UnreadableKeptFile() override { engine::SetReadFaultHookForTesting(nullptr); }
};

TEST_P(UnreadableKeptFile, IsLeftAsItIsAndNothingIsWrittenOverItInThatRun) {
    ASSERT_FALSE(KeptText().empty()) << "no game was kept";
    const UnreadableCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File(kept::kFileName);
    WriteRaw(path, KeptText());
    std::string why;
    if (!c.lock(path, why)) GTEST_SKIP() << why;
    {
        QuietLog log;
        GameSession s(On(dir.Path(), 3));
        EXPECT_FALSE(Shown(s, kContinue));
        const std::vector<std::string> lines = LinesWith(log.lines, path);
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("cannot be read"), std::string::npos) << lines[0];

        // Every moment that keeps a game: a new game, settled moves, the pause, the
        // background, the quit.
        ASSERT_TRUE(Press(s, kStart));
        ASSERT_TRUE(autoplay::Settle(s));
        for (int i = 0; i < 3; ++i) {
            CloseGuidance(s);
            ASSERT_NE(autoplay::PlayMove(s), autoplay::Played::Nothing);
        }
        ASSERT_TRUE(kept::Capture()) << "the game is not at a moment that would be kept";
        ASSERT_TRUE(Press(s, kPause));
        s.world().SetApplicationPaused(true);
        s.world().SetApplicationPaused(false);
        s.world().Quit();
        Keeper().Flush();
    }
    c.unlock(path);
    EXPECT_EQ(Bytes(path), KeptText()) << "written over";
    EXPECT_FALSE(fs::exists(path + ".broken")) << "moved aside";

    // Readable again, it is the game it was.
    QuietLog log;
    GameSession later(On(dir.Path(), 4));
    EXPECT_TRUE(Shown(later, kContinue));
    const std::optional<KeptGame>& found = Keeper().Found();
    EXPECT_TRUE(found && *found == KeptGameOf(KeptText()));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnreadableKeptFile,
    ::testing::Values(UnreadableCase{"NoPermission",
                                     [](const std::string& path, std::string& why) {
                                         if (::geteuid() == 0) {
                                             why = "root reads a file whatever its permission bits";
                                             return false;
                                         }
                                         return ::chmod(path.c_str(), 0) == 0;
                                     },
                                     [](const std::string& path) { ::chmod(path.c_str(), 0644); }},
                      UnreadableCase{
                          "ReadFault",
                          [](const std::string& path, std::string&) {
                              engine::SetReadFaultHookForTesting(
                                  [path](const std::string& p) { return p == path ? EIO : 0; });
                              return true;
                          },
                          [](const std::string&) { engine::SetReadFaultHookForTesting(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what removes the kept game ----

struct EndCase {
    const char* name;
    // Ends the game the start offered; false: it could not.
    std::function<bool(GameSession&)> end;
    bool newGameAfter;  // a new game is on the board after it
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class KeptGameEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(KeptGameEnds, AndTheFileGoesWithIt) {
    ASSERT_FALSE(KeptText().empty()) << "no game was kept";
    const KeptGame old = KeptGameOf(KeptText());
    TempDir dir;
    const std::string path = dir.File(kept::kFileName);
    WriteRaw(path, KeptText());
    QuietLog log;
    {
        GameSession s(On(dir.Path(), 11));
        ASSERT_TRUE(Shown(s, kContinue));
        ASSERT_TRUE(GetParam().end(s));
        Keeper().Flush();
        EXPECT_FALSE(fs::exists(path)) << "the ended game is still kept";
        EXPECT_FALSE(GameController::Instance()->HasGameToContinue());
        if (GetParam().newGameAfter) {
            // The new game is kept from its first settled moment on; never the old one.
            ASSERT_TRUE(autoplay::Settle(s));
            Keeper().Flush();
            const std::optional<KeptGame> onBoard = kept::Capture();
            ASSERT_TRUE(onBoard);
            if (const auto now = Bytes(path)) {
                EXPECT_TRUE(KeptGameOf(*now) == *onBoard);
            }
        }
    }
    EXPECT_FALSE(fs::exists(path + ".broken"));
    GameSession next(On(dir.Path(), 12));
    EXPECT_EQ(Shown(next, kContinue), GetParam().newGameAfter && fs::exists(path));
    const std::optional<KeptGame>& found = Keeper().Found();
    EXPECT_FALSE(found && *found == old) << "the ended game is offered again";
}

bool StartANewGame(GameSession& s) {
    // With a game kept, the start screen asks first.
    return Press(s, kStart) && Press(s, kNewGameYes);
}

bool RestartFromThePause(GameSession& s) {
    if (!Press(s, kContinue) || !autoplay::Settle(s)) return false;
    CloseGuidance(s);
    return Press(s, kPause) && Press(s, kRestart) && Press(s, kRestartYes);
}

bool PlayToGameOver(GameSession& s) {
    if (!Press(s, kContinue) || !autoplay::Settle(s)) return false;
    // No skill to save the board: the game ends at the first board without a merge.
    playerInfo& p = *playerInfo::Instance();
    p.HammerNumber(0);
    p.ColorNumber(0);
    p.MoveNumber(0);
    // The rules open over the board at the first cascade on a device that has not seen them.
    CloseGuidance(s);
    if (autoplay::PlayMove(s) == autoplay::Played::Nothing) return false;
    CloseGuidance(s);
    return autoplay::PlayOn(s).finished;
}

INSTANTIATE_TEST_SUITE_P(Ways, KeptGameEnds,
                         ::testing::Values(EndCase{"StartButton", StartANewGame, true},
                                           EndCase{"RestartFromThePause", RestartFromThePause,
                                                   true},
                                           EndCase{"GameOver", PlayToGameOver, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
