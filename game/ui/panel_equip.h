// The collection panel: the level-one pictures the player has unlocked, and for every level
// from two on the skins, of which the player chooses the one the board shows. It rebuilds its
// contents from the tables and the saved files at every opening.
#pragma once

#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/ui_panel.h"

/// The condition of the first task (in table order) whose reward unlocks the skin `icon` of the
/// equipment `equipID` (2001 for the level-one pictures), as the task list words it; empty when
/// no task unlocks it.
std::string SkinUnlockCondition(int32_t equipID, const std::string& icon);

/// One cell of the level-one pictures.
class OneEquipImgPrefab : public engine::Behaviour {
  public:
    engine::Link<engine::Image> equipImg;   // the child "Sprite"'s, at creation
    engine::Link<engine::Image> maskImg;    // laid out: the lock over the cell
    engine::Link<engine::Text> unlockText;  // laid out on the lock: the task that opens it

    void Awake() override;
    void SetOneEquipImage(const engine::SpritePtr& sprite);
    void OpenEquip();
    /// The lock names the task that opens the picture (nothing when none does).
    void SetUnlockCondition(const std::string& condition);
};

class OneEquipMenu : public engine::Behaviour {
  public:
    engine::Link<engine::GameObject> oneEquipParent;  // laid out: the container of the cells
    engine::Template oneEquipImgPrefab;               // laid out: the cell

    void CreateOneEquipImage();
};

/// One skin toggle of a level row.
class ToggleEquip : public engine::Behaviour {
  public:
    engine::Link<engine::Image> equipImg;  // laid out
    engine::Link<engine::Toggle> toggle;   // its own, at creation
    std::string iconStr;
    int32_t equipID = 0;
    engine::Link<engine::Image> maskImg;    // laid out: the lock
    engine::Link<engine::Text> unlockText;  // laid out on the lock: the task that opens it

    void Awake() override;
    /// Listens to the toggle from here on: states set while building the list save nothing.
    void Start() override;

    void SetIconStr(const std::string& s) { iconStr = s; }
    void SetEquipID(int32_t id) { equipID = id; }
    void SetEquipImage(const engine::SpritePtr& sprite);
    void OpenEquipImg(bool isOn);
    /// The lock names the task that opens the skin (nothing when none does).
    void SetUnlockCondition(const std::string& condition);
    /// Switched on: this skin becomes the chosen one of its equipment and is saved.
    void OnToggleClick(engine::Toggle* t, bool value);
};

/// The strip of skins of a level row; its object carries the strip's toggle group.
class OtherEquipItem : public engine::Behaviour {
  public:
    engine::Template toggleEquip;  // laid out: one skin toggle

    ToggleEquip* CreatToggleEquip();
};

/// One level row.
class OtherEquipPrefab : public engine::Behaviour {
  public:
    engine::Link<engine::Text> levelNumberText;  // the child "TextBG/Text"'s, when set
    engine::Link<engine::Image> bgImg;           // the child "BG"'s, when set

    void SetLevelNumberText(int32_t num);
    void SetBgImage(const engine::SpritePtr& sprite);
};

class OtherEquipMenu : public engine::Behaviour {
  public:
    engine::Template otherEquipPrefab;                  // laid out: a level row
    engine::Link<engine::GameObject> otherEquipParent;  // laid out; its first child stays

    void CreatOtherEquip();
    /// The first picture named `name` in the folder `path`, or none.
    engine::SpritePtr GetEquipSprite(const std::string& path, const std::string& name);
};

class PanelEquip : public UIPanel {
  public:
    engine::Link<OneEquipMenu> oneEquipMenu;      // laid out
    engine::Link<OtherEquipMenu> otherEquipMenu;  // laid out

    void Start() override;
    /// Shows the panel and rebuilds both lists.
    void Show() override;
    void OnCloseButtonClick();
};
