#include "engine/prefs.h"

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

Preferences::Preferences(std::string folder) : folder_(std::move(folder)) {}

std::string Preferences::Path() const {
    return folder_ + "/prefs.json";
}

void Preferences::SetFolder(std::string folder) {
    folder_ = std::move(folder);
    loaded_ = false;
}

bool Preferences::Parse(const std::string& text, std::map<std::string, int>& out) {
    const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return false;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) continue;
        // Read as signed, an unsigned number past the signed 64-bit range would wrap around.
        constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int>::max());
        if (value.is_number_unsigned() && value.get<uint64_t>() > kMax) continue;
        const auto v = value.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) continue;
        out[key] = static_cast<int>(v);
    }
    return true;
}

void Preferences::Load() {
    if (loaded_) return;
    loaded_ = true;
    values_.clear();
    const auto text = ReadWholeFile(Path());
    if (!text) return;
    if (!Parse(*text, values_)) {
        // Keep the unreadable file for inspection; start from empty preferences.
        // Never overwrite an earlier kept copy.
        std::string aside = Path() + ".corrupt";
        for (int n = 1; FileExists(aside); ++n) aside = Path() + ".corrupt" + std::to_string(n);
        std::error_code ec;
        std::filesystem::rename(Path(), aside, ec);
        Log::Error("preferences " + Path() + " are unreadable; moved to " + aside);
        values_.clear();
    }
}

void Preferences::Save() {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values_)
        doc[k] = v;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    WriteFileAtomically(Path(), doc.dump());
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    Load();
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
    Load();
    values_[key] = value;
    Save();
}

bool Preferences::HasKey(const std::string& key) {
    Load();
    return values_.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
    Load();
    if (values_.erase(key) > 0) Save();
}

}  // namespace engine
