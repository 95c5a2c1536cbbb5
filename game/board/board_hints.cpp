// The upgrade hint: the tiles of every group big enough to make a white tile.
#include <algorithm>
#include <limits>

#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"

namespace {

ColorType ColourOf(const SoilItemData* t) {
    const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
    return c ? c->color : ColorType::Null;
}

}  // namespace

// Positions of the group list in ascending level, equal levels in list order.
const std::vector<size_t>& EliminateManager::InLevelOrder(int32_t min, int32_t max,
                                                          std::vector<size_t>& order) const {
    order.resize(groupCells_.size());
    std::vector<size_t> start(static_cast<size_t>(max - min) + 2, 0);
    for (const size_t c : groupCells_)
        ++start[static_cast<size_t>(arrSoil.LevelCode(c) - min) + 1];
    for (size_t level = 1; level < start.size(); ++level)
        start[level] += start[level - 1];
    for (size_t i = 0; i < groupCells_.size(); ++i)
        order[start[static_cast<size_t>(arrSoil.LevelCode(groupCells_[i]) - min)]++] = i;
    return order;
}

void EliminateManager::GetTenSoilTipGradualChange() {
    if (isFill) return;
    // Three shortcuts keep the pass linear in the number of cells and change no result:
    // - a tile of a group already searched in this pass would find the same group again, with
    //   the same outcome (nothing new for the set, hitSoil as it is): it is skipped;
    // - a tile with no neighbour of its colour has no group: the search would only clear
    //   hitSoil, which is done directly (colours come from the grid, not from the tiles);
    // - the group is ordered by level (the order the hint set takes) only when it qualifies,
    //   with a counting sort, as levels are small numbers; levels and colours come from the
    //   grid.
    const size_t cells = arrSoil.CellCount();
    auto cell = [&](int32_t x, int32_t y) { return arrSoil.Index(x, y); };
    auto index = [&](const SoilItemData* t) { return cell(t->x, t->y); };
    std::vector<uint8_t> covered(cells, 0);
    std::vector<uint8_t> inHints(cells, 0);
    for (const auto& l : matchTenClassEquip)
        if (const SoilItemData* t = l.get(); t && arrSoil.Inside(t->x, t->y)) inHints[index(t)] = 1;
    auto joinsANeighbour = [&](int32_t x, int32_t y) {
        const int8_t c = arrSoil.ColourCode(cell(x, y));
        if (c == SoilGrid::kNoColour || c == static_cast<int8_t>(ColorType::Gold)) return false;
        for (auto [nx, ny] :
             {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}})
            if (arrSoil.Inside(nx, ny) && arrSoil.ColourCode(cell(nx, ny)) == c) return true;
        return false;
    };
    std::vector<size_t> order;
    for (int32_t x = 0; x < arrSoil.Cols(); ++x) {
        for (int32_t y = 0; y < arrSoil.Rows(); ++y) {
            if (covered[cell(x, y)]) continue;
            const bool joins = joinsANeighbour(x, y);
            if (!joins && !hitSoil) continue;  // nothing for the search to do or to clear
            SoilItemData* t = arrSoil.At(x, y);
            if (!t || !t->CanClear()) continue;
            if (!joins) {
                hitSoil.reset();
                continue;
            }
            if (!MathSoil(t, x, y)) continue;
            int32_t min = std::numeric_limits<int32_t>::max();
            int32_t max = std::numeric_limits<int32_t>::min();
            for (const size_t c : groupCells_) {
                covered[c] = 1;
                min = std::min(min, arrSoil.LevelCode(c));
                max = std::max(max, arrSoil.LevelCode(c));
            }
            if (max + min + SizeBonus(finishmachingEquips.size()) + 1 > 8) {
                for (const size_t i : InLevelOrder(min, max, order)) {
                    const size_t c = groupCells_[i];
                    const int8_t colour = arrSoil.ColourCode(c);
                    if (colour == static_cast<int8_t>(ToInt(ColorType::White)) ||
                        colour == static_cast<int8_t>(ToInt(ColorType::Gold)) || inHints[c])
                        continue;
                    inHints[c] = 1;
                    matchTenClassEquip.push_back(finishmachingEquips[i]);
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
