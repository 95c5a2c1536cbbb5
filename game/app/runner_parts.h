// What the runner's files share (runner.cpp runs a script, script_steps.cpp reads its steps,
// runner_fields.cpp holds the fields of "set", runner_help.cpp the command line's help): not
// for use outside them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app/game_scene.h"
#include "game/app/runner.h"

namespace runner {

using Json = nlohmann::ordered_json;  // state lines keep their members in order
using In = nlohmann::json;            // scripts

// A script may not ask for more than this many frames in one step (about 46 hours of play),
// so that a typo cannot hang the runner.
constexpr long long kMaxFrames = 10'000'000;
constexpr double kMaxSeconds = static_cast<double>(kMaxFrames) / 60.0;

/// A text as JSON writes it, quotes included (bytes that are not UTF-8 replaced).
std::string Quote(const std::string& s);
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to);
/// A whole number, written as an integer or as a float without a fraction.
bool IsInt(const In& v);

// ---- the fields of "set" (runner_fields.cpp) ----

enum class ValueKind { Int, Bool, Number, Text };

struct Field {
    const char* name;
    ValueKind kind;
    double min;
    double max;
    const char* help;
    // Applies a value already checked against kind, min and max. Returns an error, or "".
    std::function<std::string(GameSession& s, const In& v)> apply;
};

/// Every field, in the order of the help text.
const std::vector<Field>& Fields();
const Field* FindField(const std::string& name);
/// "" when the value suits the field, or what is wrong with it.
std::string CheckValue(const Field& f, const In& v);

// ---- the steps (script_steps.cpp) ----

/// Reads one step; "" or the fault (without the step's name, which the caller adds).
std::string ParseStep(const In& j, ScriptStep& s);

}  // namespace runner
