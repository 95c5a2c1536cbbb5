// The behaviours of one tile: its record (cell and kind), its colour and pictures, its timed
// removal and its timed slide.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/animation.h"
#include "engine/behaviour.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "game/core/vocabulary.h"

class SoilItemColor;
class SoilItemClear;
class SoilItemMove;
class EquipSpriItem;
class SoilGrid;

/// A tile's cell and kind, and links to its other behaviours.
class SoilItemData : public engine::Behaviour {
  public:
    ~SoilItemData() override;
    int32_t x = 0;
    int32_t y = 0;
    engine::Link<SoilItemColor> soilItemColorCommponent;
    engine::Link<SoilItemClear> soilItemClearCommpoent;
    engine::Link<SoilItemMove> soilItemMoveCommpoent;
    engine::Link<engine::BoxCollider> boxColliser;
    SoilType type = SoilType::NULL_;

    void Awake() override;
    void Init(int32_t x_, int32_t y_, SoilType type_);

    int32_t X() const { return x; }
    void X(int32_t v) {
        if (CanMove()) x = v;
    }
    int32_t Y() const { return y; }
    void Y(int32_t v) {
        if (CanMove()) y = v;
    }
    SoilType Type() const { return type; }
    void Type(SoilType v) {
        if (CanColor()) type = v;
    }
    SoilItemColor* SoilItemColorCommponent() const { return soilItemColorCommponent.get(); }
    SoilItemClear* SoilItemClearCommpoent() const { return soilItemClearCommpoent.get(); }
    SoilItemMove* SoilItemMoveCommpoent() const { return soilItemMoveCommpoent.get(); }
    engine::BoxCollider* BoxColliser() const { return boxColliser.get(); }

    bool CanMove() const { return static_cast<bool>(soilItemMoveCommpoent); }
    bool CanColor() const { return static_cast<bool>(soilItemColorCommponent); }
    bool CanClear() const { return static_cast<bool>(soilItemClearCommpoent); }

    void OpenCollider();
    void CloseCollider();
    /// Tells the grid the tile was last put in that its colour or level is now another.
    void LookChanged(const SoilItemColor& look);

  private:
    friend class SoilGrid;
    engine::Link<SoilGrid> grid_;
    int32_t gridCell_ = -1;
};

struct ColorSprite {
    ColorType color = ColorType::Null;
    engine::SpritePtr sprite;
};

struct EquipSprite {
    EquipType color = EquipType::Null;
    engine::Link<engine::GameObject> prefabs;  // carries the level's EquipSpriItem
};

/// A tile's colour and equipment level, shown as a ground picture and an equipment picture.
class SoilItemColor : public engine::Behaviour {
  public:
    engine::Link<engine::SpriteRenderer> sr;
    std::vector<ColorSprite> arrColorSprites;  // set with the template
    std::map<ColorType, engine::SpritePtr> dictColorTypeSprite;
    ColorType color = ColorType::Null;
    engine::Link<engine::SpriteRenderer> equipSprite;
    std::vector<EquipSprite> arrEquipSprite;  // set with the template
    std::map<EquipType, engine::Link<engine::GameObject>> dictEquipTypeSprite;
    EquipType equipColor = EquipType::Null;
    engine::Link<engine::AnimationPlayer> ani;
    engine::AnimationClipPtr soilAni;
    engine::AnimationClipPtr aniClass;
    engine::AnimationClipPtr aniByChoose;
    engine::AnimationClipPtr aniTenDetection;
    engine::AnimationClipPtr twinkleAni;

    void Awake() override;

    void SetColor(ColorType new_Color);
    void ChangeColor(const engine::SpritePtr& sprite);
    void SetEquipClor(EquipType new_Color);

    ColorType Color() const { return color; }
    void Color(ColorType c) { SetColor(c); }
    EquipType EquipColor() const { return equipColor; }
    void EquipColor(EquipType e) { SetEquipClor(e); }
    int32_t NumColor() const { return static_cast<int32_t>(arrColorSprites.size()); }
    int32_t NumEquipColor() const { return static_cast<int32_t>(arrEquipSprite.size()); }

    void PlaySoilAnimation();
    float PlayEquipClassAnimation();
    float PlaySoilByChooseAnimation();
    float PlaySoilGradualChangeAnimation();
    void PlayTwinkleAni();

  private:
    float Play(engine::AnimationPlayer* player, const engine::AnimationClipPtr& clip);
};

/// Removes its tile over two frames: announces it, closes every hit box, then credits the
/// score and destroys the tile.
class SoilItemClear : public engine::Behaviour {
  public:
    bool isClearing = false;
    engine::Link<SoilItemData> soilItemData;

    void Start() override;
    bool IsClearing() const { return isClearing; }
    virtual void Clear();

  private:
    engine::Sequence Removal();
};

/// Slides its tile to a cell's world position over a given time.
class SoilItemMove : public engine::Behaviour {
  public:
    engine::Link<SoilItemData> soildata;

    void Awake() override;
    void Move(int32_t new_x, int32_t new_y, float time);
    bool IsSliding() const { return slide_.Running(); }

  private:
    engine::Sequence Slide(int32_t x, int32_t y, float time);
    engine::SequenceHandle slide_;
};
