// Board set-up for a new game and the timed refill cascade.
#include <string>

#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/services/debug_manager.h"
#include "game/ui/ui_mangger.h"

namespace {

constexpr const char* kGuidanceKey = "GuidanceIndex_6";

// The world's random numbers, which the refill's new tiles are drawn from.
class EngineRandom final : public RandomStream {
  public:
    explicit EngineRandom(engine::Random& random) : random_(random) {}
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        return random_.Range(minInclusive, maxExclusive);
    }

  private:
    engine::Random& random_;
};

}  // namespace

void EliminateManager::Init() {
    CreatEmpty();
    StartFill();
    LoadPictureMaps();
    isUsingSkills = false;
}

void EliminateManager::LoadPictureMaps() {
    auto toMap = [&](const char* folder) {
        std::map<std::string, engine::SpritePtr> map;
        for (const auto& s : LoadSoilSprite(folder))
            map.emplace(s->name, s);  // the first of a name wins
        return map;
    };
    dictBrownSprite = toMap("泥地");
    dicGreen_LightSprite = toMap("浅草地");
    dicGreen_BottleSprite = toMap("深草地");
    dicYellowSprite = toMap("麦田");
    dicWhiteSprite = toMap("银色");
}

void EliminateManager::CreatEmpty() {
    for (int32_t x = 0; x < xCol; ++x)
        for (int32_t y = 0; y < yRow; ++y)
            CreatNewSoil(x, y, SoilType::EMPTYE);
}

SoilItemData* EliminateManager::CreatNewSoil(int32_t x, int32_t y, SoilType /*type*/) {
    auto it = dictSoilPrefab.find(SoilType::EMPTYE);
    if (it == dictSoilPrefab.end())
        throw std::logic_error("EliminateManager: the template table has no EMPTYE entry");
    engine::GameObject& clone =
        world().Instantiate(it->second, CorrectPosition(x, y), &gameObject());
    auto* data = clone.Get<SoilItemData>();
    if (!data)
        throw std::logic_error("EliminateManager: the EMPTYE template carries no SoilItemData");
    arrSoil.Set(x, y, engine::LinkTo(data));
    data->Init(x, y, SoilType::EMPTYE);
    return data;
}

std::vector<engine::SpritePtr> EliminateManager::LoadSoilSprite(const std::string& path) {
    return world().resources().LoadSprites(path);
}

void EliminateManager::StartFill() {
    StopSequence(fillSequence_);
    fillSequence_ = StartSequence(AllFill());
}

bool EliminateManager::Fill() {
    bool changed = false;
    // Fall pass, bottom-up, so every tile above a free cell moves down exactly one row.
    for (int32_t y = yRow - 2; y >= 0; --y) {
        for (int32_t x = 0; x < xCol; ++x) {
            SoilItemData* t = arrSoil.At(x, y);
            SoilItemData* below = arrSoil.At(x, y + 1);
            if (!t || !t->CanMove() || !below || below->type != SoilType::EMPTYE) continue;
            world().Destroy(below->gameObject());
            t->SoilItemMoveCommpoent()->Move(x, y + 1, fillTime);
            arrSoil.Set(x, y + 1, engine::LinkTo(t));
            CreatNewSoil(x, y, SoilType::EMPTYE);
            changed = true;
        }
    }
    // Spawn pass: a new tile enters each free top cell from one row above the board.
    auto it = dictSoilPrefab.find(SoilType::NORMAL);
    if (it == dictSoilPrefab.end())
        throw std::logic_error("EliminateManager: the template table has no NORMAL entry");
    for (int32_t x = 0; x < xCol; ++x) {
        SoilItemData* top = arrSoil.At(x, 0);
        if (!top || top->type != SoilType::EMPTYE) continue;
        engine::GameObject& clone =
            world().Instantiate(it->second, CorrectPosition(x, -1), &gameObject());
        world().Destroy(top->gameObject());
        auto* tile = clone.Get<SoilItemData>();
        auto* color = clone.Get<SoilItemColor>();
        if (!tile || !color || !tile->CanMove())
            throw std::logic_error(
                "EliminateManager: the NORMAL template lacks its tile behaviours");
        arrSoil.Set(x, 0, engine::LinkTo(tile));
        EngineRandom random{world().random()};
        const NewTile drawn =
            DrawNewTile(random, arrSoil.Model().YellowAllowed(playerInfo::Instance()->StepNumber()),
                        color->NumColor(), color->NumEquipColor());
        tile->Init(x, -1, SoilType::NORMAL);
        tile->SoilItemMoveCommpoent()->Move(x, 0, fillTime);
        color->SetColor(static_cast<ColorType>(drawn.colour));
        color->SetEquipClor(static_cast<EquipType>(drawn.level));
        tile->CloseCollider();
        changed = true;
    }
    return changed;
}

engine::Sequence EliminateManager::AllFill() {
    isFill = true;
    isCoalesce = true;
    CloseAllCollider();
    for (;;) {
        while (Fill())
            co_await engine::WaitSeconds{fillTime};
        isFill = ClearAllMatchSoil();
        if (!isFill) break;
    }
    OpenAllCollider();
    DetectionSoilCoalesce();
    PlayTenSoilTipGradualChange();
    // The moment is kept once the tasks below are settled and on the disk, never before.
    GameInProgress::Hold keep(GameController::Instance()->GameKeeper());
    GameController::Instance()->OnEndGame();
    guidanceIndex = world().prefs().GetInt(kGuidanceKey, guidanceIndex);
    if (guidanceIndex == 0) {
        UIMangger::Instance()->ShowPanelGuidance();
        guidanceIndex = 1;
        world().prefs().SetInt(kGuidanceKey, 1);
    }
    SaveFillListData();
    DebugManager::Instance()->MyDebug("填充完毕列表的数量：" + std::to_string(matchFilled.size()));
    TenEquipDetection();
    OtherEquipDetection();
    ContinousClearScore();
    ContinousClearNumber();
    ContinousAllTask();
}

bool EliminateManager::ClearAllMatchSoil() {
    if (finishmachingEquips.empty()) return false;
    const SoilItemData* hit = hitSoil.get();
    bool removed = false;
    const auto group = finishmachingEquips;  // ClearSoil never changes the list, but be safe
    for (const auto& link : group) {
        const SoilItemData* t = link.get();
        if (!t) continue;
        if (hit && t->x == hit->x && t->y == hit->y) continue;
        removed |= ClearSoil(t->x, t->y);
    }
    return removed;
}

void EliminateManager::ClearAllSoil() {
    AbortMoveInProgress();
    for (const auto& child : gameObject().Children())
        world().Destroy(*child);
}

void EliminateManager::SaveFillListData() {
    matchFilled.clear();
    for (int32_t x = 0; x < xCol; ++x)
        for (int32_t y = 0; y < yRow; ++y)
            matchFilled.push_back(arrSoil.LinkAt(x, y));
}

bool EliminateManager::IsBusy() const {
    return fillSequence_.Running() || upgradeSequence_.Running();
}

void EliminateManager::AbortMoveInProgress() {
    // A restart in the middle of a cascade or an upgrade: the old move must not touch the new
    // board, so its sequences stop here and its state is forgotten.
    StopSequence(fillSequence_);
    StopSequence(upgradeSequence_);
    if (levelTextPref) EventManager::Instance()->OnTriggerEventClearLevelText(levelTextPref);
    levelTextPref.reset();
    hitSoil.reset();
    isFill = false;
    isPlayEquipAni = false;
    addEquipIndex = 0;
    matchRowEquip.clear();
    matchColEquip.clear();
    finishmachingEquips.clear();
    matchTenClassEquip.clear();
    matchFilled.clear();
}
