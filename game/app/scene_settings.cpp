#include "game/app/scene_settings.h"

#include "engine/files.h"

namespace {

template <class T>
bool Read(const nlohmann::json& obj, const char* key, T& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if constexpr (std::is_same_v<T, int>) {
        if (!it->is_number_integer())
            return error = std::string(key) + " must be an integer", false;
        out = it->get<int>();
    } else {
        if (!it->is_number()) return error = std::string(key) + " must be a number", false;
        out = it->get<float>();
    }
    return true;
}

bool ReadPoint(const nlohmann::json& obj, const char* key, engine::Vec3& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return error = std::string(key) + " must be [x, y]", false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), 0.f};
    return true;
}

}  // namespace

bool SceneSettings::Apply(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) return error = "settings must be a JSON object", false;
    if (auto b = j.find("board"); b != j.end()) {
        if (!b->is_object()) return error = "board must be an object", false;
        if (!Read(*b, "columns", columns, error) || !Read(*b, "rows", rows, error) ||
            !ReadPoint(*b, "position", boardPosition, error) ||
            !Read(*b, "fillTime", fillTime, error) || !Read(*b, "equipTime", equipTime, error) ||
            !Read(*b, "levelUpClipLength", levelUpClipLength, error))
            return false;
    }
    if (!ReadPoint(j, "rootPosition", rootPosition, error) ||
        !Read(j, "cameraSize", cameraSize, error))
        return false;
    if (columns < 2 || rows < 2 || columns > 512 || rows > 512)
        return error = "the board needs 2 to 512 columns and rows", false;
    if (fillTime <= 0.f) return error = "fillTime must be above 0", false;
    return true;
}

SceneSettings SceneSettings::Load(const std::string& readOnlyDir, std::string& error) {
    SceneSettings s;
    const auto text = engine::ReadWholeFile(readOnlyDir + "/Settings/Scene.json");
    if (!text) return s;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    SceneSettings applied = s;
    if (j.is_discarded()) {
        error = "Settings/Scene.json is not JSON";
        return s;
    }
    if (!applied.Apply(j, error)) return s;
    return applied;
}
