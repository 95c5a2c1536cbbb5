// Assembly of the game scene from templates and settings, and a session that runs it headless
// for tests and tools: start a game, tap a cell as a finger would, step frames and seconds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/ad_sdk.h"
#include "engine/backend/headless/headless.h"
#include "engine/world.h"
#include "game/app/scene_settings.h"

/// The name of the entry scene, whose only behaviour starts the advertising set-up.
inline constexpr const char* kEntryScene = "Entry";
void BuildEntryScene(engine::World& world);
/// Builds the objects of the game scene into the world: camera, managers, board and tiles.
void BuildGameScene(engine::World& world, const SceneSettings& settings);

/// The tile templates of a board (exposed for tests that build boards of their own).
engine::Template PlaceholderTemplate();
engine::Template TileTemplate(engine::World& world, const SceneSettings& settings);

/// Claims the world's writable folder for this process. When another copy of the game holds
/// it, logs so once and makes the preferences read-only; the save documents, the kept game and
/// the ranking see WritableDirHeldElsewhere() and write nothing either.
void ClaimDataFolder(engine::World& world);

struct SessionOptions {
    uint64_t seed = 1;
    std::string dataDir;       // writable data folder; empty: a fresh temporary folder
    std::string assetsDir;     // read-only data folder; empty: the shipped assets
    std::string resourcesDir;  // generated pictures and sounds; empty: the build's
    SceneSettings settings;
    bool settingsFromAssets = true;  // start from Settings/Scene.json, then apply `settings`?
    int screenWidth = 1080;
    int screenHeight = 1920;
    engine::ads::AdSdkSettings adSettings;  // how the ad network stand-in behaves in this run
    // The wall clock's date, fixed for a reproducible run; none: the system's.
    std::optional<engine::CalendarDate> date;
    bool mute = false;  // music and sound off for this run, the saved switches untouched
    bool keepGameInProgress = true;  // false: no GameInProgress.json (to measure its cost)
    bool keepPictureFiles = false;   // for a window: see engine::WorldConfig
};

class GameSession {
  public:
    explicit GameSession(SessionOptions options = {});
    ~GameSession();

    engine::World& world() { return *world_; }
    engine::HeadlessBackend& loop() { return *loop_; }
    const std::string& DataDir() const { return dataDir_; }

    /// What the start button does: clear IsGameOver and start a game.
    void StartGame();
    /// A finger's tap at the screen point of the cell's centre (begins in the next frame).
    void TapCell(int x, int y);
    /// The screen point of a cell's centre.
    engine::Vec2 CellScreenPoint(int x, int y);
    void StepFrames(long long n) { loop_->RunFrames(n); }
    void StepSeconds(double s) { loop_->RunSeconds(s); }
    /// Steps until no refill or upgrade runs and no tile is being removed; false on timeout.
    bool Settle(double maxSeconds = 30.0);
    bool Busy() const;

    /// Lays out a settled board: one string per row from row 0, cells separated by spaces; a
    /// cell is a colour letter and the level the player sees (b Brown, l Green_Light,
    /// d Green_Bottle, y Yellow, W White, G Gold: "b1", "W10"), or "." for a free cell. The
    /// connected pictures and the hint are refreshed as at the end of a refill.
    bool LayOutBoard(const std::vector<std::string>& rows, std::string& error);
    /// The board in the same notation.
    std::vector<std::string> BoardRows() const;

  private:
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::HeadlessBackend> loop_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
};
