// A tap on the board and the search for the group of connected tiles of one colour.
//
// The search keeps its three work lists in the order the walks find tiles; a mark per cell and
// list makes each membership test constant time, so a search costs time in proportion to the
// group it finds.
#include "engine/camera.h"
#include "engine/log.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"

void EliminateManager::Update() {
    if (!world().input().TouchBegan() || GameController::Instance()->IsStop()) return;
    RayHitEquipPoint();
    SkillsToChoose();
}

void EliminateManager::RayHitEquipPoint() {
    if (hitSoil) return;  // a tap is still being processed
    const auto touch = world().input().TouchBegan();
    engine::Camera* camera = world().MainCamera();
    if (!touch || !camera) return;
    engine::BoxCollider* box = world().Raycast(camera->ScreenPointToRay(*touch));
    if (!box) return;
    SoilItemData* h = box->gameObject().Get<SoilItemData>();
    if (!h || !h->CanColor()) return;
    if (MathSoil(h, h->x, h->y)) {
        StopTenSoilTipGradualChange();
        EmptyGroup();
    }
    hitSoil = engine::LinkTo(h);
    if (isUsingSkills) return;  // the skill pick of this frame takes it from here
    isPlayEquipAni = true;
    if (h->type == SoilType::GOLD) {
        engine::Log::Write("如果点击了金色地面");
        hitSoil.reset();
        // A gold tile never merges: the tap is over, so the skills must not stay locked.
        isPlayEquipAni = false;
        return;
    }
    HitAffter();
}

void EliminateManager::HitAffter() {
    SoilItemData* h = hitSoil.get();
    if (!h) return;
    if (MathSoil(h, h->x, h->y)) {
        isCoalesce = true;
        SoilItemColor* c = h->SoilItemColorCommponent();
        switch (c->color) {
            case ColorType::Brown:
            case ColorType::Green_Light:
            case ColorType::Green_Bottle:
            case ColorType::Yellow:
            case ColorType::White:
                c->SetColor(c->color);  // back to the plain picture while it merges
                break;
            default:
                break;
        }
        playerInfo::Instance()->AddStepNumber();
        ClearAllMatchSoil();
    } else {
        GetTenSoilTipGradualChange();
        PlayTenSoilTipGradualChange();
    }
    if (!finishmachingEquips.empty()) {
        EquipmentRating();
        ChangeEquipSprite();
        ContinuousClearDetection();
        EmptyGroup();
    } else {
        isPlayEquipAni = false;
        hitSoil.reset();
    }
}

engine::Vec3 EliminateManager::GetHitSoil() const {
    if (const SoilItemData* h = hitSoil.get()) return h->transform().Position();
    return transform().Position();
}

bool EliminateManager::ClearSoil(int32_t x, int32_t y) {
    SoilItemData* t = arrSoil.At(x, y);
    if (!t || !t->CanClear()) return false;
    SoilItemClear* clear = t->SoilItemClearCommpoent();
    if (clear->IsClearing()) return false;
    clear->Clear();
    CreatNewSoil(x, y, SoilType::EMPTYE);
    return true;
}

// ---- the group search ----

template <class F>
[[gnu::always_inline]] inline void EliminateManager::Walk(int32_t fx, int32_t fy, int8_t colour,
                                                          int32_t dx, int32_t dy, F reached) const {
    if (colour == SoilGrid::kNoColour || colour == static_cast<int8_t>(ColorType::Gold)) return;
    const int32_t steps = dx < 0   ? fx
                          : dx > 0 ? arrSoil.Cols() - 1 - fx
                          : dy < 0 ? fy
                                   : arrSoil.Rows() - 1 - fy;
    const ptrdiff_t stride = static_cast<ptrdiff_t>(dx) * arrSoil.Rows() + dy;
    size_t cell = arrSoil.Index(fx, fy);
    for (int32_t step = 1; step <= steps; ++step) {
        cell += static_cast<size_t>(stride);
        if (!arrSoil.HasColour(cell, colour)) return;
        reached(cell, fx + dx * step, fy + dy * step);
    }
}

inline bool EliminateManager::InRow(size_t cell) const {
    return marks_.row[cell] == marks_.rowStamp;
}
inline bool EliminateManager::InCol(size_t cell) const {
    return marks_.col[cell] == marks_.colStamp;
}
inline bool EliminateManager::InGroup(size_t cell) const {
    return marks_.group[cell] == marks_.groupStamp;
}
inline void EliminateManager::AddRow(size_t cell, int32_t x, int32_t y, SoilLink tile) {
    marks_.row[cell] = marks_.rowStamp;
    matchRowEquip.push_back(std::move(tile));
    rowCells_.push_back({x, y});
}
inline void EliminateManager::AddCol(size_t cell, int32_t x, int32_t y, SoilLink tile) {
    marks_.col[cell] = marks_.colStamp;
    matchColEquip.push_back(std::move(tile));
    colCells_.push_back({x, y});
}
inline void EliminateManager::AddGroup(size_t cell, const SoilLink& tile) {
    marks_.group[cell] = marks_.groupStamp;
    finishmachingEquips.push_back(tile);
    groupCells_.push_back(cell);
}
void EliminateManager::EmptyRow() {
    matchRowEquip.clear();
    rowCells_.clear();
    ++marks_.rowStamp;
}
void EliminateManager::EmptyCol() {
    matchColEquip.clear();
    colCells_.clear();
    ++marks_.colStamp;
}
void EliminateManager::EmptyGroup() {
    finishmachingEquips.clear();
    groupCells_.clear();
    ++marks_.groupStamp;
}

// Whatever the lists hold already (callers may have filled or emptied them) keeps its meaning
// for the marks; tiles outside the grid cannot be marked and leave the lists.
void EliminateManager::MarkListsAsTheyAre() {
    const size_t cells = arrSoil.CellCount();
    if (marks_.row.size() != cells) {
        marks_ = {};
        for (auto* v :
             {&marks_.row, &marks_.col, &marks_.group, &marks_.rowWalked, &marks_.colWalked})
            v->assign(cells, 0);
    }
    ++marks_.searchStamp;
    ++marks_.rowStamp;
    ++marks_.colStamp;
    ++marks_.groupStamp;
    if (matchRowEquip.empty() && matchColEquip.empty() && finishmachingEquips.empty()) {
        rowCells_.clear();
        colCells_.clear();
        groupCells_.clear();
        return;
    }
    auto outside = [&](const SoilLink& l) {
        const SoilItemData* t = l.get();
        return !t || !arrSoil.Inside(t->x, t->y);
    };
    for (auto* list : {&matchRowEquip, &matchColEquip, &finishmachingEquips})
        std::erase_if(*list, outside);
    rowCells_.clear();
    for (const auto& l : matchRowEquip) {
        marks_.row[arrSoil.Index(l->x, l->y)] = marks_.rowStamp;
        rowCells_.push_back({l->x, l->y});
    }
    colCells_.clear();
    for (const auto& l : matchColEquip) {
        marks_.col[arrSoil.Index(l->x, l->y)] = marks_.colStamp;
        colCells_.push_back({l->x, l->y});
    }
    groupCells_.clear();
    for (const auto& l : finishmachingEquips) {
        marks_.group[arrSoil.Index(l->x, l->y)] = marks_.groupStamp;
        groupCells_.push_back(arrSoil.Index(l->x, l->y));
    }
}

std::vector<SoilLink>* EliminateManager::MathSoil(SoilItemData* equip, int32_t newX, int32_t newY) {
    MarkListsAsTheyAre();
    if (equip && equip->CanColor() && arrSoil.Inside(equip->x, equip->y)) {
        RowMath(equip, newX, newY);
        WidenRowFirst();
        if (finishmachingEquips.size() >= 2) return &finishmachingEquips;
        EmptyGroup();
        ColMath(equip, newX, newY);
        WidenColFirst();
        if (finishmachingEquips.size() >= 2) return &finishmachingEquips;
    }
    EmptyGroup();
    hitSoil.reset();
    return nullptr;
}

// The start tile is walked from with its own colour, wherever the grid has it.
void EliminateManager::RowMath(SoilItemData* soil, int32_t, int32_t) {
    EmptyRow();
    const int32_t x = soil->x, y = soil->y;
    const size_t start = arrSoil.Index(x, y);
    AddRow(start, x, y, engine::LinkTo(soil));
    marks_.rowWalked[start] = marks_.searchStamp;
    auto reach = [&](size_t cell, int32_t cx, int32_t cy) {
        marks_.rowWalked[cell] = marks_.searchStamp;
        if (!InRow(cell)) AddRow(cell, cx, cy, arrSoil.LinkAtIndex(cell));
    };
    const int8_t colour = static_cast<int8_t>(ToInt(soil->SoilItemColorCommponent()->color));
    Walk(x, y, colour, -1, 0, reach);
    Walk(x, y, colour, 1, 0, reach);
    if (matchRowEquip.size() < 2) {
        EmptyRow();
        return;
    }
    for (size_t i = 0; i < matchRowEquip.size(); ++i) {
        const size_t cell = arrSoil.Index(rowCells_[i].x, rowCells_[i].y);
        if (!InGroup(cell)) AddGroup(cell, matchRowEquip[i]);
    }
}

void EliminateManager::ColMath(SoilItemData* soil, int32_t, int32_t) {
    EmptyCol();
    const int32_t x = soil->x, y = soil->y;
    const size_t start = arrSoil.Index(x, y);
    AddCol(start, x, y, engine::LinkTo(soil));
    marks_.colWalked[start] = marks_.searchStamp;
    auto reach = [&](size_t cell, int32_t cx, int32_t cy) {
        marks_.colWalked[cell] = marks_.searchStamp;
        if (!InCol(cell)) AddCol(cell, cx, cy, arrSoil.LinkAtIndex(cell));
    };
    const int8_t colour = static_cast<int8_t>(ToInt(soil->SoilItemColorCommponent()->color));
    Walk(x, y, colour, 0, -1, reach);
    Walk(x, y, colour, 0, 1, reach);
    if (matchColEquip.size() < 2) {
        EmptyCol();
        return;
    }
    for (size_t i = 0; i < matchColEquip.size(); ++i) {
        const size_t cell = arrSoil.Index(colCells_[i].x, colCells_[i].y);
        if (!InGroup(cell)) AddGroup(cell, matchColEquip[i]);
    }
}

// A list tile sits in the cell it was found in (newX, newY): the walks start there.
void EliminateManager::T_and_L_RowLookFor(SoilItemData*, int32_t newX, int32_t newY) {
    const size_t from = arrSoil.Index(newX, newY);
    // Tiles appended now are the only column-list tiles that can be outside the group.
    if (marks_.colWalked[from] == marks_.searchStamp) return;
    marks_.colWalked[from] = marks_.searchStamp;
    const size_t before = matchColEquip.size();
    auto reach = [&](size_t cell, int32_t cx, int32_t cy) {
        marks_.colWalked[cell] = marks_.searchStamp;
        if (!InCol(cell) && !InGroup(cell)) AddCol(cell, cx, cy, arrSoil.LinkAtIndex(cell));
    };
    const int8_t colour = arrSoil.ColourCode(from);
    Walk(newX, newY, colour, 0, -1, reach);
    Walk(newX, newY, colour, 0, 1, reach);
    for (size_t i = before; i < matchColEquip.size(); ++i) {
        const size_t cell = arrSoil.Index(colCells_[i].x, colCells_[i].y);
        if (!InGroup(cell)) AddGroup(cell, matchColEquip[i]);
    }
}

void EliminateManager::T_and_L_ColLookFor(SoilItemData*, int32_t newX, int32_t newY) {
    const size_t from = arrSoil.Index(newX, newY);
    if (marks_.rowWalked[from] == marks_.searchStamp) return;
    marks_.rowWalked[from] = marks_.searchStamp;
    const size_t before = matchRowEquip.size();
    auto reach = [&](size_t cell, int32_t cx, int32_t cy) {
        marks_.rowWalked[cell] = marks_.searchStamp;
        if (!InRow(cell) && !InGroup(cell)) AddRow(cell, cx, cy, arrSoil.LinkAtIndex(cell));
    };
    const int8_t colour = arrSoil.ColourCode(from);
    Walk(newX, newY, colour, -1, 0, reach);
    Walk(newX, newY, colour, 1, 0, reach);
    for (size_t i = before; i < matchRowEquip.size(); ++i) {
        const size_t cell = arrSoil.Index(rowCells_[i].x, rowCells_[i].y);
        if (!InGroup(cell)) AddGroup(cell, matchRowEquip[i]);
    }
}

void EliminateManager::RowRound() {
    for (size_t i = 0; i < matchRowEquip.size(); ++i)
        T_and_L_RowLookFor(matchRowEquip[i].get(), rowCells_[i].x, rowCells_[i].y);
    EmptyRow();
}

void EliminateManager::ColRound() {
    for (size_t i = 0; i < matchColEquip.size(); ++i)
        T_and_L_ColLookFor(matchColEquip[i].get(), colCells_[i].x, colCells_[i].y);
    EmptyCol();
}

void EliminateManager::WidenRowFirst() {
    while (!matchRowEquip.empty() || !matchColEquip.empty()) {
        RowRound();
        ColRound();
    }
}

void EliminateManager::WidenColFirst() {
    while (!matchRowEquip.empty() || !matchColEquip.empty()) {
        ColRound();
        RowRound();
    }
}
