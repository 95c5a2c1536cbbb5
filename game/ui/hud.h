// The in-game labels (score, steps, level and score, task tips) and the overlay layer of the
// flying tile images and floating level labels. All of them are driven by the event hub.
//
// Every listener subscribes at creation, not at its first frame: the labels sit on the
// in-game screen, which hides itself before its first frame and is shown again in the same
// call that announces the first score, so a subscription at the first frame would miss it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/behaviour.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/vocabulary.h"

class ScoreMenu : public engine::Behaviour {
  public:
    engine::Link<engine::Text> scoreText;  // laid out

    void Awake() override;
    void OnApplicationQuit() override;
    void SetCurrentScoreText(int32_t num);
};

class StepNumberMenu : public engine::Behaviour {
  public:
    engine::Link<engine::Text> creenStepNumberText;  // laid out

    void Awake() override;
    void OnApplicationQuit() override;
    void SetCreenStepNumberText(int32_t num);
};

/// A level name and a score; nothing announces them yet, so it shows its laid-out texts.
class IndependentMenu : public engine::Behaviour {
  public:
    engine::Link<engine::Text> currentLevelText;  // laid out
    engine::Link<engine::Text> myScoreText;       // laid out

    void Awake() override;
    void OnApplicationQuit() override;
    void SetMyLevelAndScore(const std::string& currentLevel, int32_t currentScore);
    void SetCurrentText(const std::string& str);
    void SetMyScoretext(int32_t score);
};

/// The pop-up line of a reached task.
class TaskTipMenu : public engine::Behaviour {
  public:
    engine::Link<engine::Text> taskTipText;     // laid out
    engine::AnimationClipPtr taskTipAni;        // laid out
    engine::Link<engine::AnimationPlayer> ani;  // the child "TaskTipText"'s, at creation

    void Awake() override;
    void OnApplicationQuit() override;
    void SetTaskTipText(const std::string& str);

  private:
    engine::Sequence TipSequence();
};

/// The behaviour of the level label template: "LEVEL n" over a tile being upgraded.
class LevelText : public engine::Behaviour {
  public:
    engine::AnimationClipPtr clearAni;          // laid out; its length is the removal wait
    engine::Link<engine::AnimationPlayer> ani;  // the label's own, at creation
    bool isClear = false;
    engine::Link<engine::Text> levelText;  // the label's own, at creation
    float moveSpeed = 0.f;

    void Awake() override;
    void SetLevelText(int32_t num);
    /// The text for level index num, without the step's clip: what a new label reads.
    void ShowLevel(int32_t num);
    /// The level index the label reads.
    int32_t ShownLevel() const { return shownLevel_; }
    void ClearLevelText();

  private:
    int32_t shownLevel_ = 0;  // the template reads "LEVEL1"
    void PlayClear();
    engine::Sequence Removal();
};

struct SoilImgType {
    engine::SpritePtr soilImg;
    ColorType type = ColorType::Null;
};

struct EquipImgType {
    engine::SpritePtr soilImg;
    EquipType type = EquipType::Null;
};

/// The behaviour of the flying tile image template: travels in screen coordinates from a
/// cleared tile to the tapped tile, then goes.
class SoiImagelItem : public engine::Behaviour {
  public:
    bool isMoveTarget = false;
    float moveSpeed = 8.f;                 // laid out: fraction of the way per second (usually 8)
    engine::Link<engine::Image> soilImg;   // laid out
    engine::Link<engine::Image> equipImg;  // laid out
    ColorType color = ColorType::Null;
    EquipType equipType = EquipType::Null;
    engine::Vec3 tarpos{};
    std::vector<SoilImgType> arrSoilImgType;  // laid out
    std::map<ColorType, engine::SpritePtr> dictSoilImgType;
    std::vector<EquipImgType> arrEquipImgType;  // laid out
    std::map<EquipType, engine::SpritePtr> dictEquipImgType;
    int32_t one_EquipRandomIndex = 0;

    void Awake() override;
    void Update() override;
    bool IsAnimating() const override { return isMoveTarget; }

    void SetSoilImage(ColorType type);
    void SetEquipImage(EquipType type);
    /// Both pictures and the target point; the travel starts when isMoveTarget is set.
    void Init(ColorType type, EquipType level, engine::Vec3 target);
};

/// The overlay layer of the flying images and level labels; positions on it are screen points.
/// A merge (its level label appears) and every level step (the label reads a new level) have
/// a sound of their own on the effects channel, "合成" and "升级".
class SoilMenu : public engine::Behaviour {
  public:
    engine::Template soilImgItemPref;  // laid out
    engine::Template soillevelText;    // laid out
    std::vector<engine::Link<SoiImagelItem>> listSoiImagelItem;

    void Awake() override;
    void OnApplicationQuit() override;

    void InStantiateEquip(ColorType type, EquipType equipType, engine::Vec3 v);
    engine::Link<engine::GameObject> InStantiateLevelText(engine::Vec3 v);
    void SetLevelTextData(const engine::Link<engine::GameObject>& go, int32_t num);
    void ClearLevelText(const engine::Link<engine::GameObject>& go);
    void ClearlistSoiImagelItem(SoiImagelItem* si);
    int32_t GetListSoiImagelItemCount() const;
};
