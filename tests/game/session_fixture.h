// A whole game session (tests that start, quit and start again on one data folder): its
// options, what is shown, a finger's press on a control, and the game's keeper.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/app/game_scene.h"
#include "game/board/game_controller.h"
#include "game/board/game_in_progress.h"
#include "game/ui/ui_mangger.h"

namespace testsession {

/// A muted session of the seed on the data folder.
inline SessionOptions On(const std::string& dir, uint64_t seed = 1) {
    SessionOptions o;
    o.seed = seed;
    o.dataDir = dir;
    o.mute = true;
    return o;
}

/// Shown: present, not destroyed and active in the hierarchy.
inline bool Shown(engine::World& w, const std::string& path) {
    const engine::GameObject* o = w.FindPath(path);
    return o && !o->IsDestroyed() && o->ActiveInHierarchy();
}
inline bool Shown(GameSession& s, const std::string& path) {
    return Shown(s.world(), path);
}

/// A press as a finger's: false, and nothing done, when the button is not on screen.
inline bool Press(GameSession& s, const char* path) {
    engine::GameObject* o = s.world().FindPath(path);
    auto* b = o ? o->Get<engine::Button>() : nullptr;
    if (!b || !Shown(s, path)) return false;
    b->Click();
    return true;
}

/// A device's first game shows the rules over the board, which take the touches there.
inline void CloseGuidance(GameSession& s) {
    if (Shown(s, "Canvas/PanelGuidance")) UIMangger::Instance()->HidePanelGuidance();
}

inline GameInProgress& Keeper() {
    return GameController::Instance()->GameKeeper();
}

}  // namespace testsession
