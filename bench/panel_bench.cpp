// The task panel's rebuild (every row with its progress) and a frame of the start screen (which
// keeps its best-score line up to date), headless, for a returning player.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/log.h"
#include "game/app/game_scene.h"
#include "game/ui/ui_mangger.h"

namespace {

SessionOptions ReturningPlayer(const char* folder) {
    SessionOptions o;
    o.dataDir = (std::filesystem::temp_directory_path() / folder).string();
    std::filesystem::remove_all(o.dataDir);
    { GameSession first(o); }
    return o;
}

void BM_OpenTaskPanel(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const SessionOptions o = ReturningPlayer("ff-bench-task-panel");
    {
        GameSession session(o);
        for (auto _ : state) {
            UIMangger::Instance()->ShowPanelTask();
            session.StepFrames(1);  // the rows of the opening before are gone
        }
    }
    std::filesystem::remove_all(o.dataDir);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_OpenTaskPanel)->Unit(benchmark::kMicrosecond);

void BM_StartScreenFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const SessionOptions o = ReturningPlayer("ff-bench-start-frame");
    {
        GameSession session(o);
        for (auto _ : state)
            session.StepFrames(1);
    }
    std::filesystem::remove_all(o.dataDir);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
