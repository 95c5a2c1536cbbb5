#include "game/app/autoplay_policy.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "engine/prefs.h"
#include "game/app/autoplay.h"
#include "game/board/board_model.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/ui/ui_mangger.h"

namespace autoplay {

bool AnyTileSliding() {
    const auto* b = EliminateManager::Instance();
    for (const auto& child : b->gameObject().Children())
        if (const auto* move = child->Get<SoilItemMove>(); move && move->IsSliding()) return true;
    return false;
}

// The time limit becomes a frame count on top of the first frame: at 0.25 s a frame, a maxSeconds
// of 1 allows 1 + 4 frames. Sliding is tested here because GameSession::Busy does not look at it,
// and a swap slides without a refill.
bool Settle(GameSession& session, double maxSeconds) {
    const long long frames = static_cast<long long>(maxSeconds / session.loop().FrameTime());
    // At least one frame, so that what a control started this frame has run (the tip panel's
    // yes waits a frame before it closes the panel and tests the end of the move).
    session.StepFrames(1);
    return session.loop().RunUntil(
        [&] { return !session.loop().HasPendingInput() && !session.Busy() && !AnyTileSliding(); },
        frames);
}

// Any number other than 1 or 2 is taken as the move skill, so callers must pass 1 to 3. UsesLeft
// reads the counts by the same rule.
bool SkillButtonAccepts(int32_t skill) {
    const auto* p = playerInfo::Instance();
    const auto* b = EliminateManager::Instance();
    const int32_t left = skill == 1   ? p->HammerNumber()
                         : skill == 2 ? p->ColorNumber()
                                      : p->MoveNumber();
    return left > 0 && !b->IsPlayEquipAni() && !b->IsFill();
}

void EnterSkillMode(int32_t skill) {
    auto* b = EliminateManager::Instance();
    b->SkillIndex(skill);
    b->IsUsingSkills(true);
    UIMangger::Instance()->OnUserSkillButtonController();
    b->StopTenSoilTipGradualChange();
    UIMangger::Instance()->HidePanelMask();
}

// TapCell only queues the touch. The frame stepped here delivers it, so that two touches in a row
// reach the board one after the other and not together.
void TouchCell(GameSession& session, int x, int y) {
    session.TapCell(x, y);
    session.StepFrames(1);
}

// Returns what UserSkill reported, kept from before the frame and the end-of-move test. The
// selection is dropped last, so a later choice cannot be mistaken for one already made. PlayMove
// follows a false result with CancelSkill.
bool ConfirmSkill(GameSession& session) {
    auto* b = EliminateManager::Instance();
    const bool used = b->UserSkill();
    session.StepFrames(1);
    b->hitSoil.reset();
    b->PlayTenSoilTipGradualChange();
    GameController::Instance()->OnEndGame();
    b->hitSoil.reset();
    b->pressedSoil.reset();
    b->enteredSoil.reset();
    return used;
}

// Runs no frame of its own; the caller must settle afterwards, because the end-of-move test and
// the hint may have started something.
void CancelSkill() {
    auto* b = EliminateManager::Instance();
    b->SkillIndex(0);
    b->PlayTenSoilTipGradualChange();
    b->IsUsingSkills(false);
    b->hitSoil.reset();
    b->pressedSoil.reset();
    b->enteredSoil.reset();
    GameController::Instance()->OnEndGame();
}

namespace {

// What the board would be after a skill is tried on a copy of its model: the size of the group
// a cell then has (1 for a tile that joins nothing), and the largest one.
int Region(const BoardModel& board, GroupSearch& search, int x, int y) {
    const std::vector<size_t>* group = search.Find(board, x, y);
    return group ? static_cast<int>(group->size()) : 1;
}

int LargestRegion(const BoardModel& board, GroupSearch& search) {
    int best = 0;
    for (int x = 0; x < board.Cols(); ++x)
        for (int y = 0; y < board.Rows(); ++y)
            best = std::max(best, Region(board, search, x, y));
    return best;
}

// A cell's colour; Null for a cell without one.
ColorType ColourAt(const BoardModel& board, int x, int y) {
    const int8_t c = board.Colour(board.Index(x, y));
    return c == BoardModel::kNoColour ? ColorType::Null : ColorTypeFromInt(c);
}

// Puts the colour and level of one cell of `from` into a cell of `to`.
void CopyCell(const BoardModel& from, int fx, int fy, BoardModel& to, int tx, int ty) {
    const size_t cell = from.Index(fx, fy);
    to.Set(to.Index(tx, ty), from.Colour(cell), static_cast<int8_t>(from.Level(cell)));
}

bool WhiteOrGold(ColorType c) {
    return c == ColorType::White || c == ColorType::Gold;
}

struct Choice {
    int32_t skill = 0;
    int ax = 0, ay = 0;
    int bx = 0, by = 0;
    int size = -1;  // largest group the skill makes; 0 when it makes none
};

int32_t UsesLeft(int32_t skill) {
    const auto* p = playerInfo::Instance();
    return skill == 1 ? p->HammerNumber() : skill == 2 ? p->ColorNumber() : p->MoveNumber();
}

// The most promising use of an accepted skill: the largest group it makes, then the skill with
// the most uses left. A skill that makes no group still counts (it must be spent for the game
// to end).
std::optional<Choice> ChooseSkill() {
    const BoardModel& board = EliminateManager::Instance()->arrSoil.Model();
    GroupSearch search;
    std::optional<Choice> best;
    auto offer = [&](const Choice& c) {
        if (!best || c.size > best->size ||
            (c.size == best->size && UsesLeft(c.skill) > UsesLeft(best->skill)))
            best = c;
    };
    const int cols = board.Cols(), rows = board.Rows();
    if (SkillButtonAccepts(3)) {
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y)
                for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (!board.Inside(nx, ny)) continue;
                    BoardModel swapped = board;
                    CopyCell(board, x, y, swapped, nx, ny);
                    CopyCell(board, nx, ny, swapped, x, y);
                    const int made =
                        std::max(Region(swapped, search, x, y), Region(swapped, search, nx, ny));
                    offer({3, x, y, nx, ny, made >= 2 ? made : 0});
                }
    }
    if (SkillButtonAccepts(2)) {
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y) {
                const ColorType own = ColourAt(board, x, y);
                if (WhiteOrGold(own) || own == ColorType::Null) continue;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (!board.Inside(nx, ny)) continue;
                    const ColorType source = ColourAt(board, nx, ny);
                    if (WhiteOrGold(source) || source == own || source == ColorType::Null) continue;
                    BoardModel recoloured = board;
                    recoloured.SetColour(x, y, source);
                    offer({2, x, y, nx, ny, Region(recoloured, search, x, y)});
                }
            }
    }
    if (SkillButtonAccepts(1)) {
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y) {
                const ColorType own = ColourAt(board, x, y);
                if (WhiteOrGold(own) || own == ColorType::Null) continue;
                // The tiles above fall one row; the new top tile is not known yet.
                BoardModel fallen = board;
                for (int above = y; above > 0; --above)
                    CopyCell(board, x, above - 1, fallen, x, above);
                fallen.Set(fallen.Index(x, 0), BoardModel::kNoColour, 0);
                const int made = LargestRegion(fallen, search);
                offer({1, x, y, x, y, made >= 2 ? made : 0});
            }
    }
    return best;
}

int CountGold() {
    const auto* b = EliminateManager::Instance();
    int n = 0;
    for (int x = 0; x < b->xCol; ++x)
        for (int y = 0; y < b->yRow; ++y)
            if (const SoilItemData* t = b->arrSoil.At(x, y); t && t->type == SoilType::GOLD) ++n;
    return n;
}

int CountSettledTasks() {
    int n = 0;
    for (const Task& t : playerInfo::Instance()->GetAllTaskListData())
        n += t.isOK ? 1 : 0;
    return n;
}

}  // namespace

Played PlayMove(GameSession& session) {
    int x = 0, y = 0;
    if (LargestGroup(x, y)) {
        session.TapCell(x, y);
        Settle(session);
        return Played::Tap;
    }
    const std::optional<Choice> c = ChooseSkill();
    if (!c) return Played::Nothing;
    EnterSkillMode(c->skill);
    // The order matters for the colour skill: ChooseSkill puts the cell to change first and the
    // source of the colour second.
    TouchCell(session, c->ax, c->ay);
    if (c->skill != 1) TouchCell(session, c->bx, c->by);
    const auto* board = EliminateManager::Instance();
    // The board may refuse a touch, so its own selection is checked before the skill is confirmed.
    // A hammer needs enteredSoil alone; the two-cell skills need pressedSoil as well.
    const bool picked = board->enteredSoil && (c->skill == 1 || board->pressedSoil);
    const bool used = picked && ConfirmSkill(session);
    if (!used) CancelSkill();
    Settle(session);
    return used ? Played::Skill : Played::SkillCancelled;
}

GameSummary PlayGame(GameSession& session, bool firstStart, int maxMoves,
                     const std::function<void()>& afterMove) {
    auto* controller = GameController::Instance();
    const int settledBefore = CountSettledTasks();
    // The guidance opens at the end of the first cascade on a device that has not seen it.
    const bool guidance = session.world().prefs().GetInt("GuidanceIndex_6", 0) == 0;
    if (firstStart)
        session.StartGame();
    else
        controller->ResetData();  // the game-over panel's play again
    Settle(session);
    if (guidance && !controller->IsGameOver()) UIMangger::Instance()->HidePanelGuidance();
    GameSummary r = PlayOn(session, maxMoves, afterMove);
    r.tasksSettled = CountSettledTasks() - settledBefore;
    return r;
}

GameSummary PlayOn(GameSession& session, int maxMoves, const std::function<void()>& afterMove) {
    GameSummary r;
    auto* controller = GameController::Instance();
    auto* player = playerInfo::Instance();
    const int settledBefore = CountSettledTasks();
    while (!controller->IsGameOver() && r.moves < maxMoves) {
        const Played played = PlayMove(session);
        if (played == Played::Nothing) break;  // yet not over: nothing a player can do
        ++r.moves;
        r.skillsUsed += played == Played::Skill ? 1 : 0;
        if (afterMove) afterMove();
    }
    r.finished = controller->IsGameOver();
    r.score = player->ScoreNumber();
    r.steps = player->StepNumber();
    r.whites = EliminateManager::Instance()->WhiteSoilNumber();
    r.golds = CountGold();
    r.tasksSettled = CountSettledTasks() - settledBefore;
    return r;
}

void PlayGames(GameSession& session, int games,
               const std::function<void(int, const GameSummary&)>& onGame,
               const std::function<void()>& afterMove) {
    for (int g = 1; g <= games; ++g) {
        const GameSummary s = PlayGame(session, g == 1, 5000, afterMove);
        if (onGame) onGame(g, s);
    }
}

}  // namespace autoplay
