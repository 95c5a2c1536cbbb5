// The list panels over every other screen: tasks, collection and ranking. Each has a framed
// card with a title and a close control; tasks and collection page their rows.
#pragma once

#include "engine/world.h"
#include "game/ui/screens_parts.h"

namespace screens {

/// Canvas/PanelTask: the task rows (TaskItem), six a page.
void BuildTask(engine::World& world, engine::GameObject& canvas, Built& b);
/// Canvas/PanelEquip: the level-one cells and the level rows with their skins, four a page.
void BuildEquip(engine::World& world, engine::GameObject& canvas, Built& b);
/// Canvas/PanelRanking: the finished games, best first, or a hint while there is none.
void BuildRanking(engine::World& world, engine::GameObject& canvas, Built& b);

}  // namespace screens
