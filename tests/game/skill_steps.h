// The calls the skill bar and the skill tip panel make into the board, in their order, for
// tests that use skills without the screens.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "game/app/game_scene.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/ui/ui_mangger.h"

namespace testskills {

using Cell = std::optional<std::pair<int, int>>;

/// The skill button's guard: a use left and no upgrade or refill running.
inline bool ButtonAccepts(int32_t index) {
    auto* p = playerInfo::Instance();
    auto* b = EliminateManager::Instance();
    const int32_t left = index == 1   ? p->HammerNumber()
                         : index == 2 ? p->ColorNumber()
                                      : p->MoveNumber();
    return left > 0 && !b->IsPlayEquipAni() && !b->IsFill();
}

/// What an accepted skill button press does to the board.
inline void EnterSkill(int32_t index) {
    auto* b = EliminateManager::Instance();
    b->SkillIndex(index);
    b->IsUsingSkills(true);
    b->StopTenSoilTipGradualChange();
    UIMangger::Instance()->HidePanelMask();
}

/// A finger on a cell's centre; the board's poll takes it in the next frame.
inline void Touch(GameSession& s, int x, int y) {
    s.TapCell(x, y);
    s.StepFrames(1);
}

struct Confirmed {
    bool used = false;
    bool fillRightAfter = false;  // a refill was running as soon as the skill was applied
};

/// The yes sequence of the tip panel.
inline Confirmed Confirm(GameSession& s) {
    auto* b = EliminateManager::Instance();
    Confirmed r;
    r.used = b->UserSkill();
    r.fillRightAfter = b->IsFill();
    s.StepFrames(1);
    b->hitSoil.reset();
    b->PlayTenSoilTipGradualChange();
    GameController::Instance()->OnEndGame();
    b->hitSoil.reset();
    b->pressedSoil.reset();
    b->enteredSoil.reset();
    return r;
}

/// The cell of a tile link, or nothing.
inline Cell CellOf(const SoilLink& l) {
    if (!l) return std::nullopt;
    return std::pair{l->x, l->y};
}

}  // namespace testskills
