// The order in which a move's files reach the disk, and what a kill between two of them leaves:
// the kept game is never ahead of the settlement its moment implies, a finished game reaches
// the ranking exactly once or stays kept until it has, and a game given up on a read-only
// folder is never offered again.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "data_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/board/game_controller.h"
#include "game/board/game_in_progress.h"
#include "game/core/vocabulary.h"
#include "game/player/player_info.h"
#include "game/player/save_documents.h"
#include "game/player/save_queue.h"
#include "game/player/score_ranking.h"
#include "game/ui/ui_mangger.h"
#include "quiet_log.h"
#include "session_fixture.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testdata::TempDir;

constexpr const char* kContinue = "Canvas/PanelStart/ContinueButton";
constexpr const char* kStart = "Canvas/PanelStart/StartButton";
constexpr const char* kBestScoreKey = "HeightScore_3";

using testsession::CloseGuidance;
using testsession::Keeper;
using testsession::On;
using testsession::Press;
using testsession::Shown;

using testsupport::Bytes;

// ---- a child killed at a chosen moment ----

// A child ends by the kill; anything else is one of these.
enum ChildExit { kNotReached = 20, kThrew };

struct ChildEnd {
    bool killed = false;
    std::string status;  // how it ended, for messages
    std::string report;  // what it wrote to the pipe
};

/// Forks; the child runs play with the write end of a pipe and must be killed by a hook in it.
/// The parent holds only the read end, so a child that ends early ends the read too; a child
/// still alive after a minute is killed, so the test fails instead of hanging.
ChildEnd RunChild(const std::function<void(int reportFd)>& play) {
    int fds[2];
    if (pipe(fds) != 0) return {false, "no pipe", {}};
    const pid_t child = fork();
    if (child < 0) return {false, "no fork", {}};
    if (child == 0) {
        close(fds[0]);
        try {
            play(fds[1]);
        } catch (...) {
            _exit(kThrew);
        }
        _exit(kNotReached);
    }
    close(fds[1]);
    ChildEnd end;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            kill(child, SIGKILL);
            end.status = "still running after a minute";
            break;
        }
        char buf[256];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        end.report.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && end.status.empty();
    if (end.status.empty())
        end.status = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                       : "signal " + std::to_string(WTERMSIG(status));
    return end;
}

[[noreturn]] void Die() {
    kill(getpid(), SIGKILL);
    _exit(kNotReached);  // not reached
}

void Report(int fd, const std::string& text) {
    (void)!write(fd, text.data(), text.size());
}

// ---- the documents ----

template <class Doc>
Doc Read(const TempDir& dir) {
    Doc doc;
    std::string reason;
    const auto text = Bytes(dir.File(Doc::kFileName));
    EXPECT_TRUE(text) << Doc::kFileName;
    EXPECT_EQ(save::Parse(text.value_or(""), doc, reason), save::ReadStatus::Ok) << reason;
    return doc;
}

const Task* TaskOf(const TanskList& tasks, int32_t id) {
    for (const Task& t : tasks.data)
        if (t.tanskID == id) return &t;
    return nullptr;
}

bool SkinOpen(const OtherEquipList& others, int32_t equip, const std::string& icon) {
    for (const OtherEquip& e : others.data)
        if (e.equipID == equip)
            for (const OtherEquipStruct& s : e.otherEquipStruct)
                if (s.equipIcon == icon) return s.isOpen;
    return false;
}

std::vector<RankEntry> Ranking(const TempDir& dir, std::string* lastGame = nullptr) {
    std::vector<RankEntry> entries;
    std::string reason;
    if (const auto text = Bytes(dir.File(ScoreRanking::kFileName))) {
        EXPECT_TRUE(ScoreRanking::Parse(*text, entries, reason, lastGame)) << reason;
    }
    return entries;
}

// ---- a kill while a rewarded move's settlement reaches the disk ----

// Task 1031 (the 50th step) unlocks the skin sprout_crystal of equipment 2002.
constexpr int32_t kStepTask = 1031;
constexpr int32_t kStepTaskEquip = 2002;
constexpr const char* kStepTaskSkin = "sprout_crystal";

class KilledAtTheJournal : public ::testing::TestWithParam<uint64_t> {};

TEST_P(KilledAtTheJournal, LeavesTheKeptGameBehindTheSettlementAndTheContinueSettlesIt) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have";
#endif
    const testsupport::QuietLog quiet;
    TempDir dir;
    const uint64_t seed = GetParam();
    const ChildEnd end = RunChild([&](int) {
        GameSession s(On(dir.Path(), seed));
        Press(s, kStart);
        if (!autoplay::Settle(s)) return;
        CloseGuidance(s);
        playerInfo& p = *playerInfo::Instance();
        // The groups of one tap settle nothing of their own: the journal the kill waits for is
        // the one at the end of the refill.
        for (int32_t id = 1016; id <= 1021; ++id)
            p.ChangeTaskDataByTaskID(id, true, true);
        p.StepNumber(49);
        GameController::Instance()->KeepGameInProgress();
        Keeper().Flush();
        // The journal is held as a slow disk holds it, long enough for any other write asked
        // before it to land, then the process dies before it is renamed.
        engine::SetWriteFaultHookForTesting([](const std::string& path) {
            if (fs::path(path).filename() == SaveQueue::kJournalName) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                Die();
            }
            return 0;
        });
        autoplay::PlayMove(s);
    });
    ASSERT_TRUE(end.killed) << "the child " << end.status << " before its journal";

    const auto text = Bytes(dir.File(kept::kFileName));
    ASSERT_TRUE(text) << "no game kept";
    KeptGame game;
    std::string reason;
    ASSERT_TRUE(kept::Parse(*text, game, reason)) << reason;
    const TanskList tasks = Read<TanskList>(dir);
    const Task* task = TaskOf(tasks, kStepTask);
    ASSERT_TRUE(task);
    if (game.steps == 50) {
        EXPECT_TRUE(task->isOK) << "the kept game is at step 50, yet task " << kStepTask
                                << " is not settled: continuing it never settles it";
    } else {
        EXPECT_EQ(game.steps, 49);
        EXPECT_FALSE(task->isAchieveTansk);
    }
    if (HasFailure()) return;

    // The next start continues the kept moment; its move to step 50 settles the task, once.
    {
        GameSession s(On(dir.Path(), seed + 100));
        ASSERT_TRUE(Press(s, kContinue)) << "the kept game is not offered";
        ASSERT_TRUE(autoplay::Settle(s));
        CloseGuidance(s);
        if (playerInfo::Instance()->StepNumber() < 50) {
            ASSERT_NE(autoplay::PlayMove(s), autoplay::Played::Nothing);
        }
        s.world().Quit();
    }
    const TanskList after = Read<TanskList>(dir);
    const Task* settled = TaskOf(after, kStepTask);
    ASSERT_TRUE(settled);
    EXPECT_TRUE(settled->isAchieveTansk && settled->isOK);
    EXPECT_TRUE(SkinOpen(Read<OtherEquipList>(dir), kStepTaskEquip, kStepTaskSkin));
    EXPECT_FALSE(fs::exists(dir.File(SaveQueue::kJournalName)));
}

INSTANTIATE_TEST_SUITE_P(Seeds, KilledAtTheJournal, ::testing::Values(3u, 17u, 40u));

// ---- a kill around a game over ----

struct GameOverKill {
    const char* name;
    // Installs the hooks that kill the child at the moment, reporting the score first.
    void (*arm)(int reportFd);
    bool afterTheEnd;  // killed only once the game over is complete
};

void PrintTo(const GameOverKill& c, std::ostream* os) {
    *os << c.name;
}

int g_reportFd = -1;

void ReportScoreAndDie() {
    Report(g_reportFd, std::to_string(playerInfo::Instance()->ScoreNumber()) + "\n");
    Die();
}

bool Over() {
    return GameController::Instance()->IsGameOver();
}

// On the file of that name, once the game is over.
void KillAtWrite(int fd, const char* name) {
    g_reportFd = fd;
    static std::string target;
    target = name;
    engine::SetWriteFaultHookForTesting([](const std::string& path) {
        if (fs::path(path).filename() == target && Over()) ReportScoreAndDie();
        return 0;
    });
}

const GameOverKill kGameOverKills[] = {
    {"BeforeTheBestScore", [](int fd) { KillAtWrite(fd, "prefs.json"); }, false},
    {"BeforeTheRanking", [](int fd) { KillAtWrite(fd, ScoreRanking::kFileName); }, false},
    {"BeforeTheKeptGameGoes",
     [](int fd) {
         g_reportFd = fd;
         engine::BackgroundWriter::SetBeforeWriteHookForTesting(
             [](const std::string& path, const std::string* bytes) {
                 if (!bytes && fs::path(path).filename() == kept::kFileName && Over())
                     ReportScoreAndDie();
             });
     },
     false},
    {"AfterTheGameOver", [](int fd) { g_reportFd = fd; }, true},
};

class KilledAtTheGameOver : public ::testing::TestWithParam<GameOverKill> {};

TEST_P(KilledAtTheGameOver, TheNextStartHasItRankedOnceAndOffersNothing) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have";
#endif
    const testsupport::QuietLog quiet;
    TempDir dir;
    const GameOverKill c = GetParam();
    const ChildEnd end = RunChild([&](int fd) {
        GameSession s(On(dir.Path(), 5));
        Press(s, kStart);
        if (!autoplay::Settle(s)) return;
        CloseGuidance(s);
        playerInfo& p = *playerInfo::Instance();
        p.HammerNumber(0);  // no skill: the game ends at the first board without a merge
        p.ColorNumber(0);
        p.MoveNumber(0);
        c.arm(fd);
        if (autoplay::PlayOn(s).finished && c.afterTheEnd) ReportScoreAndDie();
    });
    ASSERT_TRUE(end.killed) << "the child " << end.status << " before the moment";
    const int score = std::stoi(end.report);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start) + " after the kill");
        {
            GameSession s(On(dir.Path(), 6));
            EXPECT_FALSE(Shown(s, kContinue)) << "a finished game is offered";
            EXPECT_FALSE(GameController::Instance()->HasGameToContinue());
            EXPECT_EQ(s.world().prefs().GetInt(kBestScoreKey, 0), score);
            s.world().Quit();
        }
        EXPECT_FALSE(fs::exists(dir.File(kept::kFileName))) << "the finished game is still kept";
        const std::vector<RankEntry> ranked = Ranking(dir);
        ASSERT_EQ(ranked.size(), 1u)
            << "the one finished game is ranked " << ranked.size() << " times";
        EXPECT_EQ(ranked[0].score, score);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledAtTheGameOver, ::testing::ValuesIn(kGameOverKills),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a finished game found in the kept file ----

// A finished board of today's size: no two neighbours of one colour and no skill use left.
std::string FinishedText(int32_t score, bool finished = true) {
    TempDir dir;
    GameSession s(On(dir.Path(), 9));
    Press(s, kStart);
    EXPECT_TRUE(autoplay::Settle(s));
    std::optional<KeptGame> g = kept::Capture();
    EXPECT_TRUE(g);
    if (!g) return {};
    for (int32_t x = 0; x < g->columns; ++x)
        for (int32_t y = 0; y < g->rows; ++y)
            g->cells[static_cast<size_t>(x * g->rows + y)] = {(x + y) % 2, 0,
                                                              ToInt(SoilType::NORMAL), "", ""};
    g->hammer = g->colour = 0;
    g->move = finished ? 0 : 1;
    g->score = score;
    EXPECT_EQ(kept::IsFinished(*g), finished);
    return kept::Serialize(*g);
}

struct FoundFinished {
    const char* name;
    bool rankedBefore;  // the ranking names the game as the one it took last
};

void PrintTo(const FoundFinished& c, std::ostream* os) {
    *os << c.name;
}

class FinishedGameFound : public ::testing::TestWithParam<FoundFinished> {};

TEST_P(FinishedGameFound, IsRankedExactlyOnceRemovedAndNeverOffered) {
    const testsupport::QuietLog quiet;
    const std::string text = FinishedText(1230);
    ASSERT_FALSE(text.empty());
    TempDir dir;
    engine::WriteFileAtomically(dir.File(kept::kFileName), text);
    if (GetParam().rankedBefore)
        engine::WriteFileAtomically(
            dir.File(ScoreRanking::kFileName),
            ScoreRanking::Serialize({{1230, "2025-01-01"}}, kept::Identity(text)));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        engine::LogCapture log;
        {
            GameSession s(On(dir.Path(), 2));
            EXPECT_FALSE(Shown(s, kContinue));
            EXPECT_FALSE(GameController::Instance()->HasGameToContinue());
            EXPECT_EQ(s.world().prefs().GetInt(kBestScoreKey, 0),
                      GetParam().rankedBefore ? 0 : 1230);
        }
        const bool rankedNow =
            std::any_of(log.Lines().begin(), log.Lines().end(),
                        [](const auto& l) { return l.find("is ranked now") != std::string::npos; });
        EXPECT_EQ(rankedNow, start == 1 && !GetParam().rankedBefore);
        EXPECT_FALSE(fs::exists(dir.File(kept::kFileName)));
        EXPECT_FALSE(fs::exists(dir.File(std::string(kept::kFileName) + ".broken")));
        std::string last;
        const std::vector<RankEntry> ranked = Ranking(dir, &last);
        ASSERT_EQ(ranked.size(), 1u);
        EXPECT_EQ(ranked[0].score, 1230);
        EXPECT_EQ(last, kept::Identity(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FinishedGameFound,
                         ::testing::Values(FoundFinished{"OwedItsEntry", false},
                                           FoundFinished{"AlreadyRanked", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FinishedGameFound, ABoardWithASkillUseLeftIsNoFinishedGameAndIsOffered) {
    const testsupport::QuietLog quiet;
    const std::string text = FinishedText(1230, /*finished=*/false);
    ASSERT_FALSE(text.empty());
    TempDir dir;
    engine::WriteFileAtomically(dir.File(kept::kFileName), text);
    GameSession s(On(dir.Path(), 2));
    EXPECT_TRUE(Shown(s, kContinue));
    EXPECT_TRUE(Ranking(dir).empty());
}

TEST(RankingFile, NamesTheGameThatEnteredLastAndReadsOneWithoutAName) {
    std::vector<RankEntry> out;
    std::string reason, last = "x";
    ASSERT_TRUE(ScoreRanking::Parse(ScoreRanking::Serialize({{10, "2025-01-01"}}, "00ff"), out,
                                    reason, &last));
    EXPECT_EQ(last, "00ff");
    ASSERT_TRUE(ScoreRanking::Parse(R"({"version":1,"entries":[]})", out, reason, &last));
    EXPECT_EQ(last, "");
    EXPECT_EQ(ScoreRanking::Serialize({{10, "2025-01-01"}}),
              R"({"version":1,"entries":[{"score":10,"date":"2025-01-01"}]})");
}

// ---- a game given up on a read-only folder ----

struct GivenUp {
    const char* name;
    // Gives up or ends the game on the board.
    bool (*end)(GameSession&);
    bool newGameAfter;
};

void PrintTo(const GivenUp& c, std::ostream* os) {
    *os << c.name;
}

class GivenUpOnAReadOnlyFolder : public ::testing::TestWithParam<GivenUp> {};

TEST_P(GivenUpOnAReadOnlyFolder, IsNeverOfferedAgainOnceTheFolderIsWritable) {
    const testsupport::QuietLog quiet;
    TempDir dir;
    const std::string path = dir.File(kept::kFileName);
    std::optional<std::string> old;
    {
        engine::LogCapture log;
        GameSession s(On(dir.Path(), 8));
        ASSERT_TRUE(Press(s, kStart));
        ASSERT_TRUE(autoplay::Settle(s));
        CloseGuidance(s);
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(autoplay::PlayMove(s), autoplay::Played::Nothing);
        Keeper().Flush();
        old = Bytes(path);
        ASSERT_TRUE(old) << "no game kept";
        engine::SetWriteFaultHookForTesting([&](const std::string& p) {
            return fs::path(p).filename() == kept::kFileName ? EROFS : 0;
        });
        ASSERT_TRUE(GetParam().end(s));
        Keeper().Flush();
        EXPECT_TRUE(Bytes(path) == old) << "the folder took a change";
        EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const auto& l) {
            return l.find("Read-only file system") != std::string::npos;
        })) << "the failure is not logged";
        EXPECT_FALSE(GameController::Instance()->HasGameToContinue());
        engine::SetWriteFaultHookForTesting(nullptr);  // writable again
        s.world().Quit();
    }
    EXPECT_FALSE(Bytes(path) == old) << "the game given up is still on the disk";
    GameSession next(On(dir.Path(), 9));
    const std::optional<KeptGame>& found = Keeper().Found();
    EXPECT_EQ(found.has_value(), GetParam().newGameAfter);
    KeptGame given;
    std::string reason;
    ASSERT_TRUE(kept::Parse(*old, given, reason)) << reason;
    EXPECT_FALSE(found && *found == given) << "the game given up is offered again";
}

bool NewGame(GameSession& s) {
    GameController::Instance()->ResetData();  // the pause panel's restart, the game-over's again
    return autoplay::Settle(s);
}

bool PlayToTheEnd(GameSession& s) {
    playerInfo& p = *playerInfo::Instance();
    p.HammerNumber(0);
    p.ColorNumber(0);
    p.MoveNumber(0);
    return autoplay::PlayOn(s).finished;
}

INSTANTIATE_TEST_SUITE_P(Ways, GivenUpOnAReadOnlyFolder,
                         ::testing::Values(GivenUp{"NewGame", NewGame, true},
                                           GivenUp{"GameOver", PlayToTheEnd, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
