#include "engine/prefs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/files.h"
#include "engine/json_depth.h"
#include "engine/log.h"

namespace engine {

Preferences::Preferences(std::string folder) : folder_(std::move(folder)) {}

std::string Preferences::Path() const {
    return folder_ + "/prefs.json";
}

void Preferences::SetFolder(std::string folder) {
    folder_ = std::move(folder);
    loaded_ = false;
    locked_ = false;
    unsaved_ = false;
    failureLogged_ = false;
}

namespace {

// A 32-bit whole number, also when written as a float ("2890.0"); nothing otherwise.
std::optional<int> WholeNumber(const nlohmann::json& value) {
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (value.is_number_unsigned())
        return value.get<uint64_t>() > static_cast<uint64_t>(kMax)
                   ? std::nullopt
                   : std::optional<int>(static_cast<int>(value.get<uint64_t>()));
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        return v < kMin || v > kMax ? std::nullopt : std::optional<int>(static_cast<int>(v));
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(kMin) ||
            d > static_cast<double>(kMax))
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

}  // namespace

bool Preferences::Parse(const std::string& text, std::map<std::string, int>& out,
                        std::vector<std::string>* dropped) {
    if (JsonNestingDepth(text) > kJsonMaxNesting) return false;
    const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return false;
    for (const auto& [key, value] : doc.items()) {
        if (const auto v = WholeNumber(value))
            out[key] = *v;
        else if (dropped)
            dropped->push_back(key);
    }
    return true;
}

void Preferences::Load() {
    if (loaded_) return;
    loaded_ = true;
    locked_ = false;
    values_.clear();
    const FileRead read = ReadFile(Path());
    switch (read.outcome) {
        case FileRead::Outcome::Absent:
            return;
        case FileRead::Outcome::Unreadable:
        case FileRead::Outcome::TooLarge:
            locked_ = true;
            Log::Error("preferences " + Path() + " cannot be read (" + read.error +
                       "); playing with the defaults, and the file is not written in this run");
            return;
        case FileRead::Outcome::Ok:
            break;
    }
    std::vector<std::string> dropped;
    if (!Parse(read.text, values_, &dropped)) {
        values_.clear();
        Log::Error("preferences " + Path() + " are not valid (not a JSON object); " +
                   (readOnly_ ? "left as they are" : MoveAside(Path()).Describe()) +
                   "; starting from the defaults");
        return;
    }
    if (dropped.empty()) return;
    // The rest of the file is good and stays in use; the original is kept, once, and the file
    // is mended at once, so that the next start finds nothing to drop and keeps no other copy.
    std::string names;
    for (const auto& key : dropped)
        names += (names.empty() ? "" : ", ") + key.substr(0, 64);
    const std::string what =
        "preferences " + Path() + " hold values that are no whole numbers (" + names + "); ";
    if (readOnly_) {
        Log::Error(what + "left as they are; those keys read their defaults");
        return;
    }
    // Without a copy nothing is dropped from the file: the next start tries again.
    const Aside copy = CopyAside(Path());
    Log::Error(what + copy.Describe() + "; those keys read their defaults" +
               (copy.error.empty() ? " and the file is written without them" : ""));
    if (copy.error.empty()) Save();
}

void Preferences::Save() {
    if (locked_ || readOnly_) return;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values_)
        doc[k] = v;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    auto error = ec ? std::optional<std::string>("cannot create the data folder " + folder_ + ": " +
                                                 ec.message())
                    : TryWriteFileAtomically(Path(), doc.dump());
    unsaved_ = error.has_value();
    if (error && !failureLogged_) {
        failureLogged_ = true;
        Log::Error("preferences " + Path() + " could not be written (" + *error +
                   "); written again at the next change and at quit");
    } else if (!error && failureLogged_) {
        failureLogged_ = false;
        Log::Write("preferences " + Path() + " are written again");
    }
}

void Preferences::Flush() {
    if (unsaved_) Save();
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
