// Whole-board scans: connected ground pictures with the drawing order of the equipment
// pictures, and the test for any merge left.
#include <algorithm>
#include <string>

#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"

namespace {

const char* PrefixOf(ColorType c) {
    switch (c) {
        case ColorType::Brown:
            return "1_";
        case ColorType::Green_Light:
            return "2_";
        case ColorType::Green_Bottle:
            return "4_";
        case ColorType::Yellow:
            return "3_";
        case ColorType::White:
            return "5_";
        default:
            return nullptr;
    }
}

// The colour of a cell's tile, or nothing for a free cell, a placeholder or a cell outside.
std::optional<ColorType> ColourAt(const SoilGrid& grid, int32_t x, int32_t y) {
    const SoilItemData* t = grid.At(x, y);
    const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
    if (!c) return std::nullopt;
    return c->color;
}

}  // namespace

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
    for (int32_t x = 0; x < xCol; ++x) {
        for (int32_t y = 0; y < yRow; ++y) {
            SoilItemData* t = arrSoil.At(x, y);
            SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
            if (!c) continue;
            if (c->color != ColorType::Gold) {
                if (const char* prefix = PrefixOf(c->color)) {
                    auto same = [&](int32_t nx, int32_t ny) {
                        return ColourAt(arrSoil, nx, ny) == c->color ? '1' : '0';
                    };
                    const std::string name = std::string(prefix) + same(x, y - 1) + same(x + 1, y) +
                                             same(x, y + 1) + same(x - 1, y);
                    auto* map = PictureMapOf(c->color);
                    if (auto it = map->find(name); it != map->end()) c->ChangeColor(it->second);
                }
            }
            if (auto* pet = c->equipSprite.get()) pet->sortingOrder = y + 3;
        }
    }
    GetTenSoilTipGradualChange();
}

bool EliminateManager::GameOverDetection() const {
    const int32_t cols = std::min(xCol, arrSoil.Cols()), rows = std::min(yRow, arrSoil.Rows());
    for (int32_t x = 0; x < cols; ++x) {
        for (int32_t y = 0; y < rows; ++y) {
            const int8_t colour = arrSoil.ColourCode(arrSoil.Index(x, y));
            // A placeholder or a tile gone in the meantime has no colour: it joins nothing.
            if (colour == SoilGrid::kNoColour || colour == static_cast<int8_t>(ColorType::Gold))
                continue;
            // Looking right and down finds every pair of neighbours once.
            if (x + 1 < cols && arrSoil.ColourCode(arrSoil.Index(x + 1, y)) == colour) return false;
            if (y + 1 < rows && arrSoil.ColourCode(arrSoil.Index(x, y + 1)) == colour) return false;
        }
    }
    return true;
}
