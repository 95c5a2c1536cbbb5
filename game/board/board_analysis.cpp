// Whole-board scans: connected ground pictures with the drawing order of the equipment
// pictures, and the test for any merge left.
#include <string>

#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"

std::map<std::string, engine::SpritePtr>* EliminateManager::PictureMapOf(ColorType color) {
    switch (color) {
        case ColorType::Brown:
            return &dictBrownSprite;
        case ColorType::Green_Light:
            return &dicGreen_LightSprite;
        case ColorType::Green_Bottle:
            return &dicGreen_BottleSprite;
        case ColorType::Yellow:
            return &dicYellowSprite;
        case ColorType::White:
            return &dicWhiteSprite;
        default:
            return nullptr;
    }
}

void EliminateManager::DetectionSoilCoalesce() {
    if (isFill) return;
    isCoalesce = false;
    const BoardModel& model = arrSoil.Model();
    for (int32_t x = 0; x < xCol; ++x) {
        for (int32_t y = 0; y < yRow; ++y) {
            SoilItemData* t = arrSoil.At(x, y);
            SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
            if (!c) continue;
            if (auto* map = PictureMapOf(c->color); map)
                if (auto it = map->find(model.PictureName(x, y)); it != map->end())
                    c->ChangeColor(it->second);
            if (auto* pet = c->equipSprite.get()) pet->sortingOrder = y + 3;
        }
    }
    GetTenSoilTipGradualChange();
}

bool EliminateManager::GameOverDetection() const {
    return arrSoil.Model().GameOver();
}
