// The board side of the three skills: picking tiles, refusing the wrong ones, and the effects.
#include <cstdlib>

#include "engine/camera.h"
#include "engine/log.h"
#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/ui/ui_mangger.h"

namespace {

// Runs a skill from picking to payment. On a touch, SkillsToChoose stores the first tile in
// enteredSoil and, for skills 2 and 3, a second in pressedSoil, then opens the confirmation panel.
// UserSkill applies the chosen effect to those tiles: skillIndex 1 removes one, 2 recolours one, 3
// swaps two neighbours. A use is charged after the effect succeeds, and the picks are then
// forgotten.
bool WhiteOrGold(const SoilItemData* t) {
    const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
    return c && (c->color == ColorType::White || c->color == ColorType::Gold);
}

// No tile and a tile without colour both give Null, so they compare as equal.
ColorType ColourOf(const SoilItemData* t) {
    const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
    return c ? c->color : ColorType::Null;
}

}  // namespace

// Expects RayHitEquipPoint to have run in the same frame, as the first pick is taken from hitSoil.
// That branch returns, so one touch cannot serve as both picks.
void EliminateManager::SkillsToChoose() {
    if (!isUsingSkills) return;
    if (!enteredSoil) {
        SoilItemData* first = hitSoil.get();
        if (!first) return;
        enteredSoil = hitSoil;
        // Both links are dropped on a refusal: a set hitSoil would block the next tap, and a set
        // enteredSoil would turn it into a second pick.
        if ((skillIndex == 1 || skillIndex == 2) && WhiteOrGold(first)) {
            hitSoil.reset();
            enteredSoil.reset();
            return;
        }
        if (auto* c = first->SoilItemColorCommponent()) c->PlaySoilByChooseAnimation();
        if (skillIndex == 1) {
            UIMangger::Instance()->ShowTipButtonPanel();
        } else if (skillIndex == 3 && pressedSoil) {
            if (auto* c = first->SoilItemColorCommponent()) c->PlaySoilByChooseAnimation();
            UIMangger::Instance()->ShowTipButtonPanel();
        }
        engine::Log::Write("原始赋值");
        return;
    }
    // hitSoil is still set from the first pick, so RayHitEquipPoint ignores this touch and the ray
    // is cast here. Once pressedSoil is set, further touches do not change the pair.
    if ((skillIndex == 2 || skillIndex == 3) && !pressedSoil) {
        const auto touch = world().input().TouchBeganInScene();
        engine::Camera* camera = world().MainCamera();
        if (!touch || !camera) return;
        engine::BoxCollider* box = world().Raycast(camera->ScreenPointToRay(*touch));
        SoilItemData* second = box ? box->gameObject().Get<SoilItemData>() : nullptr;
        if (!second) return;
        SoilItemData* first = enteredSoil.get();
        if (skillIndex == 3 && (second == first || !IsFriend(first, second))) return;
        // The colour source may lie anywhere on the board, but must differ in colour from the
        // first tile. A refused pick leaves pressedSoil empty, so the next touch tries again.
        if (skillIndex == 2 &&
            (second == first || ColourOf(second) == ColourOf(first) || WhiteOrGold(second)))
            return;
        pressedSoil = engine::LinkTo(second);
        UIMangger::Instance()->ShowTipButtonPanel();
    }
}

// True means the effect took place and was paid for; a refused skill returns before the Reduce
// calls and costs nothing.
bool EliminateManager::UserSkill() {
    if (!isUsingSkills) return false;
    bool done = false;
    const char* line = nullptr;
    switch (skillIndex) {
        case 3:
            done = Skill_Move(enteredSoil.get(), pressedSoil.get());
            line = "移动技能";
            break;
        case 2:
            done = Skill_Color(enteredSoil.get(), pressedSoil.get());
            line = "交换颜色技能";
            break;
        case 1:
            done = Skill_Hammer(enteredSoil.get());
            line = "锤子既能";
            break;
        default:
            return false;
    }
    if (!done) {
        // The confirmation closes whatever happens; a refused skill must not leave the board
        // picking tiles behind a hidden panel.
        if (SoilItemData* first = enteredSoil.get())
            if (auto* c = first->SoilItemColorCommponent()) c->PlaySoilAnimation();
        skillIndex = 0;
        isUsingSkills = false;
        return false;
    }
    // skillIndex is zeroed before the charge, so its value is kept here to pick the right counter.
    const int32_t used = skillIndex;
    engine::Log::Write(line);
    skillIndex = 0;
    if (SoilItemData* first = enteredSoil.get())
        if (auto* c = first->SoilItemColorCommponent()) c->PlaySoilAnimation();
    hitSoil.reset();
    isUsingSkills = false;
    pressedSoil.reset();
    enteredSoil.reset();
    auto* player = playerInfo::Instance();
    if (used == 1) player->ReduceHammerNumber(1);
    if (used == 2) player->ReduceColorNumber(1);
    if (used == 3) player->ReduceMoveNumber(1);
    return true;
}

// ClearSoil leaves a placeholder in the cell, and the new cascade drops the column above into it.
// The tile's group plays no part.
bool EliminateManager::Skill_Hammer(SoilItemData* entered) {
    if (!entered) return false;
    ClearSoil(entered->x, entered->y);
    isUsingSkills = false;
    StartFill();
    DetectionSoilCoalesce();  // returns at once: the refill runs it when it ends
    pressedSoil.reset();
    return true;
}

// Works one way: entered takes the colour of pressed, which keeps its own. The scan afterwards
// redraws the joined ground pictures and extends the hints, since neighbours may now match
// differently.
bool EliminateManager::Skill_Color(SoilItemData* entered, SoilItemData* pressed) {
    if (!entered || !pressed) return false;
    SoilItemColor* target = entered->SoilItemColorCommponent();
    const SoilItemColor* source = pressed->SoilItemColorCommponent();
    if (!target || !source) return false;
    target->SetColor(source->color);
    DetectionSoilCoalesce();
    isUsingSkills = false;
    return true;
}

// Every check comes before the first move, so a refusal leaves the board as it was. The swap
// merges nothing by itself; a group it forms waits for a tap.
bool EliminateManager::Skill_Move(SoilItemData* entered, SoilItemData* pressed) {
    if (!entered || !pressed || !IsFriend(entered, pressed)) return false;
    if (!entered->CanColor() || !entered->CanMove() || !pressed->CanColor() || !pressed->CanMove())
        return false;
    // Both cells are read before either tile moves, so the second move still knows where the first
    // tile stood.
    const int32_t x1 = entered->x, y1 = entered->y;
    const int32_t x2 = pressed->x, y2 = pressed->y;
    entered->SoilItemMoveCommpoent()->Move(x2, y2, fillTime);
    arrSoil.Set(x2, y2, engine::LinkTo(entered));
    pressed->SoilItemMoveCommpoent()->Move(x1, y1, fillTime);
    arrSoil.Set(x1, y1, engine::LinkTo(pressed));
    // The scan reads colours from arrSoil, so both Set calls must come first.
    DetectionSoilCoalesce();
    isUsingSkills = false;
    return true;
}

// Neighbours share a side: (2, 3) and (2, 4) pass, the diagonal (2, 3) and (3, 4) does not, nor
// does a tile with itself.
bool EliminateManager::IsFriend(const SoilItemData* a, const SoilItemData* b) {
    if (!a || !b) return false;
    return (a->x == b->x && std::abs(a->y - b->y) == 1) ||
           (a->y == b->y && std::abs(a->x - b->x) == 1);
}

// Drops the picks but leaves skillIndex and isUsingSkills alone, so an active skill starts again
// from its first pick.
void EliminateManager::ClearSoilInfo() {
    hitSoil.reset();
    pressedSoil.reset();
    enteredSoil.reset();
}
