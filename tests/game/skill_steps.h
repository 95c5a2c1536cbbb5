// Skills for tests: the skill bar's calls into the board (without its reward ad), and the tip
// panel's real yes button, pressed as a finger would.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "engine/ui.h"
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

/// What an accepted skill button press does to the board and the screens (the tip panel opens).
inline void EnterSkill(int32_t index) {
    auto* b = EliminateManager::Instance();
    b->SkillIndex(index);
    b->IsUsingSkills(true);
    UIMangger::Instance()->OnUserSkillButtonController();
    b->StopTenSoilTipGradualChange();
    UIMangger::Instance()->HidePanelMask();
}

/// The uses left of a skill (1 hammer, 2 colour, 3 move).
inline int32_t UsesLeft(int32_t index) {
    auto* p = playerInfo::Instance();
    return index == 1 ? p->HammerNumber() : index == 2 ? p->ColorNumber() : p->MoveNumber();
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

/// The tip panel's yes button, when it is shown (once the skill's cells are chosen).
inline engine::Button* YesButton(GameSession& s) {
    engine::GameObject* yes = s.world().FindPath("Canvas/PanelTip/ButtonTipMenu/YesButton");
    if (!yes || !yes->ActiveInHierarchy()) return nullptr;
    return yes->Get<engine::Button>();
}

/// Presses the tip panel's yes button (shown once the skill's cells are chosen); its handler
/// applies the skill, and a frame later closes the panel and ends the move.
inline Confirmed Confirm(GameSession& s) {
    auto* b = EliminateManager::Instance();
    const int32_t index = b->SkillIndex();
    const int32_t before = UsesLeft(index);
    engine::Button* button = YesButton(s);
    Confirmed r;
    if (!button) {
        ADD_FAILURE() << "the tip panel's yes button is not shown";
        return r;
    }
    button->Click();
    r.fillRightAfter = b->IsFill();
    s.StepFrames(1);
    r.used = UsesLeft(index) < before;
    return r;
}

/// The cell of a tile link, or nothing.
inline Cell CellOf(const SoilLink& l) {
    if (!l) return std::nullopt;
    return std::pair{l->x, l->y};
}

}  // namespace testskills
