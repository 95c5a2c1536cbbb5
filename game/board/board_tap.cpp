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
    // A touch that began on a control or a panel is the interface's, even when its click in
    // this same frame has already closed the panel and turned the hit boxes back on.
    if (!world().input().TouchBeganInScene() || GameController::Instance()->IsStop()) return;
    RayHitEquipPoint();
    SkillsToChoose();
}

void EliminateManager::RayHitEquipPoint() {
    if (hitSoil) return;  // a tap is still being processed
    const auto touch = world().input().TouchBeganInScene();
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

engine::SpritePtr EliminateManager::ShownEquipPictureOfClearingTileAt(engine::Vec3 v) const {
    for (int32_t x = 0; x < xCol; ++x) {
        for (int32_t y = 0; y < yRow; ++y) {
            const SoilItemData* t = arrSoil.At(x, y);
            if (!t || !t->CanClear() || !t->SoilItemClearCommpoent()->IsClearing()) continue;
            if (engine::Distance(t->transform().Position(), v) > 1e-4f) continue;
            const SoilItemColor* c = t->SoilItemColorCommponent();
            const engine::SpriteRenderer* r = c ? c->equipSprite.get() : nullptr;
            return r ? r->sprite : nullptr;
        }
    }
    return nullptr;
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

inline void EliminateManager::Add(WorkList& list, size_t cell, int32_t x, int32_t y,
                                  SoilLink tile) {
    list.in[cell] = list.stamp;
    list.tiles->push_back(std::move(tile));
    list.cells.push_back({x, y});
}
inline void EliminateManager::AddGroup(size_t cell, const SoilLink& tile) {
    group_[cell] = groupStamp_;
    finishmachingEquips.push_back(tile);
    groupCells_.push_back(cell);
}
void EliminateManager::Empty(WorkList& list) {
    list.tiles->clear();
    list.cells.clear();
    ++list.stamp;
}
void EliminateManager::EmptyGroup() {
    finishmachingEquips.clear();
    groupCells_.clear();
    ++groupStamp_;
}

void EliminateManager::MarkList(WorkList& list) {
    list.cells.clear();
    for (const auto& l : *list.tiles) {
        list.in[arrSoil.Index(l->x, l->y)] = list.stamp;
        list.cells.push_back({l->x, l->y});
    }
}

// Whatever the lists hold already (callers may have filled or emptied them) keeps its meaning
// for the marks; tiles outside the grid cannot be marked and leave the lists.
void EliminateManager::MarkListsAsTheyAre() {
    const size_t cells = arrSoil.CellCount();
    if (group_.size() != cells) {
        for (WorkList* list : {&rows_, &cols_}) {
            list->in.assign(cells, 0);
            list->walked.assign(cells, 0);
            list->stamp = 1;
        }
        group_.assign(cells, 0);
        groupStamp_ = searchStamp_ = 1;
    }
    // New stamps first: marks of earlier searches mean nothing from here on.
    ++searchStamp_;
    ++rows_.stamp;
    ++cols_.stamp;
    ++groupStamp_;
    // The usual case, and a measurable share of a small search: nothing to carry over.
    if (matchRowEquip.empty() && matchColEquip.empty() && finishmachingEquips.empty()) {
        rows_.cells.clear();
        cols_.cells.clear();
        groupCells_.clear();
        return;
    }
    auto outside = [&](const SoilLink& l) {
        const SoilItemData* t = l.get();
        return !t || !arrSoil.Inside(t->x, t->y);
    };
    for (auto* list : {&matchRowEquip, &matchColEquip, &finishmachingEquips})
        if (!list->empty()) std::erase_if(*list, outside);
    MarkList(rows_);
    MarkList(cols_);
    groupCells_.clear();
    for (const auto& l : finishmachingEquips) {
        group_[arrSoil.Index(l->x, l->y)] = groupStamp_;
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

void EliminateManager::RowMath(SoilItemData* soil, int32_t, int32_t) {
    StartRun<Axis::Row>(soil);
}
void EliminateManager::ColMath(SoilItemData* soil, int32_t, int32_t) {
    StartRun<Axis::Col>(soil);
}

// The start tile is walked from with its own colour, wherever the grid has it.
template <EliminateManager::Axis A>
void EliminateManager::StartRun(SoilItemData* soil) {
    constexpr int32_t dx = A == Axis::Row ? 1 : 0, dy = A == Axis::Row ? 0 : 1;
    WorkList& list = ListOf<A>();
    Empty(list);
    const int32_t x = soil->x, y = soil->y;
    const size_t start = arrSoil.Index(x, y);
    Add(list, start, x, y, engine::LinkTo(soil));
    list.walked[start] = searchStamp_;
    auto reach = [&](size_t cell, int32_t cx, int32_t cy) {
        list.walked[cell] = searchStamp_;
        if (!In(list, cell)) Add(list, cell, cx, cy, arrSoil.LinkAtIndex(cell));
    };
    const int8_t colour = static_cast<int8_t>(ToInt(soil->SoilItemColorCommponent()->color));
    Walk(x, y, colour, -dx, -dy, reach);
    Walk(x, y, colour, dx, dy, reach);
    if (list.tiles->size() < 2) {
        Empty(list);
        return;
    }
    JoinGroup(list, 0);
}

void EliminateManager::JoinGroup(const WorkList& list, size_t from) {
    for (size_t i = from; i < list.tiles->size(); ++i) {
        const size_t cell = arrSoil.Index(list.cells[i].x, list.cells[i].y);
        if (!InGroup(cell)) AddGroup(cell, (*list.tiles)[i]);
    }
}

// A list tile sits in the cell it was found in (newX, newY): the walks start there.
inline void EliminateManager::T_and_L_RowLookFor(SoilItemData*, int32_t newX, int32_t newY) {
    LookAcross<Axis::Col>(newX, newY);
}
inline void EliminateManager::T_and_L_ColLookFor(SoilItemData*, int32_t newX, int32_t newY) {
    LookAcross<Axis::Row>(newX, newY);
}

template <EliminateManager::Axis A>
void EliminateManager::LookAcross(int32_t x, int32_t y) {
    constexpr int32_t dx = A == Axis::Row ? 1 : 0, dy = A == Axis::Row ? 0 : 1;
    WorkList& list = ListOf<A>();
    const size_t from = arrSoil.Index(x, y);
    if (list.walked[from] == searchStamp_) return;
    list.walked[from] = searchStamp_;
    // Tiles appended now are the only tiles of this list that can be outside the group.
    const size_t before = list.tiles->size();
    auto reach = [&](size_t cell, int32_t cx, int32_t cy) {
        list.walked[cell] = searchStamp_;
        if (!In(list, cell) && !InGroup(cell)) Add(list, cell, cx, cy, arrSoil.LinkAtIndex(cell));
    };
    const int8_t colour = arrSoil.ColourCode(from);
    Walk(x, y, colour, -dx, -dy, reach);
    Walk(x, y, colour, dx, dy, reach);
    JoinGroup(list, before);
}

template <EliminateManager::Axis A>
void EliminateManager::Round() {
    WorkList& from = ListOf<A>();
    for (size_t i = 0; i < from.tiles->size(); ++i) {
        SoilItemData* tile = (*from.tiles)[i].get();
        const auto [x, y] = from.cells[i];
        if constexpr (A == Axis::Row)
            T_and_L_RowLookFor(tile, x, y);
        else
            T_and_L_ColLookFor(tile, x, y);
    }
    Empty(from);
}

void EliminateManager::WidenRowFirst() {
    while (!matchRowEquip.empty() || !matchColEquip.empty()) {
        Round<Axis::Row>();
        Round<Axis::Col>();
    }
}

void EliminateManager::WidenColFirst() {
    while (!matchRowEquip.empty() || !matchColEquip.empty()) {
        Round<Axis::Col>();
        Round<Axis::Row>();
    }
}
