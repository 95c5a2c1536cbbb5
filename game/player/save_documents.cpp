/*
 * Turns the four saved documents into JSON trees and back. Going out, ToJson builds a "data" array
 * with one object per record, and Serialize dumps that tree as text. Coming in, Parse hands a tree
 * to FromJson, which runs ReadRecords with a lambda that reads one record member by member. The
 * first mismatch ends the reading with false and leaves its explanation in reason, the string all
 * the readers share. A member added to a struct is kept across runs only if both directions handle
 * it under the same name.
 */
#include "game/player/save_documents.h"

#include <algorithm>
#include <limits>

namespace save {

namespace {

// Member readers: a missing member keeps its default; a present one must have the right type.
bool ReadInt(const Json& rec, const char* name, int32_t& out, std::string& reason) {
    auto it = rec.find(name);
    if (it == rec.end()) return true;
    // An unsigned number past the signed 64-bit range would wrap around when read as signed.
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() &&
         it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) ||
        it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        it->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        reason = std::string("member ") + name + " is not a 32-bit integer";
        return false;
    }
    // Both limits have been checked by now, so the narrowing loses nothing: 2147483647 gets here,
    // while 2147483648 was refused above, and so was 5.0, which the library holds as a float.
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

bool ReadBool(const Json& rec, const char* name, bool& out, std::string& reason) {
    auto it = rec.find(name);
    if (it == rec.end()) return true;
    // No conversion is tried: a 0, a 1 or the text "true" in place of a boolean refuses the whole
    // document.
    if (!it->is_boolean()) {
        reason = std::string("member ") + name + " is not a boolean";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadText(const Json& rec, const char* name, std::string& out, std::string& reason) {
    auto it = rec.find(name);
    if (it == rec.end()) return true;
    if (!it->is_string()) {
        reason = std::string("member ") + name + " is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Walks {"data": [objects]} and reads each record with read(record, out).
// The player document needs a record (its first one is the player); the others may be empty.
template <class Rec, class F>
bool ReadRecords(const Json& j, std::vector<Rec>& out, std::string& reason, F read,
                 bool needRecords = false) {
    // The order of the tests matters: indexing a const tree by a key it lacks is undefined in the
    // library, so contains must come before j["data"].
    if (!j.is_object() || !j.contains("data") || !j["data"].is_array()) {
        reason = "no \"data\" array";
        return false;
    }
    const Json& data = j["data"];
    if (needRecords && data.empty()) {
        reason = "no records";
        return false;
    }
    for (const Json& rec : data) {
        if (!rec.is_object()) {
            reason = "a record is not an object";
            return false;
        }
        Rec r;
        // A failing read has already filled reason. Records before the bad one stay in out, which
        // is why Parse reads into a local document and moves it to the caller only on success:
        // with a bad third record, the caller keeps its old data instead of getting two new
        // records.
        if (!read(rec, r)) return false;
        out.push_back(std::move(r));
    }
    return true;
}

}  // namespace

Json ToJson(const PlayerList& d) {
    // Starts as an array because a default Json is null: a list without records then gives
    // {"data":[]}, where null would fail the array test in ReadRecords.
    Json data = Json::array();
    for (const auto& p : d.data)
        data.push_back({{"equipMaxLevel", p.equipMaxLevel},
                        {"hammerNumber", p.hammerNumber},
                        {"colorNumber", p.colorNumber},
                        {"moveNumber", p.moveNumber}});
    return Json{{"data", data}};
}

Json ToJson(const TanskList& d) {
    Json data = Json::array();
    for (const auto& t : d.data)
        data.push_back(
            {{"tanskID", t.tanskID}, {"isAchieveTansk", t.isAchieveTansk}, {"isOK", t.isOK}});
    return Json{{"data", data}};
}

Json ToJson(const OneEquipList& d) {
    Json data = Json::array();
    for (const auto& e : d.data)
        data.push_back(
            {{"equipID", e.equipID}, {"equipName", e.equipName}, {"equipIcon", e.equipIcon}});
    return Json{{"data", data}};
}

Json ToJson(const OtherEquipList& d) {
    Json data = Json::array();
    for (const auto& e : d.data) {
        // Made anew for each record, so an equip without skins gets [] and not the skins of the
        // one before.
        Json skins = Json::array();
        for (const auto& s : e.otherEquipStruct)
            skins.push_back(
                {{"equipIcon", s.equipIcon}, {"isOpen", s.isOpen}, {"isMask", s.isMask}});
        data.push_back(
            {{"equipID", e.equipID}, {"equipName", e.equipName}, {"otherEquipStruct", skins}});
    }
    return Json{{"data", data}};
}

bool FromJson(const Json& j, PlayerList& out, std::string& reason) {
    return ReadRecords(
        j, out.data, reason,
        [&](const Json& r, Player& p) {
            // The && chain stops at the first member that fails, so reason describes that member
            // and is not overwritten by a later one.
            return ReadInt(r, "equipMaxLevel", p.equipMaxLevel, reason) &&
                   ReadInt(r, "hammerNumber", p.hammerNumber, reason) &&
                   ReadInt(r, "colorNumber", p.colorNumber, reason) &&
                   ReadInt(r, "moveNumber", p.moveNumber, reason);
        },
        /*needRecords=*/true);
}

bool FromJson(const Json& j, TanskList& out, std::string& reason) {
    return ReadRecords(j, out.data, reason, [&](const Json& r, Task& t) {
        return ReadInt(r, "tanskID", t.tanskID, reason) &&
               ReadBool(r, "isAchieveTansk", t.isAchieveTansk, reason) &&
               ReadBool(r, "isOK", t.isOK, reason);
    });
}

bool FromJson(const Json& j, OneEquipList& out, std::string& reason) {
    return ReadRecords(j, out.data, reason, [&](const Json& r, OneEquip& e) {
        return ReadInt(r, "equipID", e.equipID, reason) &&
               ReadText(r, "equipName", e.equipName, reason) &&
               ReadText(r, "equipIcon", e.equipIcon, reason);
    });
}

bool FromJson(const Json& j, OtherEquipList& out, std::string& reason) {
    return ReadRecords(j, out.data, reason, [&](const Json& r, OtherEquip& e) {
        if (!ReadInt(r, "equipID", e.equipID, reason) ||
            !ReadText(r, "equipName", e.equipName, reason))
            return false;
        auto it = r.find("otherEquipStruct");
        // A record without this member is accepted with no skins, but a member that is present as
        // null or as an object is refused.
        if (it == r.end()) return true;
        if (!it->is_array()) {
            reason = "member otherEquipStruct is not an array";
            return false;
        }
        for (const Json& s : *it) {
            if (!s.is_object()) {
                reason = "a skin is not an object";
                return false;
            }
            // A fresh skin for each element: a member it lacks falls back to the struct's default
            // and not to the previous skin's value.
            OtherEquipStruct skin;
            if (!ReadText(s, "equipIcon", skin.equipIcon, reason) ||
                !ReadBool(s, "isOpen", skin.isOpen, reason) ||
                !ReadBool(s, "isMask", skin.isMask, reason))
                return false;
            e.otherEquipStruct.push_back(std::move(skin));
        }
        return true;
    });
}

}  // namespace save
