// Keeping the game in progress: what a settled move pays for it (the board read and written out,
// the text handed to the background writer), what the whole write costs on this disk, and what
// finding and restoring a kept game adds to the start.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/app/game_scene.h"
#include "game/board/game_controller.h"
#include "game/board/game_in_progress.h"
#include "game/player/player_info.h"
#include "game/ui/ui_mangger.h"

namespace {

std::string BenchDir(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// A 5 x 6 game after its first cascade, in a data folder of its own.
struct Game {
    std::string dir;
    std::unique_ptr<GameSession> session;
    bool removeDir = true;

    explicit Game(const char* name) : dir(BenchDir(name)) {
        engine::Log::SetEcho(false);
        std::filesystem::remove_all(dir);
        SessionOptions o;
        o.dataDir = dir;
        session = std::make_unique<GameSession>(o);
        session->StartGame();
        session->Settle();
        UIMangger::Instance()->HidePanelGuidance();
    }
    ~Game() {
        session.reset();
        if (removeDir) std::filesystem::remove_all(dir);
        engine::Log::SetEcho(true);
    }
    GameInProgress& keeper() { return GameController::Instance()->GameKeeper(); }
    // A new score each time, so that every Keep has a new text to write.
    void NextMoment() { playerInfo::Instance()->scoreNumber += 10; }
};

// Reading the board and writing its text: the part of Keep that is the game's own work.
void BM_GameInProgressCaptureAndText(benchmark::State& state) {
    Game g("ff-bench-kept-text");
    size_t bytes = 0;
    for (auto _ : state) {
        g.NextMoment();
        const auto game = kept::Capture();
        const std::string text = kept::Serialize(*game);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GameInProgressCaptureAndText)->Unit(benchmark::kMicrosecond);

// Goal: at most 1 ms. What the settled move waits for: the board read, its text, the hand-off
// to the background writer (which then writes, flushes and renames on its own thread).
void BM_GameInProgressKeepAfterAMove(benchmark::State& state) {
    Game g("ff-bench-kept-keep");
    for (auto _ : state) {
        g.NextMoment();
        g.keeper().Keep();
    }
    g.keeper().Flush();  // after the timed loop
}
BENCHMARK(BM_GameInProgressKeepAfterAMove)->Unit(benchmark::kMicrosecond);

// The whole write as the disk sees it: the temporary file written and flushed, renamed over
// the old one and the folder flushed. Paid by the writer's thread, not by the move.
void BM_GameInProgressKeepAndWaitForTheDisk(benchmark::State& state) {
    Game g("ff-bench-kept-disk");
    for (auto _ : state) {
        g.NextMoment();
        g.keeper().Keep();
        g.keeper().Flush();
    }
}
BENCHMARK(BM_GameInProgressKeepAndWaitForTheDisk)->Unit(benchmark::kMicrosecond);

// The same write without the two flushes to disk (the rename alone keeps it atomic against a
// crash of the application, not against a power cut): what the flushes cost here.
void BM_AtomicRenameWithoutFlushes(benchmark::State& state) {
    Game g("ff-bench-kept-rename");
    const std::string text = kept::Serialize(*kept::Capture());
    const std::string path = g.dir + "/" + kept::kFileName;
    const std::string temp = path + ".tmp";
    for (auto _ : state) {
        {
            std::FILE* f = std::fopen(temp.c_str(), "wb");
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        std::rename(temp.c_str(), path.c_str());
    }
}
BENCHMARK(BM_AtomicRenameWithoutFlushes)->Unit(benchmark::kMicrosecond);

// A returning player with a game in progress: from the start of the run to the start screen,
// with the kept game found and checked. Compare with BM_StartToGameFirstFrame; "frames" must
// be the same.
void BM_StartWithAGameInProgress(benchmark::State& state) {
    const std::string dir = BenchDir("ff-bench-kept-start");
    {
        Game g("ff-bench-kept-start");
        g.removeDir = false;  // a run that ended with its game kept
    }
    engine::Log::SetEcho(false);
    SessionOptions o;
    o.dataDir = dir;
    long long frames = 0;
    bool found = false;
    for (auto _ : state) {
        GameSession session(o);
        frames = session.world().time().frameCount;
        found = GameController::Instance()->HasGameToContinue();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["found"] = found ? 1.0 : 0.0;
    std::filesystem::remove_all(dir);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_StartWithAGameInProgress)->Unit(benchmark::kMillisecond);

// The continue button: the kept game put back on the board (counters, 30 tiles with their
// pictures, connected pictures, hint, end-of-move test). Goal: well inside one frame (16.7 ms),
// so that continuing adds at most one frame to the start.
void BM_ContinueAKeptGame(benchmark::State& state) {
    const std::string dir = BenchDir("ff-bench-kept-continue");
    std::string text;
    {
        Game g("ff-bench-kept-continue");
        g.keeper().Flush();
        text = *engine::ReadWholeFile(g.dir + "/" + kept::kFileName);
    }
    engine::Log::SetEcho(false);
    std::filesystem::create_directories(dir);
    SessionOptions o;
    o.dataDir = dir;
    for (auto _ : state) {
        state.PauseTiming();
        engine::WriteFileAtomically(dir + "/" + kept::kFileName, text);
        auto session = std::make_unique<GameSession>(o);
        state.ResumeTiming();
        GameController::Instance()->IsGameOver(false);
        GameController::Instance()->OnContinueGame();
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_ContinueAKeptGame)->Unit(benchmark::kMillisecond);

}  // namespace
