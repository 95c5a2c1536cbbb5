#include "game/ui/equip_spri_item.h"

#include "engine/resources.h"
#include "engine/world.h"
#include "game/player/player_info.h"

engine::SpritePtr EquipSpriItem::SetEquipSprite(EquipType type) {
    const int32_t level = ToInt(type) + 1;
    const auto& folder = world().resources().LoadSprites(std::to_string(level));
    if (type == EquipType::One) {
        const auto& unlocked = playerInfo::Instance()->GetOneEquipSprite();
        if (unlocked.empty()) return nullptr;
        const int32_t index = world().random().Range(0, static_cast<int32_t>(unlocked.size()));
        return unlocked[static_cast<size_t>(index)];
    }
    if (level > 10) return folder.empty() ? nullptr : folder.front();
    for (const auto& record : playerInfo::Instance()->GetAllOtherEquip())
        for (const auto& skin : record.otherEquipStruct)
            if (skin.isMask)
                if (auto sprite = LoadSprite(folder, skin.equipIcon)) return sprite;
    return nullptr;
}

engine::SpritePtr EquipSpriItem::LoadSprite(const std::vector<engine::SpritePtr>& sprites,
                                            const std::string& icon) {
    for (const auto& s : sprites)
        if (s->name == icon) return s;
    return nullptr;
}
