// The four saved documents: the player record, task progress, the level-one pictures and the
// skins of the other levels. Each file holds {"data": [records]}, members in declaration order,
// compact, UTF-8 with a byte-order mark.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"

struct Player {
    int32_t equipMaxLevel = 0;
    int32_t hammerNumber = 0;
    int32_t colorNumber = 0;
    int32_t moveNumber = 0;
};
struct PlayerList {
    std::vector<Player> data;
    static constexpr const char* kFileName = "PlayerListText.Json";
};

struct Task {
    int32_t tanskID = 0;
    bool isAchieveTansk = false;
    bool isOK = false;
};
struct TanskList {
    std::vector<Task> data;
    static constexpr const char* kFileName = "TaskListText.Json";
};

struct OneEquip {
    int32_t equipID = 0;
    std::string equipName;
    std::string equipIcon;
};
struct OneEquipList {
    std::vector<OneEquip> data;
    static constexpr const char* kFileName = "EquipOneListText.Json";
};

struct OtherEquipStruct {
    std::string equipIcon;
    bool isOpen = false;
    bool isMask = false;
};
struct OtherEquip {
    int32_t equipID = 0;
    std::string equipName;
    std::vector<OtherEquipStruct> otherEquipStruct;
};
struct OtherEquipList {
    std::vector<OtherEquip> data;
    static constexpr const char* kFileName = "EquipOtherListText.Json";
};

namespace save {

using Json = nlohmann::ordered_json;

Json ToJson(const PlayerList& d);
Json ToJson(const TanskList& d);
Json ToJson(const OneEquipList& d);
Json ToJson(const OtherEquipList& d);

/// Reads a document from its JSON tree. Nothing when the tree is not a document of that type
/// (no "data" array of records, a member of the wrong type, a player document without records);
/// reason says why.
bool FromJson(const Json& j, PlayerList& out, std::string& reason);
bool FromJson(const Json& j, TanskList& out, std::string& reason);
bool FromJson(const Json& j, OneEquipList& out, std::string& reason);
bool FromJson(const Json& j, OtherEquipList& out, std::string& reason);

/// Whether the tree is a document of that type as the game writes it: every record (and skin)
/// holds each member of its type and no other. A record of another document, or one cut short,
/// is not; reason says where it differs.
bool IsWhole(const Json& j, const PlayerList& type, std::string& reason);
bool IsWhole(const Json& j, const TanskList& type, std::string& reason);
bool IsWhole(const Json& j, const OneEquipList& type, std::string& reason);
bool IsWhole(const Json& j, const OtherEquipList& type, std::string& reason);

/// Whether `after` can follow `before` in the file: the records are made with the file and
/// never added or dropped later, so both hold the same records (the same count and, where
/// records have an ID, the same IDs in order); task progress only moves forward, so no task
/// flag set in `before` is clear in `after`. Nothing when it can, else the reason.
std::optional<std::string> Follows(const PlayerList& before, const PlayerList& after);
std::optional<std::string> Follows(const TanskList& before, const TanskList& after);
std::optional<std::string> Follows(const OneEquipList& before, const OneEquipList& after);
std::optional<std::string> Follows(const OtherEquipList& before, const OtherEquipList& after);

/// The file's text: a byte-order mark and compact JSON.
template <class Doc>
std::string Serialize(const Doc& d) {
    return "\xEF\xBB\xBF" + ToJson(d).dump();
}

enum class ReadStatus { Ok, Absent, Invalid };

/// The documents nest five levels deep; a text nested deeper than this is no document. The
/// JSON reader copies deep trees recursively, so such a text must not reach it.

/// Parses a file's text (a leading byte-order mark is skipped). An empty text is Absent. With
/// whole, a text that is not as the game writes it (IsWhole) is Invalid.
template <class Doc>
ReadStatus Parse(const std::string& text, Doc& out, std::string& reason, bool whole = false) {
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    if (body.empty()) return ReadStatus::Absent;
    if (engine::JsonNestingDepth(body) > engine::kJsonMaxNesting) {
        reason = "nested deeper than " + std::to_string(engine::kJsonMaxNesting) + " levels";
        return ReadStatus::Invalid;
    }
    const Json j = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        reason = "not JSON";
        return ReadStatus::Invalid;
    }
    Doc doc;
    if (!FromJson(j, doc, reason)) return ReadStatus::Invalid;
    if (whole && !IsWhole(j, doc, reason)) return ReadStatus::Invalid;
    out = std::move(doc);
    return ReadStatus::Ok;
}

}  // namespace save
