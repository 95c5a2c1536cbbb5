// A tap on the board and the group of connected tiles of one colour, which the board model's
// search finds.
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
        finishmachingEquips.clear();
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
        finishmachingEquips.clear();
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

std::vector<SoilLink>* EliminateManager::MathSoil(SoilItemData* equip, int32_t, int32_t) {
    // The lists are empty between operations; a search starts from empty lists.
    matchRowEquip.clear();
    matchColEquip.clear();
    finishmachingEquips.clear();
    if (equip && equip->CanColor() && arrSoil.Inside(equip->x, equip->y)) {
        const int8_t colour = static_cast<int8_t>(ToInt(equip->SoilItemColorCommponent()->color));
        if (const std::vector<size_t>* group =
                search_.Find(arrSoil.Model(), equip->x, equip->y, colour)) {
            // The group starts with the tile searched from, wherever the grid has it.
            finishmachingEquips.reserve(group->size());
            finishmachingEquips.push_back(engine::LinkTo(equip));
            for (size_t i = 1; i < group->size(); ++i)
                finishmachingEquips.push_back(arrSoil.LinkAtIndex((*group)[i]));
            search_.EmptyGroup();
            return &finishmachingEquips;
        }
    }
    hitSoil.reset();
    return nullptr;
}

void EliminateManager::ShowSearchLists() {
    auto show = [&](const std::vector<size_t>& cells, std::vector<SoilLink>& tiles) {
        tiles.clear();
        for (const size_t cell : cells)
            tiles.push_back(arrSoil.LinkAtIndex(cell));
    };
    show(search_.RowList(), matchRowEquip);
    show(search_.ColList(), matchColEquip);
    show(search_.Group(), finishmachingEquips);
}

// A step on its own walks from the tile's cell; the first run with the tile's own colour.
void EliminateManager::RowMath(SoilItemData* soil, int32_t, int32_t) {
    if (!soil || !soil->CanColor() || !arrSoil.Inside(soil->x, soil->y)) return;
    search_.RowMath(arrSoil.Model(), soil->x, soil->y,
                    static_cast<int8_t>(ToInt(soil->SoilItemColorCommponent()->color)));
    ShowSearchLists();
}
void EliminateManager::ColMath(SoilItemData* soil, int32_t, int32_t) {
    if (!soil || !soil->CanColor() || !arrSoil.Inside(soil->x, soil->y)) return;
    search_.ColMath(arrSoil.Model(), soil->x, soil->y,
                    static_cast<int8_t>(ToInt(soil->SoilItemColorCommponent()->color)));
    ShowSearchLists();
}
// A list tile sits in the cell it was found in (newX, newY): the walks start there.
void EliminateManager::T_and_L_RowLookFor(SoilItemData*, int32_t newX, int32_t newY) {
    if (!arrSoil.Inside(newX, newY)) return;
    search_.T_and_L_RowLookFor(arrSoil.Model(), newX, newY);
    ShowSearchLists();
}
void EliminateManager::T_and_L_ColLookFor(SoilItemData*, int32_t newX, int32_t newY) {
    if (!arrSoil.Inside(newX, newY)) return;
    search_.T_and_L_ColLookFor(arrSoil.Model(), newX, newY);
    ShowSearchLists();
}
