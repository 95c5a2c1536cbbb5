// The screens of a game in play: the in-game screen (the HUD over the board and the skill bar
// under it), the layer of flying tiles and level labels, the stuck board's mask, the skill
// tip and the pause panel with its restart question.
#pragma once

#include "engine/world.h"
#include "game/ui/screens_parts.h"

namespace screens {

/// Canvas/PanelMain: the HUD (steps, score, pause, task tip) and the skill bar.
void BuildMain(engine::World& world, engine::GameObject& canvas, const Pictures& pics, Built& b);
/// Canvas/SoilMenu: holds the flying tile's and the level label's templates.
void BuildSoilMenu(engine::World& world, engine::GameObject& canvas, const Pictures& pics,
                   Built& b);
/// Canvas/PanelMask: "no merge left" over the board; needs the HUD built.
void BuildMask(engine::World& world, engine::GameObject& canvas, Built& b);
/// Canvas/PanelTip: the skill's guidance and confirmation, over the skill bar.
void BuildTip(engine::World& world, engine::GameObject& canvas, const Pictures& pics, Built& b);
/// Canvas/PanelPush: pause, with the restart question built last, over the rest.
void BuildPush(engine::World& world, engine::GameObject& canvas, Built& b);

}  // namespace screens
