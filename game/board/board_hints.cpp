// The upgrade hint: the tiles of every group big enough to make a white tile.
#include <algorithm>

#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"

namespace {

int32_t LevelOf(const SoilLink& l) {
    const SoilItemData* t = l.get();
    const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
    return c ? ToInt(c->equipColor) : 0;
}

ColorType ColourOf(const SoilItemData* t) {
    const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
    return c ? c->color : ColorType::Null;
}

}  // namespace

void EliminateManager::GetTenSoilTipGradualChange() {
    if (isFill) return;
    // A tile of a group already searched in this pass would find the same group again, with
    // the same outcome: it adds nothing to the set and leaves hitSoil as it is. Skipping those
    // keeps the pass linear in the number of cells.
    const size_t cells = static_cast<size_t>(xCol) * static_cast<size_t>(yRow);
    std::vector<uint8_t> covered(cells, 0);
    std::vector<uint8_t> inHints(cells, 0);
    auto index = [&](const SoilItemData* t) {
        return static_cast<size_t>(t->x) * static_cast<size_t>(yRow) + static_cast<size_t>(t->y);
    };
    auto inside = [&](const SoilItemData* t) { return t && arrSoil.Inside(t->x, t->y); };
    for (const auto& l : matchTenClassEquip)
        if (inside(l.get())) inHints[index(l.get())] = 1;
    for (int32_t x = 0; x < xCol; ++x) {
        for (int32_t y = 0; y < yRow; ++y) {
            SoilItemData* t = arrSoil.At(x, y);
            if (!t || !t->CanClear()) continue;
            if (covered[static_cast<size_t>(x) * static_cast<size_t>(yRow) +
                        static_cast<size_t>(y)])
                continue;
            if (!MathSoil(t, x, y)) continue;
            for (const auto& l : finishmachingEquips)
                covered[index(l.get())] = 1;
            std::stable_sort(
                finishmachingEquips.begin(), finishmachingEquips.end(),
                [](const SoilLink& a, const SoilLink& b) { return LevelOf(a) < LevelOf(b); });
            const int32_t max = LevelOf(finishmachingEquips.back());
            const int32_t min = LevelOf(finishmachingEquips.front());
            if (max + min + SizeBonus(finishmachingEquips.size()) + 1 > 8) {
                for (const auto& l : finishmachingEquips) {
                    const ColorType c = ColourOf(l.get());
                    if (c == ColorType::White || c == ColorType::Gold) continue;
                    if (inHints[index(l.get())]) continue;
                    inHints[index(l.get())] = 1;
                    matchTenClassEquip.push_back(l);
                }
            }
            EmptyGroup();
        }
    }
}

void EliminateManager::PlayTenSoilTipGradualChange() {
    if (!matchTenClassEquip.empty()) {
        SoilItemData* entered = enteredSoil.get();
        SoilItemData* first = matchTenClassEquip.front().get();
        if (entered && ColourOf(entered) != ColourOf(first))
            if (auto* c = entered->SoilItemColorCommponent()) c->PlaySoilAnimation();
        matchTenClassEquip.clear();
        GetTenSoilTipGradualChange();
        for (const auto& l : matchTenClassEquip)
            if (SoilItemData* t = l.get())
                if (auto* c = t->SoilItemColorCommponent()) c->PlaySoilGradualChangeAnimation();
        return;
    }
    if (SoilItemData* entered = enteredSoil.get(); entered && hitSoil)
        if (auto* c = entered->SoilItemColorCommponent()) c->PlaySoilAnimation();
}

void EliminateManager::StopTenSoilTipGradualChange() {
    if (matchTenClassEquip.empty()) return;
    matchTenClassEquip.clear();
    GetTenSoilTipGradualChange();
    for (const auto& l : matchTenClassEquip)
        if (SoilItemData* t = l.get())
            if (auto* c = t->SoilItemColorCommponent()) c->PlaySoilAnimation();
}

bool EliminateManager::IsExistSoilByColortype(ColorType color) const {
    for (int32_t y = 0; y < yRow; ++y) {
        for (int32_t x = 0; x < xCol; ++x) {
            const SoilItemData* t = arrSoil.At(x, y);
            if (!t || !t->CanColor()) break;  // a tile without colour ends its row
            if (t->SoilItemColorCommponent()->color == color) return true;
        }
    }
    return false;
}
