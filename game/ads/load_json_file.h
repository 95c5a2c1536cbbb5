// Holds the parsed ad-id file for the ad units. Its object survives scene loads, so the document
// read in the entry scene is still there in the game scene.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "game/core/singleton.h"

namespace Ad::Tool {

class LoadJsonFile : public SingletonMono<LoadJsonFile> {
  public:
    static constexpr const char* kTypeName = "LoadJsonFile";

    /// The parsed ad-id file; null until a read has succeeded.
    nlohmann::ordered_json jsonData;

    void Awake() override;

    /// Starts reading <read-only folder>/AdIDText/<fileName>.json; it completes on a later
    /// frame. Once the document is parsed, `action` runs. When the file cannot be read or
    /// parsed the reason is logged and `onFailed` runs instead (when given).
    void InitJson(const std::string& fileName, std::function<void()> action,
                  std::function<void()> onFailed = {});

    // Conversions of member `key`: its value is written back to JSON text and that text is
    // read as the target type. Throw nlohmann::json::exception when the member is missing or
    // does not have that shape.
    template <class T>
    std::vector<std::vector<T>> GetObjectsByKeys(const std::string& key) const {
        return Convert<std::vector<std::vector<T>>>(key);
    }
    template <class T>
    std::vector<T> GetObjectsByKey(const std::string& key) const {
        return Convert<std::vector<T>>(key);
    }
    template <class T>
    T GetObjectByKey(const std::string& key) const {
        return Convert<T>(key);
    }

  private:
    template <class T>
    T Convert(const std::string& key) const {
        const std::string text = jsonData.at(key).dump();
        return nlohmann::ordered_json::parse(text).template get<T>();
    }
    engine::Sequence ReadFile(std::string path, std::function<void()> action,
                              std::function<void()> onFailed);
};

}  // namespace Ad::Tool
