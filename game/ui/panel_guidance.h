// The guidance panel: two pages of rules (equipment, then skills), shown on a device's first
// game and from the pause panel's rules button.
#pragma once

#include "engine/ui.h"
#include "game/core/singleton.h"
#include "game/ui/ui_panel.h"

class PanelGuidance;

/// Page one: merging and equipment.
class TipMenuEquip : public UIPanel {
  public:
    engine::Link<PanelGuidance> panelGuidance;  // laid out

    /// Moves on to page two.
    void OnCloseButtonClick();
};

/// Page two: the three skills.
class TipMenuSkill : public UIPanel {
  public:
    // Laid out with the screen.
    engine::Link<engine::Image> hammerImg;
    engine::Link<engine::Image> colorImg;
    engine::Link<engine::Image> moveImg;
    engine::Link<PanelGuidance> panelGuidance;

    /// Closes the guidance; every tile hit box goes back on.
    void OnCloseButtonClick();
    void SetHammerImage(const engine::SpritePtr& s);
    void SetColorImage(const engine::SpritePtr& s);
    void SetMoveImage(const engine::SpritePtr& s);
};

class PanelGuidance : public SingletonMono<PanelGuidance> {
  public:
    static constexpr const char* kTypeName = "PanelGuidance";

    // Laid out with the screen.
    engine::Link<::TipMenuSkill> tipMenuSkill;
    engine::Link<::TipMenuEquip> TipMenuEquip;

    void Start() override;
    /// Always opens on page one.
    void Show();
    void Hide();
    bool IsShown() const { return gameObject().ActiveInHierarchy(); }
};
