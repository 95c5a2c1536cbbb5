// Two copies of the game on one data folder: the first owns it, the second plays on and writes
// nothing there (no document, preference, kept game, ranking or journal; nothing set aside),
// says so once in the log and once on the screen, and the first one's documents stay whole.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "data_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/config/config_manager.h"
#include "game/config/csv_table.h"
#include "game/player/player_info.h"
#include "game/player/score_ranking.h"
#include "quiet_log.h"
#include "session_fixture.h"

namespace {

namespace fs = std::filesystem;
using testdata::TempDir;

constexpr const char* kNotice = "notice: 游戏已在另一个窗口中运行，本次进度不会保存";
constexpr const char* kInUse = "is in use by another copy of the game";

// Every file of the folder with its inode and its bytes: an atomic write (a new inode), a set
// aside, a removal or a new file all show.
using Snapshot = std::map<std::string, std::pair<ino_t, std::string>>;
Snapshot Take(const std::string& dir) {
    Snapshot s;
    for (const auto& e : fs::directory_iterator(dir)) {
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        s[e.path().filename().string()] = {st.st_ino,
                                           engine::ReadWholeFile(e.path().string()).value_or("")};
    }
    return s;
}

std::vector<std::string> Names(const Snapshot& s) {
    std::vector<std::string> names;
    for (const auto& [name, file] : s)
        names.push_back(name);
    return names;
}

using testsession::On;

// What an earlier run leaves: the four documents, prefs.json, Ranking.json, a game in progress
// and (as if it stopped in the middle of a settlement) a journal.
void LeaveAPlayersFolder(const std::string& dir) {
    {
        GameSession first(On(dir, 3));
        autoplay::PlayGames(first, 2, {});
        autoplay::PlayGame(first, /*firstStart=*/false, /*maxMoves=*/4);
    }
    const std::string player = engine::ReadWholeFile(dir + "/PlayerListText.Json").value();
    const nlohmann::json journal{{"files", {{{"name", "PlayerListText.Json"}, {"text", player}}}}};
    engine::WriteFileAtomically(dir + "/SaveJournal.json", journal.dump());
}

// Files that the owner would set aside as ".broken" at its start.
void LeaveBrokenFiles(const std::string& dir) {
    for (const char* name :
         {"prefs.json", "PlayerListText.Json", "TaskListText.Json", "EquipOneListText.Json",
          "EquipOtherListText.Json", "Ranking.json", "GameInProgress.json", "SaveJournal.json"})
        engine::WriteFileAtomically(dir + "/" + name, "{not json");
}

long LinesWith(const engine::LogCapture& log, const std::string& part) {
    return std::count_if(log.Lines().begin(), log.Lines().end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

struct Played {
    int games = 0;
    int best = 0;
    int32_t bestInMemory = 0;
    size_t ranked = 0;
};

Played PlayThreeGames(const std::string& dir) {
    Played p;
    GameSession second(On(dir, 5));
    autoplay::PlayGames(second, 3, [&](int, const autoplay::GameSummary& g) {
        p.games += g.finished ? 1 : 0;
        p.best = std::max(p.best, g.score);
    });
    p.bestInMemory = second.world().prefs().GetInt("HeightScore_3");
    p.ranked = ScoreRanking::Instance()->Entries().size();
    second.world().Quit();  // the quit's writes too
    return p;
}

TEST(SharedDataFolder, ASecondCopyPlaysOnAndWritesNothingThere) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page is one process: its folder is never held elsewhere";
#endif
    struct Case {
        const char* name;
        void (*leave)(const std::string&);
    };
    for (const Case& c :
         {Case{"a player's folder", LeaveAPlayersFolder}, Case{"broken files", LeaveBrokenFiles}}) {
        SCOPED_TRACE(c.name);
        TempDir dir, control;
        c.leave(dir.Path());
        fs::copy(dir.Path(), control.Path(), fs::copy_options::overwrite_existing);
        // The other copy's claim (flock conflicts within a process as between two).
        const engine::FolderLock other = engine::FolderLock::Claim(dir.Path());
        ASSERT_TRUE(other.Owned()) << other.Error();
        const Snapshot before = Take(dir.Path());
        engine::LogCapture log;
        const Played p = PlayThreeGames(dir.Path());
        EXPECT_EQ(p.games, 3) << "play goes on";
        EXPECT_GE(p.bestInMemory, p.best) << "the best score is kept for the run, in memory";
        EXPECT_GE(p.ranked, 3u) << "the run's games are ranked, in memory";
        EXPECT_EQ(log.Count(kNotice), 1u);
        EXPECT_EQ(LinesWith(log, kInUse), 1);
        const Snapshot after = Take(dir.Path());
        EXPECT_EQ(Names(after), Names(before));
        EXPECT_TRUE(after == before) << "a file of the folder was written";

        // The same run as the owner does write there: the comparison above can fail.
        log.Clear();
        PlayThreeGames(control.Path());
        EXPECT_FALSE(Take(control.Path()) == Take(dir.Path()));
        EXPECT_EQ(log.Count(kNotice), 0u);
    }
}

TEST(SharedDataFolder, AFolderThatCannotBeLockedIsPlayedAsBeforeWithOneLine) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page takes no lock";
#endif
    TempDir dir;
    engine::WriteFileAtomically(dir.File("file"), "x");
    const std::string folder = dir.File("file/data");  // cannot be made
    engine::LogCapture log;
    {
        GameSession session(On(folder, 1));
        EXPECT_FALSE(session.world().files().WritableDirHeldElsewhere());
        autoplay::PlayGames(session, 1, {});
    }
    EXPECT_EQ(LinesWith(log, "the data folder " + folder + " cannot be locked ("), 1);
    EXPECT_EQ(LinesWith(log, kInUse), 0);
    EXPECT_EQ(log.Count(kNotice), 0u);
    // The saves' own failure path speaks for the folder, as it did before.
    EXPECT_TRUE(log.Contains("notice: 进度暂时无法保存，游戏会继续尝试"));
}

// ---- two processes ----

#ifdef FF_RUNNER_PROGRAM
// The command's exit status and everything it printed.
std::pair<int, std::string> RunRunner(const std::string& arguments) {
    const std::string command = "'" FF_RUNNER_PROGRAM "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Every settled task's reward is there, as the table gives it.
void ExpectEverySettledTaskRewarded(const std::string& dir, int expectedBest) {
    testdata::DataWorld data(dir);
    playerInfo& p = data.player();
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    int settled = 0;
    for (size_t i = 0; i < std::min(rows.size(), p.tanskList.data.size()); ++i) {
        if (!p.tanskList.data[i].isOK) continue;
        ++settled;
        const TaskInfoCfg& row = *rows[i];
        if (row.ContinuousNumber() != 0) {
            const OneEquip* e = p.GetOneEquipByEquipID(row.UnlockSkinID());
            ASSERT_NE(e, nullptr);
            const auto chicks = config::Split(e->equipIcon, '&');
            EXPECT_NE(std::find(chicks.begin(), chicks.end(), row.ChickenSkinIcon()), chicks.end())
                << "task " << row.ID() << " settled but chick " << row.ChickenSkinIcon()
                << " not open";
        } else if (row.TargetScore() != 0 || row.ClearNum() != 0) {
            const OtherEquip* e = p.GetOtherEquipByEquipID(row.UnlockSkinID());
            ASSERT_NE(e, nullptr);
            const bool open = std::any_of(e->otherEquipStruct.begin(), e->otherEquipStruct.end(),
                                          [&](const OtherEquipStruct& s) {
                                              return s.equipIcon == row.EquipSkinIcon() && s.isOpen;
                                          });
            EXPECT_TRUE(open) << "task " << row.ID() << " settled but skin " << row.EquipSkinIcon()
                              << " not open";
        }
    }
    EXPECT_GT(settled, 10) << "the games settled too few tasks to tell";
    EXPECT_EQ(data.world.prefs().GetInt("HeightScore_3"), expectedBest);
}

TEST(SharedDataFolder, ASecondRunnerOnTheFolderOfARunningGameWritesNothingThere) {
    TempDir dir;
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each side holds only its own ends: a death on either side ends the other's read.
        close(toParent[0]);
        close(toChild[1]);
        // The first copy: owns the folder, waits while the second runs, then plays 15 games.
        const testsupport::QuietLog quiet;
        int best = 0;
        {
            GameSession first(On(dir.Path(), 1));
            const char owned = first.world().files().WritableDirHeldElsewhere() ? 'n' : 'y';
            (void)!write(toParent[1], &owned, 1);
            char go = 0;
            if (read(toChild[0], &go, 1) != 1) _exit(3);
            autoplay::PlayGames(first, 15, [&](int, const autoplay::GameSummary& g) {
                best = std::max(best, g.score);
            });
        }
        (void)!write(toParent[1], &best, sizeof best);
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    char owned = 0;
    ASSERT_EQ(read(toParent[0], &owned, 1), 1);
    EXPECT_EQ(owned, 'y');

    const Snapshot before = Take(dir.Path());
    const auto [status, out] = RunRunner("--autoplay 15 --seed 2 --data-dir '" + dir.Path() + "'");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("fieldforge-run: the data folder " + dir.Path() + " " + kInUse +
                       "; this run plays on and writes nothing there\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("15 games in"), std::string::npos) << out;
    EXPECT_TRUE(Take(dir.Path()) == before) << "the second run wrote to the folder";

    const char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int best = -1;
    ASSERT_EQ(read(toParent[0], &best, sizeof best), static_cast<ssize_t>(sizeof best));
    int childStatus = 0;
    ASSERT_EQ(waitpid(child, &childStatus, 0), child);
    close(toParent[0]);
    close(toChild[1]);
    ASSERT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    ExpectEverySettledTaskRewarded(dir.Path(), best);

    // The first copy has ended: the folder is free for the next one.
    EXPECT_TRUE(engine::FolderLock::Claim(dir.Path()).Owned());
    const auto [again, log] = RunRunner("--autoplay 1 --seed 2 --data-dir '" + dir.Path() + "'");
    EXPECT_EQ(again, 0) << log;
    EXPECT_EQ(log.find(kInUse), std::string::npos) << log;
}
#endif

}  // namespace
