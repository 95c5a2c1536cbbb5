#include "game/board/game_in_progress.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/json_depth.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/utf8.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/core/counts.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/ui/panel_buttom.h"
#include "game/ui/ui_mangger.h"

namespace {

using Json = nlohmann::ordered_json;

// The kind a tile of that colour has: white tiles are WRITE, gold ones GOLD, the rest NORMAL.
SoilType KindOf(ColorType c) {
    return c == ColorType::White  ? SoilType::WRITE
           : c == ColorType::Gold ? SoilType::GOLD
                                  : SoilType::NORMAL;
}

std::string NameOf(const engine::SpriteRenderer* r) {
    return r && r->sprite ? r->sprite->name : std::string();
}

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
    if (c.type != ToInt(KindOf(ColorTypeFromInt(c.color)))) {
        reason = "a tile of colour " + ToString(ColorTypeFromInt(c.color)) + " cannot be of kind " +
                 ToString(SoilTypeFromInt(c.type));
        return false;
    }
    return true;
}

// ---- putting pictures back ----

// The stored picture when the level's folder has it; otherwise what the board would choose.
void RestoreEquipPicture(SoilItemColor& look, EquipType level, const std::string& name) {
    engine::SpriteRenderer* pet = look.equipSprite.get();
    if (!pet) return;
    if (name.empty()) {
        pet->sprite = nullptr;
        return;
    }
    const auto& folder =
        engine::World::Current()->resources().LoadSprites(std::to_string(ToInt(level) + 1));
    for (const auto& s : folder) {
        if (s->name != name) continue;
        pet->sprite = s;
        return;
    }
    engine::Log::Write(std::string("game in progress: no equipment picture \"") + name +
                       "\" for level " + std::to_string(ToInt(level) + 1) +
                       "; the board chooses one");
    look.SetEquipClor(level);
}

// The connected ground picture shown, when the colour's pictures have it; the end of the
// restore works the connected pictures out again from the neighbours.
void RestoreGroundPicture(EliminateManager& board, SoilItemColor& look, const std::string& name) {
    std::map<std::string, engine::SpritePtr>* map = nullptr;
    switch (look.color) {
        case ColorType::Brown:
            map = &board.dictBrownSprite;
            break;
        case ColorType::Green_Light:
            map = &board.dicGreen_LightSprite;
            break;
        case ColorType::Green_Bottle:
            map = &board.dicGreen_BottleSprite;
            break;
        case ColorType::Yellow:
            map = &board.dicYellowSprite;
            break;
        case ColorType::White:
            map = &board.dicWhiteSprite;
            break;
        default:
            break;
    }
    if (!map) return;
    if (auto it = map->find(name); it != map->end()) look.ChangeColor(it->second);
}

}  // namespace

// ---- the file ----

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

std::optional<Limits> StoredLimits() {
    playerInfo* p = playerInfo::Instance();
    // Not read yet (no player record, which a read always leaves), or not readable this run.
    if (!p || p->SavesLocked() || p->playerList.data.empty()) return std::nullopt;
    const Player& stored = p->GetPlayerData();
    return Limits{p->UnlockedLevelCap(), stored.hammerNumber, stored.colorNumber,
                  stored.moveNumber};
}

std::optional<KeptGame> Capture(bool finished) {
    auto* controller = GameController::Instance();
    auto* board = EliminateManager::Instance();
    if ((controller->IsGameOver() && !finished) || board->IsFill() || board->IsPlayEquipAni() ||
        board->IsUsingSkills() || board->hitSoil)
        return std::nullopt;
    KeptGame g;
    g.columns = board->xCol;
    g.rows = board->yRow;
    if (board->arrSoil.Cols() != g.columns || board->arrSoil.Rows() != g.rows) return std::nullopt;
    g.cells.reserve(static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows));
    for (int32_t x = 0; x < g.columns; ++x) {
        for (int32_t y = 0; y < g.rows; ++y) {
            const SoilItemData* t = board->arrSoil.At(x, y);
            const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
            // A placeholder or a tile on its way out: the board is between two moments.
            if (!c || t->gameObject().IsDestroyed() ||
                (t->CanClear() && t->SoilItemClearCommpoent()->IsClearing()))
                return std::nullopt;
            const int32_t colour = ToInt(c->color);
            const int32_t level = ToInt(c->equipColor);
            if (colour < ToInt(ColorType::Brown) || colour > ToInt(ColorType::White) ||
                level < ToInt(EquipType::One) || level > ToInt(EquipType::Twenty))
                return std::nullopt;
            g.cells.push_back(
                {colour, level, ToInt(t->type), NameOf(c->sr.get()), NameOf(c->equipSprite.get())});
        }
    }
    const playerInfo* p = playerInfo::Instance();
    g.score = p->ScoreNumber();
    g.steps = p->StepNumber();
    g.hammer = p->HammerNumber();
    g.colour = p->ColorNumber();
    g.move = p->MoveNumber();
    g.equipMaxLevel = p->EquipMaxLevel();
    g.whiteSoilNumber = board->WhiteSoilNumber();
    // Counts outside what the file takes would not read back: such a game is not kept.
    if (g.score < 0 || g.score > counts::kMaxScore || g.steps < 0 || g.steps > counts::kMaxSteps ||
        g.whiteSoilNumber < 0 || g.hammer < 0 || g.hammer > counts::kMaxSkillUses || g.colour < 0 ||
        g.colour > counts::kMaxSkillUses || g.move < 0 || g.move > counts::kMaxSkillUses ||
        g.equipMaxLevel < 0 || g.equipMaxLevel > counts::kMaxLevelIndex)
        return std::nullopt;
    for (const KeptCell& c : g.cells)
        if (c.type != ToInt(KindOf(ColorTypeFromInt(c.color)))) return std::nullopt;
    return g;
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

// ---- GameInProgress ----

void GameInProgress::Open(const std::string& folder, int32_t columns, int32_t rows) {
    folder_ = folder;
    found_.reset();
    owed_.reset();
    finishedIdentity_.clear();
    held_.reset();
    written_.reset();
    unreadable_ = false;
    // Another copy of the game owns the folder: its game can be continued here, never written.
    engine::World* world = engine::World::Current();
    shared_ = world && world->files().WritableDirHeldElsewhere();
    givenUpOnDisk_ = false;
    if (!enabled_) return;  // keeping nothing, it neither offers nor sets aside a file
    const std::string path = Path();
    const engine::FileRead read = engine::ReadFile(path, kept::kMaxBytes);
    using Outcome = engine::FileRead::Outcome;
    std::string reason;
    switch (read.outcome) {
        case Outcome::Absent:
            return;
        case Outcome::Unreadable:
            unreadable_ = true;
            engine::Log::Error("game in progress " + path + " cannot be read (" + read.error +
                               "); it is left as it is and this run does not keep its games");
            return;
        case Outcome::TooLarge:
            reason = "far larger than a game can be: " + read.error;
            break;
        case Outcome::Ok: {
            KeptGame game;
            if (!kept::Parse(read.text, game, reason)) break;
            if (game.columns != columns || game.rows != rows) {
                reason = "its board is " + std::to_string(game.columns) + " x " +
                         std::to_string(game.rows) + ", the board today " +
                         std::to_string(columns) + " x " + std::to_string(rows);
                break;
            }
            if (const auto limits = kept::StoredLimits();
                limits && !kept::WithinLimits(game, *limits, reason))
                break;
            written_ = read.text;
            if (kept::IsFinished(game)) {
                // Ended and kept for its ranking entry, which a kill may have cut off.
                engine::Log::Write("game in progress " + path + " is a finished game (score " +
                                   std::to_string(game.score) +
                                   "): it is ranked unless the ranking has it, not continued");
                finishedIdentity_ = kept::Identity(read.text);
                owed_ = std::move(game);
                return;
            }
            found_ = std::move(game);
            return;
        }
    }
    engine::Log::Write("game in progress " + path + " cannot be continued (" + reason + "); " +
                       (shared_ ? "left as it is" : engine::MoveAside(path).Describe()));
}

bool GameInProgress::CanWrite() const {
    return enabled_ && !unreadable_ && !shared_ && !folder_.empty() && engine::World::Current();
}

bool GameInProgress::CheckFailures() {
    const std::vector<std::string> errors = engine::World::Current()->files().Writer().TakeErrors();
    if (errors.empty()) return false;
    written_.reset();
    if (!failureLogged_) engine::Log::Error("game in progress not kept: " + errors.front());
    failureLogged_ = true;
    return true;
}

GameInProgress::Hold::~Hold() {
    if (--keeper_.holds_ > 0 || !keeper_.held_) return;
    std::string text = std::move(*keeper_.held_);
    keeper_.held_.reset();
    keeper_.Write(std::move(text));
}

void GameInProgress::Keep() {
    if (!CanWrite()) return;
    CheckFailures();
    // A run whose save documents could not be read keeps nothing, as the screen says.
    if (playerInfo::Instance()->SavesLocked()) return;
    const std::optional<KeptGame> game = kept::Capture();
    if (!game) {
        if (holds_ == 0) RemoveGivenUp();
        return;
    }
    std::string text = kept::Serialize(*game);
    if (holds_ > 0) {
        held_ = std::move(text);
        return;
    }
    Write(std::move(text));
}

void GameInProgress::Write(std::string text) {
    // The settlement of this moment is not on the disk yet: the file keeps the moment before,
    // whose next move meets the tasks as achieved and gives nothing twice.
    if (playerInfo::Instance()->HasUnsavedDocuments()) return;
    if (written_ && *written_ == text) return;
    engine::FileSystem& files = engine::World::Current()->files();
    if (const auto error = files.TryEnsureWritableDir()) {
        if (!failureLogged_) engine::Log::Error("game in progress not kept: " + *error);
        failureLogged_ = true;
        return;
    }
    written_ = text;
    files.Writer().Write(Path(), std::move(text));
    // Waited for only while a game given up is still on the disk: this text replaces it.
    if (givenUpOnDisk_) {
        files.Writer().Flush();
        givenUpOnDisk_ = CheckFailures();
    }
}

std::string GameInProgress::KeepFinished() {
    found_.reset();
    owed_.reset();
    held_.reset();
    finishedIdentity_.clear();
    if (!CanWrite() || playerInfo::Instance()->SavesLocked()) return {};
    CheckFailures();
    const std::optional<KeptGame> game = kept::Capture(/*finished=*/true);
    if (!game) return {};
    std::string text = kept::Serialize(*game);
    engine::FileSystem& files = engine::World::Current()->files();
    if (const auto error = files.TryEnsureWritableDir()) {
        if (!failureLogged_) engine::Log::Error("game in progress not kept: " + *error);
        failureLogged_ = true;
        return {};
    }
    std::string identity = kept::Identity(text);
    written_ = text;
    files.Writer().Write(Path(), std::move(text));
    files.Writer().Flush();
    if (CheckFailures()) return {};
    givenUpOnDisk_ = false;
    finishedIdentity_ = std::move(identity);
    return finishedIdentity_;
}

void GameInProgress::Discard() {
    found_.reset();
    owed_.reset();
    held_.reset();
    if (!CanWrite()) return;
    CheckFailures();
    written_.reset();
    // Waited for: killed right after a new game or a game over, the next start must not offer
    // the game that was given up or finished (a finished one would be ranked again).
    engine::BackgroundWriter& writer = engine::World::Current()->files().Writer();
    writer.Remove(Path());
    writer.Flush();
    givenUpOnDisk_ = CheckFailures();
}

void GameInProgress::RemoveGivenUp() {
    if (!givenUpOnDisk_ || written_) return;
    engine::BackgroundWriter& writer = engine::World::Current()->files().Writer();
    writer.Remove(Path());
    writer.Flush();
    givenUpOnDisk_ = CheckFailures();
}

void GameInProgress::Flush() {
    if (!CanWrite()) return;
    engine::World::Current()->files().Writer().Flush();
    CheckFailures();
    RemoveGivenUp();
}

bool GameInProgress::Restore() {
    if (!found_) return false;
    auto* board = EliminateManager::Instance();
    auto tile = board->dictSoilPrefab.find(SoilType::NORMAL);
    if (tile == board->dictSoilPrefab.end() || found_->columns != board->xCol ||
        found_->rows != board->yRow)
        return false;
    const KeptGame g = *found_;
    engine::World& world = board->world();

    // The counters, as a game start sets them, but from the file.
    auto* player = playerInfo::Instance();
    player->CompoundOtherEquipNumber();
    board->WhiteSoilNumber(g.whiteSoilNumber);
    player->StepNumber(g.steps);
    player->ScoreNumber(g.score);
    player->HammerNumber(g.hammer);
    player->ColorNumber(g.colour);
    player->MoveNumber(g.move);
    player->EquipMaxLevel(g.equipMaxLevel);
    UIMangger* screens = UIMangger::Instance();
    screens->OnPlayGameCtntrollerPanel();  // announces the skill counters too
    EventManager::Instance()->OnTriggerEventSetStepNumberText(g.steps);
    EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(g.score);
    if (PanelButtom* bar = screens->panelButton.get()) {
        g.hammer > 0 ? bar->OpenHammerInteractable() : bar->CloseHammerInteractable();
        g.colour > 0 ? bar->OpenColorInteractable() : bar->CloseColorInteractable();
        g.move > 0 ? bar->OpenMoveInteractable() : bar->CloseMoveInteractable();
    }

    // The board, tile by tile, with the pictures it showed; nothing is replayed.
    board->ClearAllSoil();
    board->LoadPictureMaps();
    board->isUsingSkills = false;
    board->skillIndex = 0;
    board->isCoalesce = false;
    board->ClearSoilInfo();
    for (int32_t x = 0; x < g.columns; ++x) {
        for (int32_t y = 0; y < g.rows; ++y) {
            const KeptCell& c = g.At(x, y);
            engine::GameObject& clone =
                world.Instantiate(tile->second, board->CorrectPosition(x, y), &board->gameObject());
            auto* data = clone.Get<SoilItemData>();
            auto* look = clone.Get<SoilItemColor>();
            if (!data || !look)
                throw std::logic_error("GameInProgress: the NORMAL template lacks its behaviours");
            data->Init(x, y, SoilTypeFromInt(c.type));
            board->arrSoil.Set(x, y, engine::LinkTo(data));
            look->SetColor(ColorTypeFromInt(c.color));
            RestoreGroundPicture(*board, *look, c.ground);
            // The level without the chooser's draw: the picture shown comes from the file.
            look->equipColor = EquipTypeFromInt(c.equipColor);
            data->LookChanged(*look);
            RestoreEquipPicture(*look, look->equipColor, c.equip);
            data->OpenCollider();
        }
    }
    board->DetectionSoilCoalesce();
    board->PlayTenSoilTipGradualChange();
    board->SaveFillListData();
    board->guidanceIndex = world.prefs().GetInt("GuidanceIndex_6", board->guidanceIndex);
    found_.reset();
    return true;
}
