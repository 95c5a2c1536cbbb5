// A world with the configuration tables and the player state over a fresh data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/backend/headless/headless.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/config/config_manager.h"
#include "game/player/player_info.h"

namespace testdata {

/// A new empty folder under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = (std::filesystem::temp_directory_path() /
                 ("ff-test-" + std::to_string(rd()) + std::to_string(rd())))
                    .string();
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline engine::TextAsset ShippedTable(const std::string& name) {
    engine::Resources res({FF_ASSETS_DIR});
    auto asset = res.LoadTextAsset("Tables/" + name + ".csv");
    return asset ? *asset : engine::TextAsset{name, ""};
}

/// Starts a run of the data side: tables at creation, documents before the first frame.
class DataWorld {
  public:
    explicit DataWorld(const std::string& dataDir,
                       engine::TextAsset tasks = ShippedTable("TaskInfo"),
                       engine::TextAsset equips = ShippedTable("EquipInfo"))
        : world(MakeConfig(dataDir)), loop(world) {
        engine::Template tpl{
            "GameData", [&](engine::GameObject& root) {
                auto& config =
                    root.world().CreateObject("ConfigManager", &root).Add<ConfigManager>();
                config.csvTaskInfo = tasks;
                config.csvEquipInfo = equips;
                root.world().CreateObject("playerInfo", &root).Add<playerInfo>();
            }};
        world.Instantiate(tpl, nullptr);
        loop.Step();  // before the first frame: the documents load
    }
    playerInfo& player() { return *playerInfo::Instance(); }

    engine::World world;
    engine::HeadlessBackend loop;

  private:
    static engine::WorldConfig MakeConfig(const std::string& dataDir) {
        engine::WorldConfig c;
        c.writableDir = dataDir;
        c.readOnlyDir = FF_ASSETS_DIR;
        return c;
    }
};

}  // namespace testdata
