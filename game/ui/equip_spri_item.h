// The chooser of the equipment picture a tile shows for its level. One sits on each level's
// picture object; tiles call the one of their level directly.
#pragma once

#include <string>
#include <vector>

#include "engine/render.h"
#include "game/core/singleton.h"
#include "game/core/vocabulary.h"

class EquipSpriItem : public SingletonMono<EquipSpriItem> {
  public:
    static constexpr const char* kTypeName = "EquipSpriItem";

    int32_t index_Equip = 0;

    /// The picture for a tile of that level, or none: level One picks one of the unlocked
    /// level-one pictures at random (none while there are none), levels Eleven and up the first
    /// picture of their folder, levels Two to Ten the picture of the selected skin.
    engine::SpritePtr SetEquipSprite(EquipType type);
    /// The first sprite of the list with that name, or none.
    static engine::SpritePtr LoadSprite(const std::vector<engine::SpritePtr>& sprites,
                                        const std::string& icon);
};
