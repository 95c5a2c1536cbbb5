// The upgrade hint: the tiles of every group big enough to make a white tile.
#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"

namespace {

ColorType ColourOf(const SoilItemData* t) {
    const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
    return c ? c->color : ColorType::Null;
}

}  // namespace

void EliminateManager::GetTenSoilTipGradualChange() {
    if (isFill) return;
    const BoardModel& model = arrSoil.Model();
    // The set's tiles that stand in the grid are not added again.
    std::vector<size_t>& hints = hintCells_;
    hints.clear();
    for (const auto& l : matchTenClassEquip)
        if (const SoilItemData* t = l.get(); t && arrSoil.Inside(t->x, t->y))
            hints.push_back(arrSoil.Index(t->x, t->y));
    const size_t before = hints.size();
    model.AddHints(hints, search_);
    for (size_t i = before; i < hints.size(); ++i)
        matchTenClassEquip.push_back(arrSoil.LinkAtIndex(hints[i]));
    // The rebuild searches every tile that can be removed, and a search that finds no group
    // clears hitSoil.
    if (!hitSoil) return;
    for (int32_t x = 0; x < arrSoil.Cols(); ++x) {
        for (int32_t y = 0; y < arrSoil.Rows(); ++y) {
            const SoilItemData* t = arrSoil.At(x, y);
            if (t && t->CanClear() && !model.HasGroup(x, y)) {
                hitSoil.reset();
                return;
            }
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
    return arrSoil.Model().AnyOfColourInRows(color);
}
