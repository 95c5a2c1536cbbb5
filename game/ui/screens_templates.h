// The templates the screens make their rows and overlays from, and the clips those play: the
// flying tile and the level label over the board, the collection's cells and level rows, the
// task rows and the ranking rows. The panels hold them and instantiate them at run time.
#pragma once

#include "engine/animation.h"
#include "engine/world.h"
#include "game/ui/screens_parts.h"

namespace screens {

/// The task tip's fade in and out over the HUD.
engine::AnimationClipPtr TaskTipClip();

/// A tile that flies to the merged tile ("SoilImgItem"), with the ground of each colour and
/// the first picture of each level.
engine::Template FlyingTileTemplate(const Pictures& pics);
/// The "LEVEL n" label that pops up over a merged tile.
engine::Template LevelLabelTemplate();
/// A level-one cell of the collection, locked or not.
engine::Template OneEquipCellTemplate();
/// A level row of the collection: the level's badge and its strip of skin toggles.
engine::Template LevelRowTemplate();
/// A row of the task list.
engine::Template TaskRowTemplate();
/// A row of the ranking.
engine::Template RankRowTemplate();

}  // namespace screens
