#include "game/board/soil_item.h"

#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/ui/equip_spri_item.h"

// ---- SoilItemData ----

void SoilItemData::Awake() {
    soilItemColorCommponent = engine::LinkTo(gameObject().Get<SoilItemColor>());
    soilItemClearCommpoent = engine::LinkTo(gameObject().Get<SoilItemClear>());
    soilItemMoveCommpoent = engine::LinkTo(gameObject().Get<SoilItemMove>());
    if (soilItemMoveCommpoent)
        boxColliser = engine::LinkTo(gameObject().Get<engine::BoxCollider>());
}

SoilItemData::~SoilItemData() {
    if (SoilGrid* grid = grid_.get()) grid->Leave(*this);
}

void SoilItemData::Init(int32_t x_, int32_t y_, SoilType type_) {
    x = x_;
    y = y_;
    type = type_;
}

void SoilItemData::OpenCollider() {
    if (auto* box = boxColliser.get()) box->enabled = true;
}

void SoilItemData::CloseCollider() {
    if (auto* box = boxColliser.get()) box->enabled = false;
}

void SoilItemData::LookChanged(const SoilItemColor& look) {
    if (SoilGrid* grid = grid_.get()) grid->Refresh(*this, look);
}

// ---- SoilItemColor ----

void SoilItemColor::Awake() {
    ani = engine::LinkTo(gameObject().Get<engine::AnimationPlayer>());
    if (auto* soil = gameObject().FindChild("SoilSprite"))
        sr = engine::LinkTo(soil->Get<engine::SpriteRenderer>());
    if (auto* pet = gameObject().FindChild("PetSprite"))
        equipSprite = engine::LinkTo(pet->Get<engine::SpriteRenderer>());
    for (const auto& cs : arrColorSprites)
        if (!dictColorTypeSprite.count(cs.color)) dictColorTypeSprite.emplace(cs.color, cs.sprite);
    for (const auto& es : arrEquipSprite)
        if (!dictEquipTypeSprite.count(es.color)) dictEquipTypeSprite.emplace(es.color, es.prefabs);
}

void SoilItemColor::SetColor(ColorType new_Color) {
    color = new_Color;
    if (auto* data = gameObject().Get<SoilItemData>()) data->LookChanged(*this);
    auto it = dictColorTypeSprite.find(new_Color);
    if (it != dictColorTypeSprite.end())
        if (auto* r = sr.get()) r->sprite = it->second;
}

void SoilItemColor::ChangeColor(const engine::SpritePtr& sprite) {
    if (auto* r = sr.get()) r->sprite = sprite;
}

void SoilItemColor::SetEquipClor(EquipType new_Color) {
    equipColor = new_Color;
    if (auto* data = gameObject().Get<SoilItemData>()) data->LookChanged(*this);
    auto it = dictEquipTypeSprite.find(new_Color);
    if (it == dictEquipTypeSprite.end()) return;
    engine::GameObject* source = it->second.get();
    EquipSpriItem* chooser = source ? source->Get<EquipSpriItem>() : nullptr;
    if (!chooser) return;
    engine::SpritePtr picture = chooser->SetEquipSprite(new_Color);
    // A level-one tile with no unlocked level-one picture keeps the picture it has.
    if (!picture && new_Color == EquipType::One) return;
    if (auto* r = equipSprite.get()) r->sprite = picture;
}

float SoilItemColor::Play(engine::AnimationPlayer* player, const engine::AnimationClipPtr& clip) {
    if (!clip) return 0.f;
    if (player) player->Play(clip->name);
    return clip->length;
}

void SoilItemColor::PlaySoilAnimation() {
    Play(ani.get(), soilAni);
}
float SoilItemColor::PlayEquipClassAnimation() {
    return Play(ani.get(), aniClass);
}
float SoilItemColor::PlaySoilByChooseAnimation() {
    return Play(ani.get(), aniByChoose);
}
float SoilItemColor::PlaySoilGradualChangeAnimation() {
    return Play(ani.get(), aniTenDetection);
}

void SoilItemColor::PlayTwinkleAni() {
    engine::GameObject* compound = gameObject().FindChild("Compound");
    Play(compound ? compound->Get<engine::AnimationPlayer>() : nullptr, twinkleAni);
}

// ---- SoilItemClear ----

void SoilItemClear::Start() {
    soilItemData = engine::LinkTo(gameObject().Get<SoilItemData>());
}

void SoilItemClear::Clear() {
    isClearing = true;
    StartSequence(Removal());
}

engine::Sequence SoilItemClear::Removal() {
    EliminateManager* board = EliminateManager::Instance();
    if (!board->isUsingSkills) {
        const SoilItemColor* c = gameObject().Get<SoilItemColor>();
        EventManager::Instance()->OnTriggerEventInStantiateEquip(
            c ? c->color : ColorType::Null, c ? c->equipColor : EquipType::Null,
            transform().Position());
    }
    board->CloseAllCollider();
    co_await engine::NextFrame{};
    playerInfo::Instance()->AddScoreNumber();
    world().Destroy(gameObject());
}

// ---- SoilItemMove ----

void SoilItemMove::Awake() {
    soildata = engine::LinkTo(gameObject().Get<SoilItemData>());
}

void SoilItemMove::Move(int32_t new_x, int32_t new_y, float time) {
    StopSequence(slide_);
    slide_ = StartSequence(Slide(new_x, new_y, time));
}

engine::Sequence SoilItemMove::Slide(int32_t x, int32_t y, float time) {
    if (auto* data = soildata.get()) {
        data->X(x);
        data->Y(y);
    }
    const engine::Vec3 start = transform().Position();
    const engine::Vec3 end = EliminateManager::Instance()->CorrectPosition(x, y);
    float t = 0.f;
    while (t < time) {
        transform().Position(engine::LerpUnclamped(start, end, t / time));
        co_await engine::NextFrame{};
        t += world().time().deltaTime;
    }
    transform().Position(end);
}
