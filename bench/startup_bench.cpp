// From the start of a run to the game scene's first frame, headless: entry scene, the
// asynchronous ad-id read, the scene load, the tables, the saved files.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/log.h"
#include "game/app/game_scene.h"

namespace {

void BM_StartToGameFirstFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    SessionOptions o;
    o.dataDir = (std::filesystem::temp_directory_path() / "ff-bench-startup").string();
    std::filesystem::remove_all(o.dataDir);
    { GameSession first(o); }  // a returning player: the saved files exist
    long long frames = 0;
    for (auto _ : state) {
        GameSession session(o);
        frames = session.world().time().frameCount;
    }
    state.counters["frames"] = static_cast<double>(frames);
    std::filesystem::remove_all(o.dataDir);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_StartToGameFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
