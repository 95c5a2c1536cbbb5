// The local ranking as a player meets it: finished games (through the game controller's game
// over and the play-again button) against the list the ranking panel shows, the game-over
// panel's rank line, and the file that keeps the list from one launch to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "game/player/score_ranking.h"
#include "game/ui/panel_ranking.h"
#include "ui_fixture.h"

namespace {

struct Game {
    int32_t score;
    int day;  // of January 2025
};

std::string Day(int day) {
    char text[16];
    std::snprintf(text, sizeof text, "2025-01-%02d", day);
    return text;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Rect {
    float l, b, r, t;
};
Rect RectOf(const engine::GameObject& o) {
    const engine::Transform& tr = o.transform();
    const engine::Vec3 p = tr.Position();
    const engine::Vec3 s = tr.LossyScale();
    const engine::Vec2 size = tr.RectSize();
    const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    const float l = p.x - tr.Rect().pivot.x * w, b = p.y - tr.Rect().pivot.y * h;
    return {l, b, l + w, b + h};
}

class RankingUi : public testui::DataFolder, public testui::UiTest {
  protected:
    RankingUi() : UiTest(Options()) {}

    /// Ends the game in progress at this score on this day, as the end-of-move test does on a
    /// board with no merge and no skill.
    void FinishGame(const Game& g) {
        world().clock().Fix({2025, 1, g.day});
        Lay(testui::StuckBoard());
        player().HammerNumber(0);
        player().ColorNumber(0);
        player().MoveNumber(0);
        player().ScoreNumber(g.score);
        controller().OnEndGame();
        ASSERT_TRUE(controller().IsGameOver());
        ASSERT_TRUE(Shown("Canvas/PanelGameOver"));
    }
    /// Plays the games one after the other, through play again.
    void Play(const std::vector<Game>& games) {
        StartAndCloseGuidance();
        for (size_t i = 0; i < games.size(); ++i) {
            if (i > 0) {
                Press("Canvas/PanelGameOver/OneOnceButton");
                ASSERT_TRUE(session->Settle());
                ASSERT_FALSE(controller().IsGameOver());
            }
            FinishGame(games[i]);
        }
    }

    struct Shown_ {
        int32_t score;
        std::string date;
        bool operator==(const Shown_&) const = default;
    };
    /// Checks every row the open ranking panel shows against the row rules and answers the
    /// rows, best first.
    std::vector<Shown_> ShownRows() {
        session->StepFrames(1);  // the rows of an earlier opening are gone
        EXPECT_TRUE(Shown("Canvas/PanelRanking"));
        engine::GameObject* list = Obj("Canvas/PanelRanking/RankList");
        const Rect area = RectOf(*list);
        std::vector<Shown_> rows;
        const engine::Color kColours[] = {engine::Color::FromBytes(242, 244, 125, 128),
                                          engine::Color::FromBytes(128, 128, 128, 128),
                                          engine::Color::FromBytes(255, 206, 161, 255)};
        int rank = 0;
        for (const auto& child : list->Children()) {
            ++rank;
            SCOPED_TRACE("rank " + std::to_string(rank));
            const ScoreItem* item = child->Get<ScoreItem>();
            if (!item) {
                ADD_FAILURE() << "a row without its ScoreItem";
                continue;
            }
            // All ten on one page, inside the list.
            EXPECT_TRUE(child->ActiveInHierarchy());
            const Rect r = RectOf(*child);
            EXPECT_TRUE(r.l >= area.l && r.r <= area.r && r.b >= area.b - 0.5f &&
                        r.t <= area.t + 0.5f)
                << "row " << rank << " leaves the list";
            EXPECT_EQ(item->CurrentIndex, rank);
            EXPECT_EQ(item->NumberScore.get()->text, std::to_string(rank));
            EXPECT_EQ(item->bgImage.get()->gameObject().ActiveSelf(), rank % 2 == 1);
            const engine::Image* icon = item->levelIcon.get();
            EXPECT_EQ(icon->gameObject().ActiveSelf(), rank <= 3);
            if (rank <= 3) {
                EXPECT_GE(item->arrLevelIcon.size(), 3u);
                if (item->arrLevelIcon.size() >= 3u) {
                    EXPECT_EQ(icon->sprite, item->arrLevelIcon[static_cast<size_t>(rank - 1)]);
                }
            }
            const engine::Text* score = item->scoreText.get();
            EXPECT_EQ(score->color,
                      rank <= 3 ? kColours[rank - 1] : engine::Color::FromBytes(255, 255, 255));
            const engine::GameObject* date = child->FindChild("Date");
            EXPECT_TRUE(date && date->ActiveInHierarchy());
            rows.push_back({std::stoi(score->text), date ? date->Get<engine::Text>()->text : ""});
        }
        EXPECT_EQ(Shown("Canvas/PanelRanking/EmptyText"), rows.empty());
        return rows;
    }
    std::vector<Shown_> RowsFromGameOver() {
        Press("Canvas/PanelGameOver/RankingButton");
        auto rows = ShownRows();
        Press("Canvas/PanelRanking/CloseButton");
        return rows;
    }
    std::string RankingFile() const { return dir.File(ScoreRanking::kFileName); }
};

struct RankingCase {
    const char* name;
    std::vector<Game> games;
    std::vector<Game> shown;  // best first
    int lastRank;             // the game-over line of the last game; 0: none
};

void PrintTo(const RankingCase& c, std::ostream* os) {
    *os << c.name;
}

class RankingCases : public RankingUi, public testing::WithParamInterface<RankingCase> {};

TEST_P(RankingCases, FinishedGamesAgainstTheListShown) {
    const RankingCase& c = GetParam();
    Play(c.games);
    // The last game's line on the game-over panel.
    if (c.lastRank > 0) {
        EXPECT_TRUE(Shown("Canvas/PanelGameOver/Card/RankText"));
        EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"),
                  "本局排名第" + std::to_string(c.lastRank));
    } else {
        EXPECT_FALSE(Shown("Canvas/PanelGameOver/Card/RankText"));
    }
    std::vector<Shown_> expected;
    for (const Game& g : c.shown)
        expected.push_back({g.score, Day(g.day)});
    EXPECT_EQ(RowsFromGameOver(), expected);

    // The file holds the same list, and the next launch shows it from the start screen.
    std::vector<RankEntry> stored;
    std::string reason;
    ASSERT_TRUE(ScoreRanking::Parse(ReadAll(RankingFile()), stored, reason)) << reason;
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ((Shown_{stored[i].score, stored[i].date}), expected[i]) << i;
    Launch(Options());
    Press("Canvas/PanelStart/RankingButton");
    EXPECT_EQ(ShownRows(), expected);
}

std::vector<Game> Ascending(int n, int32_t step) {
    std::vector<Game> games;
    for (int i = 0; i < n; ++i)
        games.push_back({step * (i + 1), i + 1});
    return games;
}
std::vector<Game> Descending(int n, int32_t top, int32_t step) {
    std::vector<Game> games;
    for (int i = 0; i < n; ++i)
        games.push_back({top - step * i, i + 1});
    return games;
}
template <class... More>
std::vector<Game> Then(std::vector<Game> games, More... more) {
    (games.push_back(more), ...);
    return games;
}

INSTANTIATE_TEST_SUITE_P(Table, RankingCases,
                         testing::Values(RankingCase{"one_game_of_no_score", {{0, 1}}, {{0, 1}}, 1},
                                         RankingCase{"a_game_between_two",
                                                     {{300, 1}, {100, 2}, {200, 3}},
                                                     {{300, 1}, {200, 3}, {100, 2}},
                                                     2},
                                         RankingCase{"ties_keep_the_older_game_first",
                                                     {{500, 1}, {700, 2}, {500, 3}, {700, 4}},
                                                     {{700, 2}, {700, 4}, {500, 1}, {500, 3}},
                                                     2},
                                         RankingCase{"more_than_ten_games_keep_the_ten_best",
                                                     Ascending(12, 100),
                                                     {{1200, 12},
                                                      {1100, 11},
                                                      {1000, 10},
                                                      {900, 9},
                                                      {800, 8},
                                                      {700, 7},
                                                      {600, 6},
                                                      {500, 5},
                                                      {400, 4},
                                                      {300, 3}},
                                                     1},
                                         RankingCase{"a_game_below_a_full_list_does_not_enter",
                                                     Then(Descending(10, 1000, 100), Game{90, 11}),
                                                     Descending(10, 1000, 100), 0},
                                         RankingCase{"a_tie_with_the_tenth_does_not_enter",
                                                     Then(Descending(10, 1000, 100), Game{100, 11}),
                                                     Descending(10, 1000, 100), 0},
                                         RankingCase{"the_eleventh_game_can_take_the_tenth_place",
                                                     Then(Descending(10, 1000, 100), Game{150, 11}),
                                                     Then(Descending(9, 1000, 100), Game{150, 11}),
                                                     10},
                                         RankingCase{"a_new_best_pushes_the_tenth_out",
                                                     Then(Ascending(10, 100), Game{5000, 11}),
                                                     {{5000, 11},
                                                      {1000, 10},
                                                      {900, 9},
                                                      {800, 8},
                                                      {700, 7},
                                                      {600, 6},
                                                      {500, 5},
                                                      {400, 4},
                                                      {300, 3},
                                                      {200, 2}},
                                                     1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refill after a game's last hammer blow ends the same game again, with the blow's points:
// its entry gives way to the final one, and no other game's does.
TEST_F(RankingUi, AGameEndedAgainTakesTheOnlyPlaceOfItsOwn) {
    {
        // An earlier run's game of the same score and day.
        std::ofstream out(RankingFile(), std::ios::binary);
        out << ScoreRanking::Serialize({{600, Day(1)}});
    }
    Launch(Options());
    Play({{500, 1}, {600, 1}});
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"), "本局排名第2");
    player().ScoreNumber(610);
    controller().OnEndGame();
    ASSERT_TRUE(controller().IsGameOver());
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/CurrentScore"), "610");
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"), "本局排名第1");
    EXPECT_EQ(RowsFromGameOver(),
              (std::vector<Shown_>{{610, Day(1)}, {600, Day(1)}, {500, Day(1)}}));
}

TEST_F(RankingUi, AGameBelowAFullListThatEndsAgainHigherEntersOnce) {
    Play(Then(Descending(10, 1000, 100), Game{90, 11}));
    EXPECT_FALSE(Shown("Canvas/PanelGameOver/Card/RankText"));
    player().ScoreNumber(150);
    controller().OnEndGame();
    ASSERT_TRUE(controller().IsGameOver());
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"), "本局排名第10");
    std::vector<Shown_> expected;
    for (const Game& g : Then(Descending(9, 1000, 100), Game{150, 11}))
        expected.push_back({g.score, Day(g.day)});
    EXPECT_EQ(RowsFromGameOver(), expected);
}

TEST_F(RankingUi, AnEmptyListSaysNoGameHasBeenFinishedYet) {
    Press("Canvas/PanelStart/RankingButton");
    EXPECT_TRUE(ShownRows().empty());
    EXPECT_TRUE(Shown("Canvas/PanelRanking/EmptyText"));
    EXPECT_EQ(TextOf("Canvas/PanelRanking/EmptyText/Text"), "还没有完成过一局游戏");
    // Opening the ranking writes nothing.
    EXPECT_FALSE(engine::FileExists(RankingFile()));
}

TEST_F(RankingUi, AWriteThatFailsIsMadeAgainAtTheNextGameOver) {
    engine::SetWriteFaultHookForTesting([](const std::string& path) {
        return path.find(ScoreRanking::kFileName) != std::string::npos ? 28 /* ENOSPC */ : 0;
    });
    engine::LogCapture log;
    Play({{400, 1}});
    engine::SetWriteFaultHookForTesting(nullptr);
    // The game still took its place, and the player is told that it is not kept yet.
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"), "本局排名第1");
    EXPECT_FALSE(engine::FileExists(RankingFile()));
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string& l) {
        return l.find("Ranking.json could not be written") != std::string::npos;
    }));
    EXPECT_TRUE(Shown("Canvas/PanelNotice"));
    Press("Canvas/PanelGameOver/OneOnceButton");
    ASSERT_TRUE(session->Settle());
    FinishGame({300, 2});
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"), "本局排名第2");
    std::vector<RankEntry> stored;
    std::string reason;
    ASSERT_TRUE(ScoreRanking::Parse(ReadAll(RankingFile()), stored, reason)) << reason;
    EXPECT_EQ(stored, (std::vector<RankEntry>{{400, "2025-01-01"}, {300, "2025-01-02"}}));
}

// ---- broken files ----

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> BrokenFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".broken") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

size_t LinesNaming(const engine::LogCapture& log, const std::string& what) {
    return static_cast<size_t>(
        std::count_if(log.Lines().begin(), log.Lines().end(),
                      [&](const std::string& l) { return l.find(what) != std::string::npos; }));
}

const std::string kThreeGames =
    R"({"version":1,"entries":[{"score":900,"date":"2024-12-01"},)"
    R"({"score":600,"date":"2024-12-02"},{"score":300,"date":"2024-12-03"}]})";

struct BrokenRanking {
    const char* name;
    std::string bytes;
};

void PrintTo(const BrokenRanking& c, std::ostream* os) {
    *os << c.name;
}

class BrokenRankingFile : public RankingUi, public testing::WithParamInterface<BrokenRanking> {};

TEST_P(BrokenRankingFile, IsKeptAsideWithOneLineAndTheListStartsEmpty) {
    // A launch that made the save documents; then the ranking file goes bad.
    const std::string player = ReadAll(dir.File("PlayerListText.Json"));
    ASSERT_FALSE(player.empty());
    Write(RankingFile(), GetParam().bytes);
    Launch(Options());
    engine::LogCapture log;
    Press("Canvas/PanelStart/RankingButton");
    EXPECT_TRUE(ShownRows().empty());
    EXPECT_EQ(TextOf("Canvas/PanelRanking/EmptyText/Text"), "还没有完成过一局游戏");
    EXPECT_EQ(LinesNaming(log, "Ranking.json"), 1u);
    EXPECT_EQ(LinesNaming(log, "Ranking.json.broken"), 1u);
    EXPECT_EQ(ReadAll(RankingFile() + ".broken"), GetParam().bytes);
    EXPECT_FALSE(engine::FileExists(RankingFile()));
    // Nothing else is touched.
    EXPECT_EQ(BrokenFiles(dir.Path()), std::vector<std::string>{"Ranking.json.broken"});
    EXPECT_EQ(ReadAll(dir.File("PlayerListText.Json")), player);
    Press("Canvas/PanelRanking/CloseButton");

    // The next finished game starts the list again.
    Play({{250, 5}});
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"), "本局排名第1");
    EXPECT_EQ(RowsFromGameOver(), (std::vector<Shown_>{{250, "2025-01-05"}}));
    EXPECT_EQ(LinesNaming(log, "Ranking.json"), 1u);
    EXPECT_EQ(ReadAll(RankingFile() + ".broken"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRankingFile,
    testing::Values(BrokenRanking{"cut_short", kThreeGames.substr(0, 50)},
                    BrokenRanking{"empty", ""},
                    BrokenRanking{"another_version", R"({"version":7,"entries":[]})"},
                    BrokenRanking{"a_negative_score",
                                  R"({"version":1,"entries":[{"score":-5,"date":"2025-01-01"}]})"},
                    BrokenRanking{"a_day_that_does_not_exist",
                                  R"({"version":1,"entries":[{"score":5,"date":"2025-02-30"}]})"},
                    BrokenRanking{"far_too_large", R"({"version":1,"entries":[],"pad":")" +
                                                       std::string(70000, 'x') + "\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RankingUi, ABrokenPlayerFileKeptAsideLeavesTheRankingAlone) {
    Write(RankingFile(), kThreeGames);
    Write(dir.File("PlayerListText.Json"), "{\"data\": [");
    Launch(Options());
    EXPECT_EQ(BrokenFiles(dir.Path()), std::vector<std::string>{"PlayerListText.Json.broken"});
    Play({{600, 9}});
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"), "本局排名第3");
    EXPECT_EQ(
        RowsFromGameOver(),
        (std::vector<Shown_>{
            {900, "2024-12-01"}, {600, "2024-12-02"}, {600, "2025-01-09"}, {300, "2024-12-03"}}));
    EXPECT_EQ(BrokenFiles(dir.Path()), std::vector<std::string>{"PlayerListText.Json.broken"});
}

TEST_F(RankingUi, SavesThatCannotBeReadStillLetTheRankingBeKept) {
    // A folder where the player file should be: the save documents are locked for the run.
    Write(RankingFile(), kThreeGames);
    std::filesystem::remove(dir.File("PlayerListText.Json"));
    std::filesystem::create_directory(dir.File("PlayerListText.Json"));
    Launch(Options());
    ASSERT_TRUE(player().SavesLocked());
    Play({{1000, 9}});
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/RankText"), "本局排名第1");
    std::vector<RankEntry> stored;
    std::string reason;
    ASSERT_TRUE(ScoreRanking::Parse(ReadAll(RankingFile()), stored, reason)) << reason;
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], (RankEntry{1000, "2025-01-09"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("PlayerListText.Json")));
}

TEST_F(RankingUi, ARankingThatCannotBeReadIsNeverWrittenOver) {
    std::filesystem::create_directory(RankingFile());
    Launch(Options());
    engine::LogCapture log;
    Press("Canvas/PanelStart/RankingButton");
    EXPECT_TRUE(ShownRows().empty());
    EXPECT_EQ(TextOf("Canvas/PanelRanking/EmptyText/Text"), "排名记录暂时无法读取");
    Press("Canvas/PanelRanking/CloseButton");
    Play({{800, 3}});
    EXPECT_FALSE(Shown("Canvas/PanelGameOver/Card/RankText"));
    EXPECT_EQ(LinesNaming(log, "Ranking.json"), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(RankingFile()));
    EXPECT_TRUE(BrokenFiles(dir.Path()).empty());
    // The save documents are written as ever.
    EXPECT_FALSE(player().SavesLocked());
    EXPECT_FALSE(ReadAll(dir.File("PlayerListText.Json")).empty());
}

}  // namespace
