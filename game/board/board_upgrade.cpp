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

void EliminateManager::EquipmentRating() {
    // Lowest level first; tiles of equal level keep their order.
    std::stable_sort(finishmachingEquips.begin(), finishmachingEquips.end(),
                     [](const SoilLink& a, const SoilLink& b) { return LevelOf(a) < LevelOf(b); });
    for (const auto& l : finishmachingEquips)
        DebugManager::Instance()->MyDebug(ToString(EquipTypeFromInt(LevelOf(l) + 1)) +
                                          "装备技能索引");
    if (finishmachingEquips.empty()) return;
    const GroupRating r =
        RateGroup(LevelOf(finishmachingEquips.front()), LevelOf(finishmachingEquips.back()),
                  finishmachingEquips.size());
    maxEquipIndex = r.maxEquipIndex;
    minEquipIndex = r.minEquipIndex;
    clearSoilNumber = r.clearSoilNumber;
}

void EliminateManager::ChangeEquipSprite() {
    SoilItemData* h = hitSoil.get();
    if (!h || !h->CanColor()) return;
    SoilItemColor* c = h->SoilItemColorCommponent();
    const UpgradeTarget target =
        UpgradeOf(h->type, {minEquipIndex, maxEquipIndex, clearSoilNumber},
                  finishmachingEquips.size(), playerInfo::Instance()->EquipMaxLevel());
    addEquipIndex = target.level;
    switch (target.promotion) {
        case Promotion::None:
            break;
        case Promotion::White:
            h->Type(SoilType::WRITE);
            c->SetColor(ColorType::White);
            whiteSoilNumber = counts::AddSaturating(whiteSoilNumber, 1);
            break;
        case Promotion::GoldEleven:
        case Promotion::GoldBySize:
            h->Type(SoilType::GOLD);
            c->SetColor(ColorType::Gold);
            DebugManager::Instance()->MyDebug(target.promotion == Promotion::GoldEleven
                                                  ? "升级为十一级装备"
                                                  : "升级为其他等级的装备");
            break;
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
