#include "game/app/scene_settings.h"

#include <cmath>
#include <cstdint>

#include "engine/files.h"
#include "engine/json_depth.h"
#include "engine/log.h"
#include "engine/number_text.h"

namespace {

using Json = nlohmann::json;
using Fault = SceneSettings::Fault;

constexpr const char* kFile = "Settings/Scene.json";
// The file holds a handful of numbers; anything this large is not a settings file.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
// A value quoted in a log line is cut to this many bytes.
constexpr size_t kMaxQuoted = 80;

// The value as JSON text, cut (at a character boundary) when it is long.
std::string Quoted(const Json& v) {
    std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() <= kMaxQuoted) return s;
    size_t cut = kMaxQuoted;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut;
    return s.substr(0, cut) + "...";
}

std::string PointText(const engine::Vec3& p) {
    return "[" + engine::FloatText(p.x) + ", " + engine::FloatText(p.y) + "]";
}

// What the camera fit shows on every screen shape: half of 5.76 across, half of 10.224 up.
constexpr double kHalfWidth = 2.88;
constexpr double kHalfHeight = 5.112;

struct Setting {
    const char* name;  // as in the file
    int SceneSettings::*whole = nullptr;
    float SceneSettings::*number = nullptr;
    engine::Vec3 SceneSettings::*point = nullptr;
    double min = 0, max = 0;  // whole and number: the range, both ends included
};

// Times start at a millisecond, far below one frame: "above 0" without values that round to 0.
constexpr double kShortest = 0.001;

const Setting kSettings[] = {
    {.name = "board.columns", .whole = &SceneSettings::columns, .min = 2, .max = 5},
    {.name = "board.rows", .whole = &SceneSettings::rows, .min = 2, .max = 6},
    {.name = "board.position", .point = &SceneSettings::boardPosition},
    {.name = "board.fillTime", .number = &SceneSettings::fillTime, .min = kShortest, .max = 0.5},
    {.name = "board.equipTime", .number = &SceneSettings::equipTime, .min = kShortest, .max = 0.5},
    {.name = "board.levelUpClipLength",
     .number = &SceneSettings::levelUpClipLength,
     .min = kShortest,
     .max = 2},
    {.name = "rootPosition", .point = &SceneSettings::rootPosition},
    {.name = "cameraSize", .number = &SceneSettings::cameraSize, .min = 1, .max = 20},
};

std::string RangeText(double v) {
    return engine::FloatText(static_cast<float>(v));
}

// The value the setting holds now, as the file writes it.
std::string Current(const Setting& s, const SceneSettings& from) {
    if (s.whole) return std::to_string(from.*s.whole);
    if (s.number) return engine::FloatText(from.*s.number);
    return PointText(from.*s.point);
}

bool Finite(const Json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

// Takes the value into the setting; "" when taken, or why not.
std::string Take(const Setting& s, const Json& v, SceneSettings& to) {
    if (s.whole) {
        // Integers of any width are compared as they are, so 4294967301 is not 5.
        bool ok = false;
        if (v.is_number_unsigned())
            ok = v.get<uint64_t>() <= static_cast<uint64_t>(s.max) &&
                 static_cast<double>(v.get<uint64_t>()) >= s.min;
        else if (v.is_number_integer())
            ok = static_cast<double>(v.get<int64_t>()) >= s.min &&
                 static_cast<double>(v.get<int64_t>()) <= s.max;
        if (!ok)
            return "must be an integer from " + RangeText(s.min) + " to " + RangeText(s.max) +
                   ", not " + Quoted(v);
        to.*s.whole = static_cast<int>(v.get<int64_t>());
        return "";
    }
    if (s.number) {
        double d = 0;
        if (!Finite(v, d) || d < s.min || d > s.max)
            return "must be a number from " + RangeText(s.min) + " to " + RangeText(s.max) +
                   ", not " + Quoted(v);
        to.*s.number = static_cast<float>(d);
        return "";
    }
    double x = 0, y = 0;
    const bool ok = v.is_array() && v.size() == 2 && Finite(v[0], x) && Finite(v[1], y) &&
                    std::abs(x) <= kHalfWidth && std::abs(y) <= kHalfHeight;
    if (!ok)
        return "must be [x, y] with x from -" + RangeText(kHalfWidth) + " to " +
               RangeText(kHalfWidth) + " and y from -" + RangeText(kHalfHeight) + " to " +
               RangeText(kHalfHeight) + ", not " + Quoted(v);
    to.*s.point = {static_cast<float>(x), static_cast<float>(y), 0.f};
    return "";
}

// Applies every member of one object, the top level (prefix "") or "board" ("board.").
void ApplyObject(const Json& obj, const std::string& prefix, SceneSettings& to,
                 std::vector<Fault>& faults) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string name = prefix + it.key();
        if (name == "board") continue;  // an object of its own
        const Setting* found = nullptr;
        for (const Setting& s : kSettings)
            if (name == s.name) found = &s;
        if (!found) {
            faults.push_back({name, "is not a scene setting", ""});
            continue;
        }
        const std::string kept = Current(*found, to);
        if (std::string why = Take(*found, it.value(), to); !why.empty())
            faults.push_back({name, std::move(why), kept});
    }
}

}  // namespace

std::string SceneSettings::Fault::Describe() const {
    return setting.empty() ? reason : setting + " " + reason;
}

void SceneSettings::Apply(const Json& j, std::vector<Fault>& faults) {
    if (!j.is_object()) {
        faults.push_back({"", "must be a JSON object, not " + Quoted(j), ""});
        return;
    }
    ApplyObject(j, "", *this, faults);
    if (auto b = j.find("board"); b != j.end()) {
        if (!b->is_object())
            faults.push_back({"board", "must be an object, not " + Quoted(*b), ""});
        else
            ApplyObject(*b, "board.", *this, faults);
    }
}

SceneSettings SceneSettings::Read(const std::string& readOnlyDir, std::vector<std::string>& log) {
    SceneSettings s;
    const std::string path = readOnlyDir + "/" + kFile;
    const std::string everyDefault = "; every scene setting keeps its default";
    const engine::FileRead file = engine::ReadFile(path, kMaxFileBytes);
    switch (file.outcome) {
        case engine::FileRead::Outcome::Absent:
            return s;
        case engine::FileRead::Outcome::Unreadable:
            log.push_back(std::string(kFile) + " cannot be read (" + file.error + ")" +
                          everyDefault);
            return s;
        case engine::FileRead::Outcome::TooLarge:
            log.push_back(std::string(kFile) + " has " + file.error +
                          ", far more than scene settings take" + everyDefault);
            return s;
        case engine::FileRead::Outcome::Ok:
            break;
    }
    if (engine::JsonNestingDepth(file.text) > engine::kJsonMaxNesting) {
        log.push_back(std::string(kFile) + " is nested deeper than " +
                      std::to_string(engine::kJsonMaxNesting) + " levels" + everyDefault);
        return s;
    }
    const Json j = Json::parse(file.text, nullptr, false);
    if (j.is_discarded()) {
        log.push_back(std::string(kFile) + " is not JSON" + everyDefault);
        return s;
    }
    if (!j.is_object()) {
        log.push_back(std::string(kFile) + " is not a JSON object" + everyDefault);
        return s;
    }
    std::vector<Fault> faults;
    s.Apply(j, faults);
    for (const Fault& f : faults)
        log.push_back(std::string(kFile) + ": " + f.Describe() +
                      (f.kept.empty() ? "; ignored" : "; the default " + f.kept + " is used"));
    return s;
}

SceneSettings SceneSettings::Load(const std::string& readOnlyDir) {
    std::vector<std::string> log;
    SceneSettings s = Read(readOnlyDir, log);
    for (const std::string& line : log)
        engine::Log::Write(line);
    return s;
}
