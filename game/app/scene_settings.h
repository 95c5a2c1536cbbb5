// Values that belong to the game scene: the board's size and timings and where things sit.
// They ship in Settings/Scene.json; anything missing there keeps the value below.
//
// Only values that play are taken from JSON (the file, or a runner script's "settings"):
// - board sides of 2 to 5 columns and 2 to 6 rows: the camera fit shows 5.76 world units across
//   on every phone shape and at least 10.2 up, columns are 1.1 apart and rows 1.15, so a sixth
//   column leaves narrow screens and a seventh row runs under the skill confirmation;
// - fillTime and equipTime from 0.001 to 0.5 s (the largest board fills in about 3 s),
//   levelUpClipLength from 0.001 to 2 s;
// - positions whose x is within ±2.88 and y within ±5.112, the half-sizes every screen shows;
// - cameraSize from 1 to 20.
// Settings built in code (tests, benchmarks) are not checked.
#pragma once

#include <string>
#include <vector>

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

    /// A member of the JSON that could not be used.
    struct Fault {
        std::string setting;  // as in the file: "board.columns"; empty for the whole object
        std::string reason;   // quotes the value: "must be an integer from 2 to 5, not 1000"
        std::string kept;     // the value the setting keeps ("5"); empty when nothing is kept
        /// "board.columns must be an integer from 2 to 5, not 1000".
        std::string Describe() const;
    };

    /// Overrides the values present in the JSON object (the same layout as Scene.json). A
    /// member of the wrong type, out of range or unknown leaves its value as it was and adds
    /// one fault; the other members still apply.
    void Apply(const nlohmann::json& j, std::vector<Fault>& faults);
    /// Reads Settings/Scene.json of the read-only data folder (defaults when absent) and adds
    /// one log line for every setting it could not use, or one for a file that cannot be read
    /// at all (which leaves every default).
    static SceneSettings Read(const std::string& readOnlyDir, std::vector<std::string>& log);
    /// Read, with its lines written to the platform log.
    static SceneSettings Load(const std::string& readOnlyDir);
};
