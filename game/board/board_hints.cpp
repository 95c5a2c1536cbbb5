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
    // Three shortcuts keep the pass linear in the number of cells and change no result:
    // - a tile of a group already searched in this pass would find the same group again, with
    //   the same outcome (nothing new for the set, hitSoil as it is): it is skipped;
    // - a tile with no neighbour of its colour has no group: the search would only clear
    //   hitSoil, which is done directly;
    // - the group is sorted by levels read once per tile, not on every comparison.
    const size_t cells = static_cast<size_t>(xCol) * static_cast<size_t>(yRow);
    auto cell = [&](int32_t x, int32_t y) {
        return static_cast<size_t>(x) * static_cast<size_t>(yRow) + static_cast<size_t>(y);
    };
    auto index = [&](const SoilItemData* t) { return cell(t->x, t->y); };
    std::vector<uint8_t> covered(cells, 0);
    std::vector<uint8_t> inHints(cells, 0);
    for (const auto& l : matchTenClassEquip)
        if (const SoilItemData* t = l.get(); t && arrSoil.Inside(t->x, t->y)) inHints[index(t)] = 1;
    scanColours_.assign(cells, -2);
    for (int32_t x = 0; x < xCol; ++x)
        for (int32_t y = 0; y < yRow; ++y)
            if (const SoilItemData* t = arrSoil.At(x, y))
                if (const SoilItemColor* c = t->SoilItemColorCommponent())
                    scanColours_[cell(x, y)] = static_cast<int8_t>(ToInt(c->color));
    auto joinsANeighbour = [&](int32_t x, int32_t y) {
        const int8_t c = scanColours_[cell(x, y)];
        if (c < 0 || c == static_cast<int8_t>(ColorType::Gold)) return false;
        for (auto [nx, ny] :
             {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}})
            if (arrSoil.Inside(nx, ny) && scanColours_[cell(nx, ny)] == c) return true;
        return false;
    };
    std::vector<std::pair<int32_t, size_t>> order;
    std::vector<SoilLink> sorted;
    for (int32_t x = 0; x < xCol; ++x) {
        for (int32_t y = 0; y < yRow; ++y) {
            SoilItemData* t = arrSoil.At(x, y);
            if (!t || !t->CanClear() || covered[cell(x, y)]) continue;
            if (!joinsANeighbour(x, y)) {
                hitSoil.reset();
                continue;
            }
            if (!MathSoil(t, x, y)) continue;
            order.clear();
            for (size_t i = 0; i < finishmachingEquips.size(); ++i) {
                covered[index(finishmachingEquips[i].get())] = 1;
                order.emplace_back(LevelOf(finishmachingEquips[i]), i);
            }
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            sorted.clear();
            for (const auto& [level, i] : order)
                sorted.push_back(finishmachingEquips[i]);
            finishmachingEquips.swap(sorted);
            const int32_t max = order.back().first;
            const int32_t min = order.front().first;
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
    scanColours_.clear();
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
