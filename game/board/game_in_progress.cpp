#include "game/board/game_in_progress.h"

#include <filesystem>
#include <stdexcept>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/core/counts.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"

namespace {

// A missing renderer and a renderer without a sprite both give an empty name, which
// RestoreEquipPicture turns back into no picture.
std::string NameOf(const engine::SpriteRenderer* r) {
    return r && r->sprite ? r->sprite->name : std::string();
}

// ---- putting pictures back ----

// The stored picture when the level's folder has it; otherwise what the board would choose.
void RestoreEquipPicture(SoilItemColor& look, EquipType level, const std::string& name) {
    // A tile without an equipment renderer has nothing to show, so its stored name is ignored
    // without a log line.
    engine::SpriteRenderer* pet = look.equipSprite.get();
    if (!pet) return;
    // An empty name is a valid state, a tile that showed no equipment, so the picture is cleared
    // and no substitute is chosen.
    if (name.empty()) {
        pet->sprite = nullptr;
        return;
    }
    // The folders are numbered from 1 and the level index from 0, so level index 4 looks in folder
    // "5".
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
    // Reached when the folder has no picture of that name, for instance after a picture was
    // renamed. The level is kept and the tile stays playable; just the exact picture is lost.
    look.SetEquipClor(level);
}

// The connected ground picture shown, when the colour's pictures have it; the end of the
// restore works the connected pictures out again from the neighbours.
void RestoreGroundPicture(EliminateManager& board, SoilItemColor& look, const std::string& name) {
    // Stays null for a colour without a map of connected pictures; the tile then keeps the picture
    // it already has.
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
    // A name the map does not hold, the empty one included, leaves the current picture alone.
    if (auto it = map->find(name); it != map->end()) look.ChangeColor(it->second);
}

}  // namespace

// ---- the moment on the board ----

namespace kept {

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
        if (c.type != ToInt(kept::KindOf(ColorTypeFromInt(c.color)))) return std::nullopt;
    return g;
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
    if (showRestored_) showRestored_();  // the in-game screen, which announces the counters
    EventManager::Instance()->OnTriggerEventSetStepNumberText(g.steps);
    EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(g.score);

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
