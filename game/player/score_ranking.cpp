#include "game/player/score_ranking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/json_depth.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/ui/ui_mangger.h"

namespace {

// Ten entries take a few hundred bytes; a file far larger is no ranking of ours.
constexpr std::uintmax_t kMaxFileBytes = 64u << 10;

// A score: a whole number from 0 to the largest 32-bit one (also when written as 3120.0).
std::optional<int32_t> Score(const nlohmann::json& v) {
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= static_cast<uint64_t>(kMax)
                   ? std::optional<int32_t>(static_cast<int32_t>(v.get<uint64_t>()))
                   : std::nullopt;
    if (v.is_number_integer()) return std::nullopt;  // negative
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < 0.0 || d > kMax) return std::nullopt;
        return static_cast<int32_t>(d);
    }
    return std::nullopt;
}

}  // namespace

// ---- the list and its file ----

int32_t ScoreRanking::Insert(std::vector<RankEntry>& entries, RankEntry entry) {
    // Behind every equal score: the older game keeps its place.
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const RankEntry& e) { return e.score < entry.score; });
    const auto index = static_cast<size_t>(at - entries.begin());
    if (index >= kLength) return 0;
    entries.insert(at, std::move(entry));
    if (entries.size() > kLength) entries.resize(kLength);
    return static_cast<int32_t>(index + 1);
}

std::string ScoreRanking::Serialize(const std::vector<RankEntry>& entries,
                                    const std::string& lastGame) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RankEntry& e : entries)
        list.push_back({{"score", e.score}, {"date", e.date}});
    nlohmann::ordered_json doc{{"version", kVersion}, {"entries", list}};
    if (!lastGame.empty()) doc["lastGame"] = lastGame;
    return doc.dump();
}

bool ScoreRanking::Parse(const std::string& text, std::vector<RankEntry>& out, std::string& reason,
                         std::string* lastGame) {
    out.clear();
    if (lastGame) lastGame->clear();
    if (engine::JsonNestingDepth(text) > engine::kJsonMaxNesting) {
        reason = "nested too deeply";
        return false;
    }
    const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<int64_t>() != kVersion) {
        reason = "no \"version\": " + std::to_string(kVersion);
        return false;
    }
    const auto list = doc.find("entries");
    if (list == doc.end() || !list->is_array()) {
        reason = "no \"entries\" array";
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        const auto score = e.is_object() && e.contains("score") ? Score(e["score"]) : std::nullopt;
        const bool dated = e.is_object() && e.contains("date") && e["date"].is_string() &&
                           engine::CalendarDate::Parse(e["date"].get<std::string>());
        if (!score || !dated) {
            reason = "entry " + std::to_string(i) +
                     " is not a score from 0 up with a date \"YYYY-MM-DD\"";
            out.clear();
            return false;
        }
        out.push_back({*score, e["date"].get<std::string>()});
    }
    // A file put together by hand may be out of order; equal scores keep the file's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const RankEntry& a, const RankEntry& b) { return a.score > b.score; });
    if (out.size() > kLength) out.resize(kLength);
    // Optional: a file of an older run has none, and any other value names no game.
    if (const auto last = doc.find("lastGame"); lastGame && last != doc.end() &&
                                                last->is_string() &&
                                                last->get_ref<const std::string&>().size() <= 64)
        *lastGame = last->get<std::string>();
    return true;
}

// ---- the ranking of this device ----

std::string ScoreRanking::Path() const {
    return world().files().WritableDir() + "/" + kFileName;
}

void ScoreRanking::Load() {
    if (loaded_) return;
    loaded_ = true;
    entries_.clear();
    lastGame_.clear();
    saves_.SetFolder(world().files().WritableDir());
    saves_.OnFailureNotice(
        [](const std::string& text) { UIMangger::Instance()->ShowNotice(text); });
    // A folder another copy of the game owns: this run ranks its games in memory only.
    const bool shared = world().files().WritableDirHeldElsewhere();
    if (shared) saves_.Lock();
    const std::string path = Path();
    const engine::FileRead read = engine::ReadFile(path, kMaxFileBytes);
    std::string reason;
    switch (read.outcome) {
        case engine::FileRead::Outcome::Absent:
            return;
        case engine::FileRead::Outcome::Unreadable:
            unavailable_ = true;
            saves_.Lock();
            engine::Log::Error("ranking " + path + " cannot be read (" + read.error +
                               "); no game is ranked in this run, and the file is not written");
            return;
        case engine::FileRead::Outcome::TooLarge:
            reason = "far larger than a ranking can be: " + read.error;
            break;
        case engine::FileRead::Outcome::Ok:
            if (Parse(read.text, entries_, reason, &lastGame_)) return;
            break;
    }
    entries_.clear();
    engine::Log::Write("ranking " + path + " is not valid (" + reason + "); " +
                       (shared ? "left as it is" : engine::MoveAside(path).Describe()) +
                       "; the ranking starts empty");
}

const std::vector<RankEntry>& ScoreRanking::Entries() {
    Load();
    return entries_;
}

bool ScoreRanking::Unavailable() {
    Load();
    return unavailable_;
}

bool ScoreRanking::Took(const std::string& game) {
    Load();
    return !game.empty() && game == lastGame_;
}

int32_t ScoreRanking::AddFinishedGame(int32_t score, const std::string& game) {
    Load();
    if (unavailable_) return 0;
    RankEntry entry{std::max(score, 0), world().clock().Today().ToString()};
    const int32_t rank = Insert(entries_, entry);
    entered_.reset();
    if (rank > 0) {
        entered_ = std::move(entry);
        // The entry and the name of its game in one write: ranked is known, never guessed.
        lastGame_ = game;
        saves_.Stage(kFileName, Serialize(entries_, lastGame_));
    } else {
        saves_.Flush();  // an earlier write that failed is made again
    }
    return rank;
}

int32_t ScoreRanking::ReplaceFinishedGame(int32_t score, const std::string& game) {
    Load();
    if (unavailable_) return 0;
    if (entered_) {
        // The last entry of its score and day is the one this run added: equal scores enter
        // behind each other, and a later entry of this run would have replaced entered_.
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i] != *entered_) continue;
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        entered_.reset();
    }
    return AddFinishedGame(score, game);
}

void ScoreRanking::OnApplicationQuit() {
    saves_.Flush();
}
