#include "game/ui/hud.h"

#include <algorithm>

#include "engine/camera.h"
#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"
#include "game/events/event_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/debug_manager.h"
#include "game/ui/ui_mangger.h"

// ---- ScoreMenu ----

void ScoreMenu::Awake() {
    EventManager::Instance()->eventSetCurrentScoreText.Subscribe(this,
                                                                 &ScoreMenu::SetCurrentScoreText);
}

void ScoreMenu::OnApplicationQuit() {
    EventManager::Instance()->eventSetCurrentScoreText.Unsubscribe(this,
                                                                   &ScoreMenu::SetCurrentScoreText);
}

void ScoreMenu::SetCurrentScoreText(int32_t num) {
    if (auto* t = scoreText.get()) t->text = std::to_string(num);
}

// ---- StepNumberMenu ----

void StepNumberMenu::Awake() {
    EventManager::Instance()->eventSetStepNumberText.Subscribe(
        this, &StepNumberMenu::SetCreenStepNumberText);
}

void StepNumberMenu::OnApplicationQuit() {
    EventManager::Instance()->eventSetStepNumberText.Unsubscribe(
        this, &StepNumberMenu::SetCreenStepNumberText);
}

void StepNumberMenu::SetCreenStepNumberText(int32_t num) {
    if (auto* t = creenStepNumberText.get()) t->text = std::to_string(num);
}

// ---- IndependentMenu ----

void IndependentMenu::Awake() {
    EventManager::Instance()->eventSetMyLevelAndScore.Subscribe(
        this, &IndependentMenu::SetMyLevelAndScore);
}

void IndependentMenu::OnApplicationQuit() {
    EventManager::Instance()->eventSetMyLevelAndScore.Unsubscribe(
        this, &IndependentMenu::SetMyLevelAndScore);
}

void IndependentMenu::SetMyLevelAndScore(const std::string& currentLevel, int32_t currentScore) {
    SetCurrentText(currentLevel);
    SetMyScoretext(currentScore);
}

void IndependentMenu::SetCurrentText(const std::string& str) {
    if (auto* t = currentLevelText.get()) t->text = str;
}

void IndependentMenu::SetMyScoretext(int32_t score) {
    if (auto* t = myScoreText.get()) t->text = std::to_string(score);
}

// ---- TaskTipMenu ----

void TaskTipMenu::Awake() {
    if (engine::GameObject* child = gameObject().FindChild("TaskTipText"))
        ani = engine::LinkTo(child->Get<engine::AnimationPlayer>());
    EventManager::Instance()->eventSetTaskTipText.Subscribe(this, &TaskTipMenu::SetTaskTipText);
}

void TaskTipMenu::OnApplicationQuit() {
    EventManager::Instance()->eventSetTaskTipText.Unsubscribe(this, &TaskTipMenu::SetTaskTipText);
}

void TaskTipMenu::SetTaskTipText(const std::string& str) {
    if (auto* t = taskTipText.get()) t->text = str;
    // A tip that arrives while the in-game screen is hidden has nothing to play on.
    if (IsActiveAndEnabled()) StartSequence(TipSequence());
    DebugManager::Instance()->MyDebug("我的成就：" + str);
}

engine::Sequence TaskTipMenu::TipSequence() {
    float length = 0.f;
    if (auto* player = ani.get(); player && taskTipAni) {
        player->Play(taskTipAni->name);
        length = taskTipAni->length;
    }
    co_await engine::WaitSeconds{length};
}

// ---- LevelText ----

void LevelText::Awake() {
    ani = engine::LinkTo(gameObject().Get<engine::AnimationPlayer>());
    levelText = engine::LinkTo(gameObject().Get<engine::Text>());
}

void LevelText::PlayClear() {
    if (auto* player = ani.get(); player && clearAni) player->Play(clearAni->name);
}

void LevelText::SetLevelText(int32_t num) {
    PlayClear();
    ShowLevel(num);
}

void LevelText::ShowLevel(int32_t num) {
    shownLevel_ = num;
    if (auto* t = levelText.get()) t->text = "LEVEL" + std::to_string(num + 1);
}

void LevelText::ClearLevelText() {
    isClear = true;
    if (IsActiveAndEnabled()) StartSequence(Removal());
}

engine::Sequence LevelText::Removal() {
    PlayClear();
    co_await engine::WaitSeconds{clearAni ? clearAni->length : 0.f};
    world().Destroy(gameObject());
    isClear = false;
}

// ---- SoiImagelItem ----

void SoiImagelItem::Awake() {
    // The first entry of a colour or level counts.
    for (const auto& e : arrSoilImgType)
        dictSoilImgType.emplace(e.type, e.soilImg);
    for (const auto& e : arrEquipImgType)
        dictEquipImgType.emplace(e.type, e.soilImg);
}

namespace {

// A colour or level without a picture shows nothing rather than a blank square.
void ShowPicture(engine::Image* image, const engine::SpritePtr& sprite) {
    if (!image) return;
    image->sprite = sprite;
    image->enabled = static_cast<bool>(sprite);
}

template <class Key>
engine::SpritePtr Lookup(const std::map<Key, engine::SpritePtr>& dict, Key key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : it->second;
}

}  // namespace

void SoiImagelItem::SetSoilImage(ColorType type) {
    ShowPicture(soilImg.get(), Lookup(dictSoilImgType, type));
}

void SoiImagelItem::SetEquipImage(EquipType type) {
    ShowPicture(equipImg.get(), Lookup(dictEquipImgType, type));
}

void SoiImagelItem::Init(ColorType type, EquipType level, engine::Vec3 target) {
    color = type;
    equipType = level;
    SetSoilImage(type);
    SetEquipImage(level);
    tarpos = target;
}

void SoiImagelItem::Update() {
    if (!isMoveTarget) return;
    engine::Transform& tr = transform();
    const engine::Vec3 p =
        engine::Slerp(tr.Position(), tarpos, world().time().deltaTime * moveSpeed);
    tr.Position(p);
    if (engine::Distance(p, tarpos) < 5.f) {
        isMoveTarget = false;
        world().Destroy(gameObject());
        if (auto* menu = UIMangger::Instance()->soilMenu.get()) menu->ClearlistSoiImagelItem(this);
    }
}

// ---- SoilMenu ----

void SoilMenu::Awake() {
    auto* hub = EventManager::Instance();
    hub->eventInStantiateEquip.Subscribe(this, &SoilMenu::InStantiateEquip);
    hub->eventInStantiateLevelText.Subscribe(this, &SoilMenu::InStantiateLevelText);
    hub->eventSetLevelTextData.Subscribe(this, &SoilMenu::SetLevelTextData);
    hub->eventClearLevelText.Subscribe(this, &SoilMenu::ClearLevelText);
}

void SoilMenu::OnApplicationQuit() {
    auto* hub = EventManager::Instance();
    hub->eventInStantiateEquip.Unsubscribe(this, &SoilMenu::InStantiateEquip);
    hub->eventInStantiateLevelText.Unsubscribe(this, &SoilMenu::InStantiateLevelText);
    hub->eventSetLevelTextData.Unsubscribe(this, &SoilMenu::SetLevelTextData);
    hub->eventClearLevelText.Unsubscribe(this, &SoilMenu::ClearLevelText);
}

void SoilMenu::InStantiateEquip(ColorType type, EquipType equipType, engine::Vec3 v) {
    engine::Camera* camera = world().MainCamera();
    if (!camera || !soilImgItemPref) return;
    // The image flies to the tapped tile. Without one (nothing tapped, or the tile gone) it
    // would fly to an arbitrary point: there is nothing to show, so none is made.
    EliminateManager* board = EliminateManager::Instance();
    if (!board->hitSoil) return;
    const engine::Vec3 p = camera->WorldToScreenPoint(v);
    engine::GameObject& clone = world().Instantiate(soilImgItemPref, p, &gameObject());
    auto* item = clone.Get<SoiImagelItem>();
    if (!item) return;
    listSoiImagelItem.push_back(engine::LinkTo(item));
    const engine::Vec3 t = camera->WorldToScreenPoint(board->GetHitSoil());
    item->Init(type, equipType, t);
    // The level's first picture stands in only when the tile's own cannot be found.
    if (engine::SpritePtr shown = board->ShownEquipPictureOfClearingTileAt(v))
        ShowPicture(item->equipImg.get(), shown);
    item->isMoveTarget = true;
}

engine::Link<engine::GameObject> SoilMenu::InStantiateLevelText(engine::Vec3 v) {
    // Raised once for each tap that merged a group, as its upgrade begins.
    AudioManager::Instance()->PlayEffectAudio("合成");
    engine::Camera* camera = world().MainCamera();
    if (!camera || !soillevelText) return {};
    const engine::Vec3 p = camera->WorldToScreenPoint(v);
    engine::GameObject& label = world().Instantiate(soillevelText, p, &gameObject());
    // Until its first step the label reads the upgrading tile's own level, not the template's.
    const SoilItemData* tapped = EliminateManager::Instance()->hitSoil.get();
    const SoilItemColor* colour = tapped ? tapped->SoilItemColorCommponent() : nullptr;
    if (auto* text = label.Get<LevelText>(); text && colour)
        text->ShowLevel(ToInt(colour->equipColor));
    const engine::Vec2 a = label.transform().AnchoredPosition();
    const float f = std::min(1.f, 5.f * world().time().deltaTime);
    label.transform().AnchoredPosition({a.x, a.y + 500.f * f});
    return engine::LinkTo(&label);
}

void SoilMenu::SetLevelTextData(const engine::Link<engine::GameObject>& go, int32_t num) {
    auto* obj = go.get();
    auto* label = obj ? obj->Get<LevelText>() : nullptr;
    if (!label) return;
    // The last step is announced twice, and an upgrade held at the level cap announces the
    // level the tile had: only a level the label does not read yet is a step.
    if (label->ShownLevel() != num) AudioManager::Instance()->PlayEffectAudio("升级");
    label->SetLevelText(num);
}

void SoilMenu::ClearLevelText(const engine::Link<engine::GameObject>& go) {
    if (auto* obj = go.get())
        if (auto* label = obj->Get<LevelText>()) label->ClearLevelText();
}

void SoilMenu::ClearlistSoiImagelItem(SoiImagelItem* si) {
    std::erase_if(listSoiImagelItem,
                  [si](const engine::Link<SoiImagelItem>& l) { return !l || l.get() == si; });
}

int32_t SoilMenu::GetListSoiImagelItemCount() const {
    return static_cast<int32_t>(std::count_if(listSoiImagelItem.begin(), listSoiImagelItem.end(),
                                              [](const auto& l) { return static_cast<bool>(l); }));
}
