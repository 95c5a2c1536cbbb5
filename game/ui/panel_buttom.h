// The skill bar: the three skill buttons with the uses left of each.
#pragma once

#include <string>

#include "engine/ui.h"
#include "game/ui/ui_panel.h"

class PanelButtom : public UIPanel {
  public:
    // Laid out with the screen.
    engine::Link<engine::Text> HammerNumberText;
    engine::Link<engine::Text> ColorNumberText;
    engine::Link<engine::Text> MoveNumberText;
    engine::Link<engine::Button> HammerButton;
    engine::Link<engine::Button> ColorButton;
    engine::Link<engine::Button> MoveButton;

    /// Subscribes to the skill counters. At creation rather than at the first frame: the bar
    /// sits on the in-game screen, which is hidden before its first frame and shown again in
    /// the same call that announces the counters of a new game.
    void Awake() override;
    void OnApplicationQuit() override;

    void SetSkillNumberData(const std::string& s1, const std::string& s2, const std::string& s3);
    void SetHanmmerNumberText(const std::string& s);
    void SetColorNumberText(const std::string& s);
    void SetMoveNumberText(const std::string& s);

    void OpenHammerInteractable() { SetInteractable(HammerButton, true); }
    void CloseHammerInteractable() { SetInteractable(HammerButton, false); }
    void OpenColorInteractable() { SetInteractable(ColorButton, true); }
    void CloseColorInteractable() { SetInteractable(ColorButton, false); }
    void OpenMoveInteractable() { SetInteractable(MoveButton, true); }
    void CloseMoveInteractable() { SetInteractable(MoveButton, false); }

    /// Skill button handlers: with a use left and no upgrade or refill running, request the
    /// skill's rewarded ad ("R1", "R2", "R3"), enter skill mode and open the skill tip panel.
    void OnHammerButtonClick() { OnSkillButton(1); }
    void OnColorButtonClick() { OnSkillButton(2); }
    void OnMoveButtonClick() { OnSkillButton(3); }

  private:
    void OnSkillButton(int32_t index);
    static void SetInteractable(const engine::Link<engine::Button>& b, bool on) {
        if (auto* button = b.get()) button->interactable = on;
    }
};
