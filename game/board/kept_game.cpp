#include "game/board/kept_game.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"
#include "engine/utf8.h"
#include "game/core/counts.h"

namespace {

using Json = nlohmann::ordered_json;

// ---- reading ----

bool ReadInt(const Json& j, const char* name, int64_t min, int64_t max, int32_t& out,
             std::string& reason) {
    auto it = j.find(name);
    if (it == j.end()) {
        reason = std::string("no member ") + name;
        return false;
    }
    const bool fits = it->is_number_integer() &&
                      !(it->is_number_unsigned() &&
                        it->get<uint64_t>() > static_cast<uint64_t>(max < 0 ? 0 : max)) &&
                      it->get<int64_t>() >= min && it->get<int64_t>() <= max;
    if (!fits) {
        reason = std::string("member ") + name + " is not an integer from " + std::to_string(min) +
                 " to " + std::to_string(max) + ": " + it->dump();
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

// Picture names are names of our own files: short texts.
bool ReadName(const Json& j, const char* name, std::string& out, std::string& reason) {
    auto it = j.find(name);
    if (it == j.end()) {
        reason = std::string("no member ") + name;
        return false;
    }
    if (!it->is_string() || it->get_ref<const std::string&>().size() > 255) {
        reason = std::string("member ") + name + " is not a picture name";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// The levels an upgrade leaves a tile of each kind at: a NORMAL tile at Nine at most (index 8),
// a white one at exactly Ten (9), a gold one from Eleven (10) up to the level cap the game was
// played with (Eleven when that cap is lower). Nothing else changes a level.
bool LevelFitsKind(const KeptCell& c, int32_t cap, std::string& reason) {
    int32_t lo = ToInt(EquipType::One), hi = ToInt(EquipType::Nine);
    if (c.type == ToInt(SoilType::WRITE)) {
        lo = hi = ToInt(EquipType::Ten);
    } else if (c.type == ToInt(SoilType::GOLD)) {
        lo = ToInt(EquipType::Eleven);
        hi = std::max(lo, cap);
    }
    if (c.equipColor >= lo && c.equipColor <= hi) return true;
    reason = "a tile of kind " + ToString(SoilTypeFromInt(c.type)) + " cannot be at level index " +
             std::to_string(c.equipColor) + " (only " + std::to_string(lo) +
             (lo == hi ? "" : " to " + std::to_string(hi)) +
             (c.type == ToInt(SoilType::GOLD) ? " with the level cap " + std::to_string(cap) : "") +
             ")";
    return false;
}

bool ReadCell(const Json& j, KeptCell& c, std::string& reason) {
    if (!j.is_object()) return reason = "a cell is not an object", false;
    if (!ReadInt(j, "color", ToInt(ColorType::Brown), ToInt(ColorType::White), c.color, reason) ||
        !ReadInt(j, "equipColor", ToInt(EquipType::One), ToInt(EquipType::Twenty), c.equipColor,
                 reason) ||
        !ReadInt(j, "type", ToInt(SoilType::NORMAL), ToInt(SoilType::GOLD), c.type, reason) ||
        !ReadName(j, "ground", c.ground, reason) || !ReadName(j, "equip", c.equip, reason))
        return false;
    if (c.type != ToInt(kept::KindOf(ColorTypeFromInt(c.color)))) {
        reason = "a tile of colour " + ToString(ColorTypeFromInt(c.color)) + " cannot be of kind " +
                 ToString(SoilTypeFromInt(c.type));
        return false;
    }
    return true;
}

}  // namespace

namespace kept {

// Written by hand rather than through a document tree: it runs after every move, and this way
// it costs a few microseconds. Parse reads it back with the JSON reader.
std::string Serialize(const KeptGame& g) {
    std::string out;
    out.reserve(256 + g.cells.size() * 80);
    auto number = [&](int64_t v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    };
    auto member = [&](const char* name, int64_t v) {
        out += '"';
        out += name;
        out += "\":";
        number(v);
        out += ',';
    };
    auto name = [&](const std::string& text) {
        out += '"';
        // A picture name that is no text cannot be found again: it is written as U+FFFD alone,
        // which names no picture.
        if (!engine::IsValidUtf8(text)) {
            out += "\\uFFFD\"";
            return;
        }
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                out += '\\';
                out += ch;
            } else if (byte < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", byte);
                out += buf;
            } else {
                out += ch;
            }
        }
        out += '"';
    };
    out += '{';
    member("version", kVersion);
    member("columns", g.columns);
    member("rows", g.rows);
    member("score", g.score);
    member("steps", g.steps);
    out += "\"skills\":[";
    number(g.hammer);
    out += ',';
    number(g.colour);
    out += ',';
    number(g.move);
    out += "],";
    member("equipMaxLevel", g.equipMaxLevel);
    member("whiteSoilNumber", g.whiteSoilNumber);
    out += "\"board\":[";
    for (int32_t y = 0; y < g.rows; ++y) {
        out += y ? ",[" : "[";
        for (int32_t x = 0; x < g.columns; ++x) {
            const KeptCell& c = g.At(x, y);
            out += x ? ",{" : "{";
            member("color", c.color);
            member("equipColor", c.equipColor);
            member("type", c.type);
            out += "\"ground\":";
            name(c.ground);
            out += ",\"equip\":";
            name(c.equip);
            out += '}';
        }
        out += ']';
    }
    out += "]}";
    return out;
}

bool Parse(std::string_view text, KeptGame& out, std::string& reason) {
    if (engine::JsonNestingDepth(text) > engine::kJsonMaxNesting)
        return reason = "nested too deeply", false;
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return reason = "not JSON", false;
    if (!j.is_object()) return reason = "not a JSON object", false;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    KeptGame g;
    int32_t version = 0;
    if (!ReadInt(j, "version", 0, kMax, version, reason)) return false;
    if (version != kVersion)
        return reason = "version " + std::to_string(version) + ", not " + std::to_string(kVersion),
               false;
    if (!ReadInt(j, "columns", 1, 64, g.columns, reason) ||
        !ReadInt(j, "rows", 1, 64, g.rows, reason) ||
        !ReadInt(j, "score", 0, counts::kMaxScore, g.score, reason) ||
        !ReadInt(j, "steps", 0, counts::kMaxSteps, g.steps, reason) ||
        !ReadInt(j, "equipMaxLevel", 0, counts::kMaxLevelIndex, g.equipMaxLevel, reason) ||
        !ReadInt(j, "whiteSoilNumber", 0, g.steps, g.whiteSoilNumber, reason))
        return false;
    auto skills = j.find("skills");
    if (skills == j.end() || !skills->is_array() || skills->size() != 3)
        return reason = "member skills is not [hammer, colour, move]", false;
    const Json named{{"hammer", (*skills)[0]}, {"colour", (*skills)[1]}, {"move", (*skills)[2]}};
    if (!ReadInt(named, "hammer", 0, counts::kMaxSkillUses, g.hammer, reason) ||
        !ReadInt(named, "colour", 0, counts::kMaxSkillUses, g.colour, reason) ||
        !ReadInt(named, "move", 0, counts::kMaxSkillUses, g.move, reason))
        return false;
    auto board = j.find("board");
    if (board == j.end() || !board->is_array() || board->size() != static_cast<size_t>(g.rows))
        return reason = "member board does not hold " + std::to_string(g.rows) + " rows", false;
    g.cells.resize(static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows));
    for (int32_t y = 0; y < g.rows; ++y) {
        const Json& row = (*board)[static_cast<size_t>(y)];
        if (!row.is_array() || row.size() != static_cast<size_t>(g.columns))
            return reason = "row " + std::to_string(y) + " of the board does not hold " +
                            std::to_string(g.columns) + " cells",
                   false;
        for (int32_t x = 0; x < g.columns; ++x) {
            KeptCell& c = g.cells[static_cast<size_t>(x) * static_cast<size_t>(g.rows) +
                                  static_cast<size_t>(y)];
            if (!ReadCell(row[static_cast<size_t>(x)], c, reason) ||
                !LevelFitsKind(c, g.equipMaxLevel, reason)) {
                reason = "cell [" + std::to_string(x) + ", " + std::to_string(y) + "]: " + reason;
                return false;
            }
        }
    }
    // Every white or gold tile on the board was made white in this game (new tiles never are,
    // and a gold one was white first), and each white tile took a merge, that is a step.
    int32_t whiteOrGold = 0;
    for (const KeptCell& c : g.cells)
        whiteOrGold += c.type != ToInt(SoilType::NORMAL);
    if (whiteOrGold > g.whiteSoilNumber)
        return reason = std::to_string(whiteOrGold) + " white and gold tiles, but only " +
                        std::to_string(g.whiteSoilNumber) + " made white in the game",
               false;
    out = std::move(g);
    return true;
}

bool WithinLimits(const KeptGame& g, const Limits& limits, std::string& reason) {
    if (g.equipMaxLevel > limits.equipMaxLevel) {
        reason = "its level cap " + std::to_string(g.equipMaxLevel) +
                 " is above the one the saves unlock, " + std::to_string(limits.equipMaxLevel);
        return false;
    }
    if (g.hammer > limits.hammer || g.colour > limits.colour || g.move > limits.move) {
        reason = "its skill uses " + std::to_string(g.hammer) + "/" + std::to_string(g.colour) +
                 "/" + std::to_string(g.move) + " are more than a game starts with, " +
                 std::to_string(limits.hammer) + "/" + std::to_string(limits.colour) + "/" +
                 std::to_string(limits.move);
        return false;
    }
    return true;
}

bool IsFinished(const KeptGame& g) {
    if (g.hammer > 0 || g.colour > 0 || g.move > 0) return false;
    for (int32_t x = 0; x < g.columns; ++x) {
        for (int32_t y = 0; y < g.rows; ++y) {
            const int32_t colour = g.At(x, y).color;
            if (colour == ToInt(ColorType::Gold)) continue;
            if (x + 1 < g.columns && g.At(x + 1, y).color == colour) return false;
            if (y + 1 < g.rows && g.At(x, y + 1).color == colour) return false;
        }
    }
    return true;
}

// FNV-1a: no secret to keep, only two texts to tell apart.
std::string Identity(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (const char ch : text) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace kept
