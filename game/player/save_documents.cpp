/*
 * Turns four kinds of record list into {"data": [...]} trees and back, and judges whether one list
 * may replace another. Reading is lenient: FromJson lets missing and unknown members pass, and
 * stops at the first wrong type with a reason. IsWhole is the strict second step on the same tree;
 * it indexes members without checking their types, so FromJson must have accepted the tree first.
 * Follows works on lists already read and returns the reason for a refusal, or nothing when the
 * change is allowed. Nothing is kept between calls.
 */
#include "game/player/save_documents.h"

#include <algorithm>
#include <initializer_list>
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
        // The type test comes first because get<int64_t>() throws on a text. A member written as
        // 3.0 is stored as a float and ends here, as does 2147483648, one past the top;
        // -2147483648 is accepted.
        reason = std::string("member ") + name + " is not a 32-bit integer";
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

bool ReadBool(const Json& rec, const char* name, bool& out, std::string& reason) {
    auto it = rec.find(name);
    if (it == rec.end()) return true;
    // There is no conversion: 0, 1, "true" and null are all refused. A null member counts as
    // present, so it does not fall back to the default.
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
    // The order matters: indexing a const tree with a name it lacks is undefined behaviour, so
    // contains must run before j["data"].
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
        // A fresh record each round, so a missing member gets the struct's default and not the
        // value of the record before.
        Rec r;
        // The reader has already set reason. Records read so far stay in out, and out is not
        // cleared at the start either; Parse therefore passes an empty document and hands it on
        // only after success.
        if (!read(rec, r)) return false;
        out.push_back(std::move(r));
    }
    return true;
}

// Each record of {"data": [...]} (already read by FromJson) holds exactly the members named;
// with nested, each element of that array member holds exactly nestedNames.
bool ExactMembers(const Json& j, std::initializer_list<const char*> names, std::string& reason,
                  const char* nested = nullptr,
                  std::initializer_list<const char*> nestedNames = {}) {
    // Checks one object in two passes, missing names first and then foreign ones, so an object
    // with both faults is reported for the missing name.
    auto exact = [&](const Json& o, std::initializer_list<const char*> want,
                     const std::string& where) {
        for (const char* name : want)
            if (!o.contains(name)) {
                reason = where + " has no member " + name;
                return false;
            }
        // Names in an object are unique and all wanted ones were found, so equal counts leave no
        // room for another. With three names wanted, a fourth member leads to the search below,
        // which only has to name it.
        if (o.size() == want.size()) return true;
        for (const auto& item : o.items()) {
            // Not a structured binding: the page's compiler (clang 14) cannot capture one in a
            // lambda.
            const std::string& key = item.key();
            if (std::none_of(want.begin(), want.end(), [&](const char* n) { return key == n; })) {
                // The foreign name comes from the file and can be of any length; the cut keeps the
                // reason short.
                reason = where + " has a member " + key.substr(0, 64) + " of no such record";
                return false;
            }
        }
        return true;
    };
    // FromJson has found "data", so a size of one means it is the only member.
    if (j.size() != 1) {
        reason = "the document holds more than its data";
        return false;
    }
    size_t i = 0;
    for (const Json& rec : j["data"]) {
        const std::string where = "record " + std::to_string(i++);
        // Must come before rec[nested]: it proves the member exists, which holds because the
        // nested name is also listed in names.
        if (!exact(rec, names, where)) return false;
        if (!nested) continue;
        size_t k = 0;
        // An empty array passes. A fault here reads like "record 0 otherEquipStruct 2 has no
        // member isMask", both numbers counted from 0.
        for (const Json& item : rec[nested])
            if (!exact(item, nestedNames, where + " " + nested + " " + std::to_string(k++)))
                return false;
    }
    return true;
}

template <class Rec, class Id>
std::optional<std::string> SameRecords(const std::vector<Rec>& before,
                                       const std::vector<Rec>& after, Id id) {
    // Equal counts also keep after[i] in range in the loop below.
    if (before.size() != after.size())
        return "it holds " + std::to_string(after.size()) + " records where the file holds " +
               std::to_string(before.size());
    // Compares by position, so a reordering is refused too: IDs 1, 2, 3 against 1, 3, 2 give "its
    // record 1 is 3 where the file's is 2".
    for (size_t i = 0; i < before.size(); ++i)
        if (id(before[i]) != id(after[i]))
            return "its record " + std::to_string(i) + " is " + std::to_string(id(after[i])) +
                   " where the file's is " + std::to_string(id(before[i]));
    return std::nullopt;
}

}  // namespace

// The unnamed list only selects the overload; its contents are not looked at.
bool IsWhole(const Json& j, const PlayerList&, std::string& reason) {
    return ExactMembers(j, {"equipMaxLevel", "hammerNumber", "colorNumber", "moveNumber"}, reason);
}

bool IsWhole(const Json& j, const TanskList&, std::string& reason) {
    return ExactMembers(j, {"tanskID", "isAchieveTansk", "isOK"}, reason);
}

bool IsWhole(const Json& j, const OneEquipList&, std::string& reason) {
    return ExactMembers(j, {"equipID", "equipName", "equipIcon"}, reason);
}

bool IsWhole(const Json& j, const OtherEquipList&, std::string& reason) {
    return ExactMembers(j, {"equipID", "equipName", "otherEquipStruct"}, reason, "otherEquipStruct",
                        {"equipIcon", "isOpen", "isMask"});
}

std::optional<std::string> Follows(const PlayerList& before, const PlayerList& after) {
    // Player records carry no ID, so a constant stands in and only the count is compared.
    return SameRecords(before.data, after.data, [](const Player&) { return 0; });
}

std::optional<std::string> Follows(const TanskList& before, const TanskList& after) {
    // Must pass first: it makes index i the same task in both lists.
    if (auto fault = SameRecords(before.data, after.data, [](const Task& t) { return t.tanskID; }))
        return fault;
    for (size_t i = 0; i < before.data.size(); ++i) {
        const Task& was = before.data[i];
        const Task& now = after.data[i];
        // Each flag is judged alone. From true/false to true/true is allowed; to false/true is
        // refused, although the second flag rose.
        if ((was.isAchieveTansk && !now.isAchieveTansk) || (was.isOK && !now.isOK))
            return "it takes back the progress of task " + std::to_string(was.tanskID);
    }
    return std::nullopt;
}

std::optional<std::string> Follows(const OneEquipList& before, const OneEquipList& after) {
    return SameRecords(before.data, after.data, [](const OneEquip& e) { return e.equipID; });
}

std::optional<std::string> Follows(const OtherEquipList& before, const OtherEquipList& after) {
    // Only the equipment IDs count; names and the skins inside each record may differ freely.
    return SameRecords(before.data, after.data, [](const OtherEquip& e) { return e.equipID; });
}

Json ToJson(const PlayerList& d) {
    // Created as an array explicitly: a default Json is null, and an empty list would then be
    // written as null, which FromJson refuses.
    Json data = Json::array();
    for (const auto& p : d.data)
        data.push_back({{"equipMaxLevel", p.equipMaxLevel},
                        {"hammerNumber", p.hammerNumber},
                        {"colorNumber", p.colorNumber},
                        {"moveNumber", p.moveNumber}});
    // Members keep the order they are listed in, since Json is an ordered tree. The names must
    // match those in IsWhole, or a text written here would fail the strict check.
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
        // An item without skins is written with [], which reads back as an empty list.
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
            // The chain stops at the first bad member, so reason names that one.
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
        // A missing skin array is accepted as no skins; IsWhole is what insists on the member.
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
            OtherEquipStruct skin;
            // One bad skin refuses the whole document, not just its item.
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
