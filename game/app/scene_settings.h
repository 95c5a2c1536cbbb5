// Values that belong to the game scene: the board's size and timings and where things sit.
// They ship in Settings/Scene.json; anything missing there keeps the value below.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/math.h"

struct SceneSettings {
    int columns = 5;                              // board columns (xCol)
    int rows = 6;                                 // board rows (yRow)
    engine::Vec3 boardPosition{-0.2f, 0.f, 0.f};  // within the game root; centres the grid
    float fillTime = 0.1f;                        // one refill step and one slide, seconds
    float equipTime = 0.2f;          // base pause before each level step of an upgrade, seconds
    float levelUpClipLength = 0.7f;  // the level-up clip; the upgrade ends 0.5 s before its end
    engine::Vec3 rootPosition{0.f, -0.1f, 0.f};  // the game root, moved on very tall screens
    float cameraSize = 5.12f;                    // orthographic size before the camera fit runs

    /// Overrides the values present in the JSON object (the same layout as Scene.json); a
    /// member of the wrong type is reported in error and left as it was.
    bool Apply(const nlohmann::json& j, std::string& error);
    /// Reads Settings/Scene.json of the read-only data folder; defaults when absent.
    static SceneSettings Load(const std::string& readOnlyDir, std::string& error);
};
