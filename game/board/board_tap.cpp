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
void EliminateManager::Walk(SoilItemData* from, int32_t dx, int32_t dy, F reached) const {
    if (!scanColours_.empty()) {
        // A whole-board scan has the colours at hand: compare those, touch only tiles reached.
        const int32_t fx = from->x, fy = from->y;
        const int8_t c = scanColours_[static_cast<size_t>(fx) * static_cast<size_t>(yRow) +
                                      static_cast<size_t>(fy)];
        if (c < 0 || c == static_cast<int8_t>(ColorType::Gold)) return;
        for (int32_t step = 1;; ++step) {
            const int32_t x = fx + dx * step, y = fy + dy * step;
            if (!arrSoil.Inside(x, y) ||
                scanColours_[static_cast<size_t>(x) * static_cast<size_t>(yRow) +
                             static_cast<size_t>(y)] != c)
                return;
            reached(arrSoil.At(x, y));
        }
    }
    const SoilItemColor* own = from->SoilItemColorCommponent();
    if (!own || own->color == ColorType::Gold) return;
    for (int32_t step = 1;; ++step) {
        SoilItemData* t = arrSoil.At(from->x + dx * step, from->y + dy * step);
        const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
        if (!c || c->color != own->color) return;
        reached(t);
    }
}

size_t EliminateManager::CellIndex(const SoilItemData* t) const {
    return static_cast<size_t>(t->x) * static_cast<size_t>(yRow) + static_cast<size_t>(t->y);
}
bool EliminateManager::InRow(const SoilItemData* t) const {
    return marks_.row[CellIndex(t)] == marks_.rowStamp;
}
bool EliminateManager::InCol(const SoilItemData* t) const {
    return marks_.col[CellIndex(t)] == marks_.colStamp;
}
bool EliminateManager::InGroup(const SoilItemData* t) const {
    return marks_.group[CellIndex(t)] == marks_.groupStamp;
}
void EliminateManager::AddRow(SoilItemData* t) {
    marks_.row[CellIndex(t)] = marks_.rowStamp;
    matchRowEquip.push_back(engine::LinkTo(t));
}
void EliminateManager::AddCol(SoilItemData* t) {
    marks_.col[CellIndex(t)] = marks_.colStamp;
    matchColEquip.push_back(engine::LinkTo(t));
}
void EliminateManager::AddGroup(SoilItemData* t) {
    marks_.group[CellIndex(t)] = marks_.groupStamp;
    finishmachingEquips.push_back(engine::LinkTo(t));
}
void EliminateManager::EmptyRow() {
    matchRowEquip.clear();
    ++marks_.rowStamp;
}
void EliminateManager::EmptyCol() {
    matchColEquip.clear();
    ++marks_.colStamp;
}
void EliminateManager::EmptyGroup() {
    finishmachingEquips.clear();
    ++marks_.groupStamp;
}

std::vector<SoilLink>* EliminateManager::MathSoil(SoilItemData* equip, int32_t newX, int32_t newY) {
    const size_t cells = static_cast<size_t>(xCol) * static_cast<size_t>(yRow);
    if (marks_.row.size() != cells) {
        marks_ = {};
        for (auto* v :
             {&marks_.row, &marks_.col, &marks_.group, &marks_.rowWalked, &marks_.colWalked})
            v->assign(cells, 0);
    }
    ++marks_.searchStamp;
    // Whatever the lists hold already keeps its meaning for the marks.
    ++marks_.rowStamp;
    ++marks_.colStamp;
    ++marks_.groupStamp;
    for (auto* list : {&matchRowEquip, &matchColEquip, &finishmachingEquips})
        std::erase_if(*list, [](const SoilLink& l) { return !l; });
    for (const auto& l : matchRowEquip)
        marks_.row[CellIndex(l.get())] = marks_.rowStamp;
    for (const auto& l : matchColEquip)
        marks_.col[CellIndex(l.get())] = marks_.colStamp;
    for (const auto& l : finishmachingEquips)
        marks_.group[CellIndex(l.get())] = marks_.groupStamp;

    if (equip && equip->CanColor()) {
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

void EliminateManager::RowMath(SoilItemData* soil, int32_t, int32_t) {
    EmptyRow();
    AddRow(soil);
    marks_.rowWalked[CellIndex(soil)] = marks_.searchStamp;
    auto reach = [&](SoilItemData* t) {
        marks_.rowWalked[CellIndex(t)] = marks_.searchStamp;
        if (!InRow(t)) AddRow(t);
    };
    Walk(soil, -1, 0, reach);
    Walk(soil, 1, 0, reach);
    if (matchRowEquip.size() < 2) {
        EmptyRow();
        return;
    }
    for (const auto& l : matchRowEquip)
        if (!InGroup(l.get())) AddGroup(l.get());
}

void EliminateManager::ColMath(SoilItemData* soil, int32_t, int32_t) {
    EmptyCol();
    AddCol(soil);
    marks_.colWalked[CellIndex(soil)] = marks_.searchStamp;
    auto reach = [&](SoilItemData* t) {
        marks_.colWalked[CellIndex(t)] = marks_.searchStamp;
        if (!InCol(t)) AddCol(t);
    };
    Walk(soil, 0, -1, reach);
    Walk(soil, 0, 1, reach);
    if (matchColEquip.size() < 2) {
        EmptyCol();
        return;
    }
    for (const auto& l : matchColEquip)
        if (!InGroup(l.get())) AddGroup(l.get());
}

void EliminateManager::T_and_L_RowLookFor(SoilItemData* soil, int32_t, int32_t) {
    // Tiles appended now are the only column-list tiles that can be outside the group.
    if (marks_.colWalked[CellIndex(soil)] == marks_.searchStamp) return;
    marks_.colWalked[CellIndex(soil)] = marks_.searchStamp;
    const size_t before = matchColEquip.size();
    auto reach = [&](SoilItemData* t) {
        marks_.colWalked[CellIndex(t)] = marks_.searchStamp;
        if (!InCol(t) && !InGroup(t)) AddCol(t);
    };
    Walk(soil, 0, -1, reach);
    Walk(soil, 0, 1, reach);
    for (size_t i = before; i < matchColEquip.size(); ++i)
        if (!InGroup(matchColEquip[i].get())) AddGroup(matchColEquip[i].get());
}

void EliminateManager::T_and_L_ColLookFor(SoilItemData* soil, int32_t, int32_t) {
    if (marks_.rowWalked[CellIndex(soil)] == marks_.searchStamp) return;
    marks_.rowWalked[CellIndex(soil)] = marks_.searchStamp;
    const size_t before = matchRowEquip.size();
    auto reach = [&](SoilItemData* t) {
        marks_.rowWalked[CellIndex(t)] = marks_.searchStamp;
        if (!InRow(t) && !InGroup(t)) AddRow(t);
    };
    Walk(soil, -1, 0, reach);
    Walk(soil, 1, 0, reach);
    for (size_t i = before; i < matchRowEquip.size(); ++i)
        if (!InGroup(matchRowEquip[i].get())) AddGroup(matchRowEquip[i].get());
}

void EliminateManager::RowRound() {
    for (size_t i = 0; i < matchRowEquip.size(); ++i) {
        SoilItemData* s = matchRowEquip[i].get();
        T_and_L_RowLookFor(s, s->x, s->y);
    }
    EmptyRow();
}

void EliminateManager::ColRound() {
    for (size_t i = 0; i < matchColEquip.size(); ++i) {
        SoilItemData* s = matchColEquip[i].get();
        T_and_L_ColLookFor(s, s->x, s->y);
    }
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
