// The skill tip panel: the guidance text while the player chooses tiles, then the
// confirmation with the skill's question and picture.
#pragma once

#include <string>

#include "engine/ui.h"
#include "game/ui/ui_panel.h"

/// The guidance text part.
class TextTipMenu : public UIPanel {
  public:
    engine::Link<engine::Text> tipText;  // laid out

    /// Subscribes at creation: the panel hides itself before its first frame and is shown
    /// again in the same call that announces the first guidance text.
    void Awake() override;
    void OnApplicationQuit() override;
    void SetTextTipGuidance(const std::string& str);
};

/// The confirmation part.
class ButtonTipMenu : public UIPanel {};

/// The confirmation content: the question and the picture of the skill being spent.
class TipMenu : public engine::Behaviour {
  public:
    engine::Link<engine::Text> tipText;            // laid out
    engine::Link<engine::Image> skillExpendImage;  // laid out

    void Awake() override;
    void OnApplicationQuit() override;
    void SetTipPanelData(const std::string& str, const engine::SpritePtr& sr);
    void SetTipText(const std::string& str);
    void SetSkillExpendImage(const engine::SpritePtr& sr);
};

class PanelTip : public UIPanel {
  public:
    engine::Link<TextTipMenu> textTipMenu;      // laid out
    engine::Link<ButtonTipMenu> buttonTipMenu;  // laid out
    engine::Link<engine::Button> closeButton;   // laid out: cancels the skill

    void Start() override;
    /// Shows the panel on its guidance text part with the close button.
    void Show() override;
    /// Hides the panel, leaving it on the text part for the next opening.
    void Hide() override;
    void OpenCloseButton();
    void HideCloseButton();

    /// Applies the chosen skill, and one frame later closes the panel and runs the
    /// end-of-move test.
    void OnYesButtonClick();
    /// Leaves skill mode without spending a use.
    void OnCloseButtonClick();

  private:
    engine::Sequence YesSequence();
};
