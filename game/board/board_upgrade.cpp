// Rating a merged group and raising the tapped tile's level step by step.
#include <algorithm>
#include <string>

#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"
#include "game/core/counts.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/services/debug_manager.h"

namespace {

int32_t LevelOf(const SoilLink& l) {
    const SoilItemData* t = l.get();
    const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
    return c ? ToInt(c->equipColor) : 0;
}

}  // namespace

int32_t EliminateManager::SizeBonus(size_t n) {
    if (n <= 2) return 0;
    if (n <= 4) return 1;
    if (n <= 8) return 2;
    if (n <= 12) return 3;
    if (n <= 16) return 4;
    if (n <= 20) return 5;
    if (n <= 22) return 6;
    if (n <= 24) return 7;
    return 8;
}

void EliminateManager::EquipmentRating() {
    // Lowest level first; tiles of equal level keep their order.
    std::stable_sort(finishmachingEquips.begin(), finishmachingEquips.end(),
                     [](const SoilLink& a, const SoilLink& b) { return LevelOf(a) < LevelOf(b); });
    for (const auto& l : finishmachingEquips)
        DebugManager::Instance()->MyDebug(ToString(EquipTypeFromInt(LevelOf(l) + 1)) +
                                          "装备技能索引");
    if (finishmachingEquips.empty()) return;
    maxEquipIndex = LevelOf(finishmachingEquips.back());
    minEquipIndex = LevelOf(finishmachingEquips.front()) + 1;
    clearSoilNumber = SizeBonus(finishmachingEquips.size());
}

void EliminateManager::ChangeEquipSprite() {
    SoilItemData* h = hitSoil.get();
    if (!h || !h->CanColor()) return;
    SoilItemColor* c = h->SoilItemColorCommponent();
    addEquipIndex = minEquipIndex + maxEquipIndex + clearSoilNumber;
    if (addEquipIndex >= 9 && h->type == SoilType::NORMAL) {
        h->Type(SoilType::WRITE);
        c->SetColor(ColorType::White);
        addEquipIndex = 9;
        whiteSoilNumber = counts::AddSaturating(whiteSoilNumber, 1);
    } else if (h->type == SoilType::WRITE && addEquipIndex >= 10) {
        h->Type(SoilType::GOLD);
        c->SetColor(ColorType::Gold);
        const int32_t cap = playerInfo::Instance()->EquipMaxLevel();
        if (addEquipIndex - clearSoilNumber > cap) addEquipIndex = cap;
        if (addEquipIndex <= 10) {
            addEquipIndex = 10;
            DebugManager::Instance()->MyDebug("升级为十一级装备");
        } else {
            const int32_t bySize = static_cast<int32_t>(finishmachingEquips.size()) + 8;
            addEquipIndex = bySize >= cap ? cap : bySize;
            DebugManager::Instance()->MyDebug("升级为其他等级的装备");
        }
    }
    levelTextPref =
        EventManager::Instance()->OnTriggerEventInStantiateLevelText(h->transform().Position());
    cureentEquipIndex = ToInt(c->equipColor);
    StopSequence(upgradeSequence_);
    upgradeSequence_ = StartSequence(UpdateEquipClass());
}

engine::Sequence EliminateManager::UpdateEquipClass() {
    const SoilLink h = hitSoil;
    auto pause = [&] {
        const SoilItemData* t = h.get();
        const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
        return equipTime - 0.01f * static_cast<float>(c ? ToInt(c->color) : 0);
    };
    if (!isPlayEquipAni) co_return;
    co_await engine::WaitSeconds{pause()};
    for (;;) {
        SoilItemData* tile = h.get();
        SoilItemColor* c = tile ? tile->SoilItemColorCommponent() : nullptr;
        if (!c) co_return;  // the tile went away under us
        cureentEquipIndex += 1;
        if (cureentEquipIndex < addEquipIndex) {
            c->PlayTwinkleAni();
            c->SetEquipClor(EquipTypeFromInt(cureentEquipIndex));
            EventManager::Instance()->OnTriggerEventSetLevelTextData(levelTextPref,
                                                                     cureentEquipIndex);
            c->PlayEquipClassAnimation();
            if (!isPlayEquipAni) co_return;
            co_await engine::WaitSeconds{pause()};
            continue;
        }
        cureentEquipIndex = addEquipIndex;
        addEquipIndex = 0;
        isPlayEquipAni = false;
        EventManager::Instance()->OnTriggerEventSetLevelTextData(levelTextPref, cureentEquipIndex);
        c->PlayTwinkleAni();
        c->SetEquipClor(EquipTypeFromInt(cureentEquipIndex));
        EventManager::Instance()->OnTriggerEventSetLevelTextData(levelTextPref, cureentEquipIndex);
        EventManager::Instance()->OnTriggerEventClearLevelText(levelTextPref);
        const float length = c->PlayEquipClassAnimation();
        co_await engine::WaitSeconds{length - 0.5f};
        break;
    }
    levelTextPref.reset();
    StartFill();
    if (!isFill && !isCoalesce) OpenAllCollider();
    hitSoil.reset();
}
