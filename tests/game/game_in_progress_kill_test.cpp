// The game in progress when the process is killed: children play on one data folder, starting
// or continuing the game the last one left, each telling the parent every text it is about to
// write to GameInProgress.json (and every removal) until the parent kills it at a random
// moment. The file must then hold what the last or the one-before-last request left, never a
// game that was over and ranked, and the next start must offer exactly that game (or rank and
// remove a finished one, never offering it); now and then the parent plays it to its end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/game_in_progress.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/player/save_documents.h"
#include "game/player/score_ranking.h"
#include "game/ui/ui_mangger.h"
#include "quiet_log.h"
#include "session_fixture.h"

namespace {

using testdata::TempDir;
using FileState = std::optional<std::string>;  // the file's bytes; none: no file

constexpr const char* kContinue = "Canvas/PanelStart/ContinueButton";
constexpr const char* kStart = "Canvas/PanelStart/StartButton";

// A child ends only by the kill; anything else is one of these exit codes.
enum ChildExit { kPipeFailed = 10, kUnsettled, kStuck, kThrew };

// ---- what the child tells the parent ----

constexpr char kWriteReport = 'W';     // then the length (4 bytes, host order) and the bytes
constexpr char kRemoveReport = 'R';    // nothing follows
constexpr char kGameOverReport = 'G';  // from the game: a move ended the game; nothing follows

// The writer's thread and the game's both report: one report at a time.
std::mutex g_sending;

void Send(int fd, char kind, const std::string* bytes = nullptr) {
    std::string report(1, kind);
    if (bytes) {
        const auto n = static_cast<uint32_t>(bytes->size());
        report.append(reinterpret_cast<const char*>(&n), sizeof n);
        report += *bytes;
    }
    std::lock_guard lock(g_sending);
    for (size_t done = 0; done < report.size();) {
        const ssize_t n = ::write(fd, report.data() + done, report.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(kPipeFailed);
        done += static_cast<size_t>(n);
    }
}

/// The parent's end of the pipe: the reports, split as they come.
class Reports {
  public:
    explicit Reports(int fd) : fd_(fd) {}
    /// Reads until n whole reports have come; false when the pipe ends first.
    bool WaitFor(size_t n) {
        while (whole_.size() < n)
            if (!ReadMore()) return false;
        return true;
    }
    /// Reads to the end of the pipe (the child is gone).
    void Drain() {
        while (ReadMore()) {
        }
    }
    /// Each report about the file in order: the text to be written, or none for a removal.
    const std::vector<FileState>& Whole() const { return whole_; }
    /// How many reports about the file came before each game over the game reported.
    const std::vector<size_t>& GameOvers() const { return gameOvers_; }
    /// A report the kill cut short: its write was never begun.
    bool Cut() const { return !pending_.empty(); }

  private:
    bool ReadMore() {
        if (outOfStep_) return false;
        char buf[16384];
        ssize_t n = 0;
        do {
            n = ::read(fd_, buf, sizeof buf);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<size_t>(n));
        Split();
        return !outOfStep_;
    }
    void Split() {
        size_t at = 0;
        while (at < pending_.size()) {
            if (pending_[at] == kRemoveReport) {
                whole_.emplace_back();
                at += 1;
                continue;
            }
            if (pending_[at] == kGameOverReport) {
                gameOvers_.push_back(whole_.size());
                at += 1;
                continue;
            }
            if (pending_[at] != kWriteReport) {
                ADD_FAILURE() << "the reports are out of step";
                outOfStep_ = true;
                return;
            }
            uint32_t len = 0;
            if (pending_.size() - at < 1 + sizeof len) break;
            std::memcpy(&len, pending_.data() + at + 1, sizeof len);
            if (pending_.size() - at - 1 - sizeof len < len) break;
            whole_.emplace_back(pending_.substr(at + 1 + sizeof len, len));
            at += 1 + sizeof len + len;
        }
        pending_.erase(0, at);
    }

    int fd_;
    std::string pending_;
    std::vector<FileState> whole_;
    std::vector<size_t> gameOvers_;
    bool outOfStep_ = false;
};

// ---- a session on the shared folder ----

using testsession::CloseGuidance;
using testsession::On;
using testsession::Press;
using testsession::Shown;

// The writer writes a file at most once an interval, the moves in between folding into the
// newest text; at a brisk player's pace rather than the machine's, some fifty moves an
// interval, a game still passes in many writes.
const auto kPaceUs = static_cast<useconds_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                 engine::BackgroundWriter::kMinimumInterval)
                                                 .count() /
                                             50);

/// Plays until killed: continues the game the folder holds or starts one, then move after
/// move with the autoplay policy, a new game after each game over.
[[noreturn]] void PlayUntilKilled(const std::string& dir, uint64_t seed, int reportFd) {
    try {
        const testsupport::QuietLog quiet;
        engine::BackgroundWriter::SetBeforeWriteHookForTesting(
            [reportFd](const std::string& path, const std::string* bytes) {
                if (std::filesystem::path(path).filename() == kept::kFileName)
                    Send(reportFd, bytes ? kWriteReport : kRemoveReport, bytes);
            });
        GameSession session(On(dir, seed));
        Press(session, Shown(session, kContinue) ? kContinue : kStart);
        if (!autoplay::Settle(session)) _exit(kUnsettled);
        auto* controller = GameController::Instance();
        for (;;) {
            CloseGuidance(session);
            if (controller->IsGameOver()) {
                controller->ResetData();  // the game-over panel's play again
                if (!autoplay::Settle(session)) _exit(kUnsettled);
                continue;
            }
            if (autoplay::PlayMove(session) == autoplay::Played::Nothing) _exit(kStuck);
            // The game-over panel is up and the game settled: it must not be offered again.
            if (controller->IsGameOver()) Send(reportFd, kGameOverReport);
            usleep(kPaceUs);
        }
    } catch (...) {
        _exit(kThrew);
    }
}

// ---- the parent's checks ----

FileState ReadState(const std::string& path) {
    engine::FileRead r = engine::ReadFile(path, kept::kMaxBytes);
    EXPECT_NE(r.outcome, engine::FileRead::Outcome::Unreadable) << path << ": " << r.error;
    EXPECT_NE(r.outcome, engine::FileRead::Outcome::TooLarge) << path << ": " << r.error;
    if (!r.Ok()) return std::nullopt;
    return std::move(r.text);
}

std::string Show(const FileState& s) {
    return s ? "\"" + *s + "\"" : std::string("no file");
}

template <class Doc>
void ExpectValid(const TempDir& dir) {
    Doc doc;
    std::string reason;
    const auto text = engine::ReadWholeFile(dir.File(Doc::kFileName));
    ASSERT_TRUE(text) << Doc::kFileName;
    EXPECT_EQ(save::Parse(*text, doc, reason), save::ReadStatus::Ok)
        << Doc::kFileName << ": " << reason;
}

void ExpectNothingSetAside(const TempDir& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find(".broken"), std::string::npos)
            << "set aside: " << e.path();
}

/// Every cell holds one playable tile that knows its cell, and the grid's codes agree with it.
void ExpectBoardWhole(const std::string& when) {
    const auto& b = *EliminateManager::Instance();
    std::set<const SoilItemData*> seen;
    for (int x = 0; x < b.xCol; ++x) {
        for (int y = 0; y < b.yRow; ++y) {
            const SoilItemData* t = b.arrSoil.At(x, y);
            ASSERT_TRUE(t && t->CanColor() && !t->gameObject().IsDestroyed())
                << when << ": cell " << x << "," << y << " holds no playable tile";
            EXPECT_TRUE(t->x == x && t->y == y) << when << ": the tile of cell " << x << "," << y
                                                << " says " << t->x << "," << t->y;
            EXPECT_TRUE(seen.insert(t).second) << when << ": a tile sits in two cells";
            const SoilItemColor* c = t->SoilItemColorCommponent();
            EXPECT_EQ(b.arrSoil.ColourCode(b.arrSoil.Index(x, y)), ToInt(c->color))
                << when << ": the grid's colour of cell " << x << "," << y << " is out of step";
            EXPECT_EQ(b.arrSoil.LevelCode(b.arrSoil.Index(x, y)), ToInt(c->equipColor))
                << when << ": the grid's level of cell " << x << "," << y << " is out of step";
        }
    }
}

/// Continues the game of the file as a player does and plays it to its end.
void PlayRestoredToTheEnd(GameSession& s, const KeptGame& game, const std::string& path) {
    Press(s, kContinue);
    ASSERT_TRUE(autoplay::Settle(s));
    auto* controller = GameController::Instance();
    const playerInfo& p = *playerInfo::Instance();
    ASSERT_FALSE(controller->IsGameOver()) << "a kept game cannot be over";
    EXPECT_EQ(p.ScoreNumber(), game.score);
    EXPECT_EQ(p.StepNumber(), game.steps);
    EXPECT_EQ(p.HammerNumber(), game.hammer);
    EXPECT_EQ(p.ColorNumber(), game.colour);
    EXPECT_EQ(p.MoveNumber(), game.move);
    EXPECT_EQ(p.EquipMaxLevel(), game.equipMaxLevel);
    EXPECT_EQ(EliminateManager::Instance()->WhiteSoilNumber(), game.whiteSoilNumber);
    const std::optional<KeptGame> onBoard = kept::Capture();
    ASSERT_TRUE(onBoard) << "the restored game is not at a settled moment";
    EXPECT_TRUE(*onBoard == game) << "on the board:\n"
                                  << kept::Serialize(*onBoard) << "\nin the file:\n"
                                  << kept::Serialize(game);
    ExpectBoardWhole("restored");
    int moves = 0;
    for (; moves < 5000 && !controller->IsGameOver(); ++moves) {
        CloseGuidance(s);
        ASSERT_NE(autoplay::PlayMove(s), autoplay::Played::Nothing)
            << "no merge and no skill, and the restored game goes on";
        ExpectBoardWhole("restored, move " + std::to_string(moves + 1));
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_TRUE(controller->IsGameOver()) << "the restored game did not end in 5000 moves";
    EXPECT_GE(p.StepNumber(), game.steps);
    // Not left to the background writer: the ranking has the game already.
    EXPECT_FALSE(engine::FileExists(path)) << "a game over leaves the game on the disk";
}

TEST(GameInProgressKill, KilledAnywhereLeavesTheLastKeptGameOrNoneAndItPlaysOn) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have";
#endif
    const testsupport::QuietLog quiet;
    TempDir dir;
    const std::string path = dir.File(kept::kFileName);
    { GameSession first(On(dir.Path(), 1)); }  // the save documents and the preferences
    FileState before = ReadState(path);
    ASSERT_FALSE(before);

    std::mt19937 rng(20240613);
    std::uniform_int_distribution<int> delayUs(0, 2000);
    constexpr int kKills = 300;
    constexpr int kRestoreEvery = 50;
    int olderKept = 0;        // killed after a write was asked and before it was made
    int killsNoFile = 0;      // killed between a game over or a new game and the next kept game
    int killsUnreported = 0;  // killed while starting, before a word about the file
    int killsAfterGameOver = 0;
    int killsOwed = 0;  // the file held a finished game, owed its ranking entry
    size_t reported = 0;
    size_t gameOvers = 0;
    int restoresPlayed = 0;
    bool restoreDue = false;
    for (int i = 0; i < kKills; ++i) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PlayUntilKilled(dir.Path(), 1000 + static_cast<uint64_t>(i), fds[1]);
        }
        close(fds[1]);
        // Mostly at the first or second write (the first comes at once, the next an interval
        // later), now and then before any or a few more in.
        const int pick = static_cast<int>(rng() % 10);
        const int wanted = pick == 0   ? 0
                           : pick <= 4 ? 1
                           : pick <= 8 ? 2
                                       : 3 + static_cast<int>(rng() % 8);
        Reports reports(fds[0]);
        const bool reached = reports.WaitFor(static_cast<size_t>(wanted));
        if (reached) usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        reports.Drain();
        close(fds[0]);
        ASSERT_TRUE(reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child " << i << " ended by itself: "
            << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                  : "signal " + std::to_string(WTERMSIG(status)));
        if (HasFatalFailure()) return;

        // One writer makes the requests one after another, the report right before each: every
        // request but the last was done, and the last one was done or not yet.
        std::vector<FileState> after{before};
        for (const FileState& r : reports.Whole())
            after.push_back(r);
        const size_t n = after.size() - 1;
        const FileState now = ReadState(path);
        const bool last = now == after[n];
        const bool older = !reports.Cut() && n > 0 && now == after[n - 1];
        if (!last && !older) {
            int reportedAt = -1;
            for (size_t k = 0; k <= n; ++k)
                if (after[k] == now) reportedAt = static_cast<int>(k);
            ADD_FAILURE() << "kill " << i << " after " << n << " reports"
                          << (reports.Cut() ? " (one more cut short)" : "") << " left " << Show(now)
                          << "\n"
                          << (reportedAt < 0 ? "which no request asked for"
                                             : "which is state " + std::to_string(reportedAt) +
                                                   ", an older one")
                          << "\nthe last request left: " << Show(after[n]);
            return;
        }
        // A game over settles the game at once (the ranking takes it): from then on the file
        // must not offer that game, nor anything older, to be played on and settled again.
        if (now && !reports.GameOvers().empty()) {
            const size_t over = reports.GameOvers().back();
            for (size_t k = 0; k <= over; ++k) {
                if (after[k] != now) continue;
                ADD_FAILURE() << "kill " << i << ": the game was over (its panel shown, its "
                              << "score ranked) after " << over << " of " << n
                              << " reports, yet the file still holds state " << k << " of it:\n"
                              << *now;
                return;
            }
        }
        olderKept += last ? 0 : 1;
        killsNoFile += now ? 0 : 1;
        killsUnreported += n == 0 ? 1 : 0;
        killsAfterGameOver += reports.GameOvers().empty() ? 0 : 1;
        reported += n;
        gameOvers += reports.GameOvers().size();
        ExpectValid<PlayerList>(dir);
        ExpectValid<TanskList>(dir);
        ExpectValid<OneEquipList>(dir);
        ExpectValid<OtherEquipList>(dir);

        restoreDue = restoreDue || i % kRestoreEvery == kRestoreEvery - 1;
        {
            std::string reason;
            GameSession fresh(On(dir.Path(), 7000 + static_cast<uint64_t>(i)));
            const bool offered = Shown(fresh, kContinue);
            if (!now) {
                EXPECT_FALSE(offered) << "kill " << i << ": no file, yet continue is offered";
            } else if (KeptGame game; !kept::Parse(*now, game, reason)) {
                ADD_FAILURE() << "kill " << i << ": " << reason;
            } else if (kept::IsFinished(game)) {
                // Killed between the game over and the removal: ranked by this start, once.
                ++killsOwed;
                EXPECT_FALSE(offered) << "kill " << i << ": a finished game is offered";
                EXPECT_FALSE(engine::FileExists(path))
                    << "kill " << i << ": the start left the finished game on the disk";
                EXPECT_GT(ScoreRanking::Instance()->Entries().size(), 0u)
                    << "kill " << i << ": the finished game was not ranked";
            } else {
                const auto& found = GameController::Instance()->GameKeeper().Found();
                EXPECT_TRUE(found && *found == game)
                    << "kill " << i << ": the start found "
                    << (found ? kept::Serialize(*found) : std::string("nothing"));
                if (restoreDue && offered) {
                    PlayRestoredToTheEnd(fresh, game, path);
                    restoreDue = false;
                    ++restoresPlayed;
                }
            }
        }
        ExpectNothingSetAside(dir);
        if (HasFailure()) return;
        before = ReadState(path);
    }
    std::printf(
        "%d kills, %zu reported writes and removals, %zu game overs; kills: %d before "
        "any report, %d after a game over, %d leaving no file, %d leaving the older "
        "text, %d leaving a finished game; %d restored games played to the end\n",
        kKills, reported, gameOvers, killsUnreported, killsAfterGameOver, killsNoFile, olderKept,
        killsOwed, restoresPlayed);
    // The run must have reached the moments it is about.
    EXPECT_GE(restoresPlayed, kKills / kRestoreEvery - 1);
    EXPECT_GT(killsUnreported, 0) << "no kill while a child was starting";
    EXPECT_GT(killsAfterGameOver, 0) << "no kill in a child that went through a game over";
    EXPECT_GT(olderKept, 0) << "no kill came between a request and its write";
}

}  // namespace
