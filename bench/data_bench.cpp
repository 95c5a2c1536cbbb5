// The start-up of the game's data: both shipped tables and all four saved documents.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/backend/headless/headless.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/config/config_manager.h"
#include "game/player/player_info.h"
#include "game/services/debug_manager.h"

namespace {

engine::TextAsset Table(const std::string& name) {
    engine::Resources res({FF_ASSETS_DIR});
    return res.LoadTextAsset("Tables/" + name + ".csv").value_or(engine::TextAsset{name, ""});
}

// One run's data start-up: the tables load at creation, the documents before the first frame.
void StartData(const std::string& dir) {
    const auto tasks = Table("TaskInfo");
    const auto equips = Table("EquipInfo");
    engine::WorldConfig cfg;
    cfg.writableDir = dir;
    engine::World world(cfg);
    engine::Template tpl{
        "GameData", [&](engine::GameObject& root) {
            auto& c = root.world().CreateObject("ConfigManager", &root).Add<ConfigManager>();
            c.csvTaskInfo = tasks;
            c.csvEquipInfo = equips;
            root.world().CreateObject("playerInfo", &root).Add<playerInfo>();
        }};
    world.Instantiate(tpl, nullptr);
    world.Step(1.f / 60.f);
    benchmark::DoNotOptimize(playerInfo::Instance()->GetAllTaskListData().size());
}

// Goal: under 5 ms with every file present (a returning player).
void BM_DataStartUp(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string dir = (std::filesystem::temp_directory_path() / "ff-bench-data").string();
    std::filesystem::remove_all(dir);
    StartData(dir);  // the first launch writes the four files
    for (auto _ : state)
        StartData(dir);
    std::filesystem::remove_all(dir);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_DataStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
