// The menus around a game: the start screen with its new-game question, the rules (two
// pages), game over, the notice over every screen and the unused splash screen.
#pragma once

#include "engine/world.h"
#include "game/ui/screens_parts.h"

namespace screens {

/// Canvas/PanelGameOver: the game's score, best score and rank; play again, the lists, quit.
void BuildGameOver(engine::World& world, engine::GameObject& canvas, const Pictures& pics,
                   Built& b);
/// Canvas/PanelStart: continue, start (asking first while a game is kept), the lists, the
/// sound switches, the update button and the keyboard's focus frame.
void BuildStart(engine::World& world, engine::GameObject& canvas, const Pictures& pics, Built& b);
/// Canvas/PanelGuidance: the rules, TipMenuEquip then TipMenuSkill.
void BuildGuidance(engine::World& world, engine::GameObject& canvas, const Pictures& pics,
                   Built& b);
/// Canvas/PanelNotice: a short message over every screen, touch-transparent.
void BuildNotice(engine::World& world, engine::GameObject& canvas, Built& b);
/// Canvas/PanelSplashscreen: unused, hidden.
void BuildSplash(engine::World& world, engine::GameObject& canvas);

}  // namespace screens
