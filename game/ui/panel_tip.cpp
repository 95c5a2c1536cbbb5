#include "game/ui/panel_tip.h"

#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/events/event_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_mangger.h"

// ---- TextTipMenu ----

void TextTipMenu::Awake() {
    EventManager::Instance()->eventSetTextTipGuidance.Subscribe(this,
                                                                &TextTipMenu::SetTextTipGuidance);
}

void TextTipMenu::OnApplicationQuit() {
    EventManager::Instance()->eventSetTextTipGuidance.Unsubscribe(this,
                                                                  &TextTipMenu::SetTextTipGuidance);
}

void TextTipMenu::SetTextTipGuidance(const std::string& str) {
    if (auto* t = tipText.get()) t->text = str;
}

// ---- TipMenu ----

void TipMenu::Awake() {
    EventManager::Instance()->eventSetTipPanelData.Subscribe(this, &TipMenu::SetTipPanelData);
}

void TipMenu::OnApplicationQuit() {
    EventManager::Instance()->eventSetTipPanelData.Unsubscribe(this, &TipMenu::SetTipPanelData);
}

void TipMenu::SetTipPanelData(const std::string& str, const engine::SpritePtr& sr) {
    SetTipText(str);
    SetSkillExpendImage(sr);
}

void TipMenu::SetTipText(const std::string& str) {
    if (auto* t = tipText.get()) t->text = str;
}

void TipMenu::SetSkillExpendImage(const engine::SpritePtr& sr) {
    if (auto* image = skillExpendImage.get()) {
        image->sprite = sr;
        image->enabled = static_cast<bool>(sr);
    }
}

// ---- PanelTip ----

void PanelTip::Start() {
    Hide();
}

void PanelTip::Show() {
    UIPanel::Show();
    UIMangger::Instance()->ShowTipTextPanel();
    OpenCloseButton();
}

void PanelTip::Hide() {
    if (auto* part = textTipMenu.get()) part->Show();
    if (auto* part = buttonTipMenu.get()) part->Hide();
    UIPanel::Hide();
}

void PanelTip::OpenCloseButton() {
    if (auto* b = closeButton.get()) b->gameObject().SetActive(true);
}

void PanelTip::HideCloseButton() {
    if (auto* b = closeButton.get()) b->gameObject().SetActive(false);
}

void PanelTip::OnYesButtonClick() {
    StartSequence(YesSequence());
}

engine::Sequence PanelTip::YesSequence() {
    AudioManager::Instance()->PlayEffectAudio("按钮点击");
    EliminateManager::Instance()->UserSkill();
    co_await engine::NextFrame{};
    // Closing the panel stops its sequences; this step still runs to its end.
    UIMangger::Instance()->OnCloseSkillButtonController();
    auto* board = EliminateManager::Instance();
    board->hitSoil.reset();
    board->PlayTenSoilTipGradualChange();
    GameController::Instance()->OnEndGame();
    board->hitSoil.reset();
    board->pressedSoil.reset();
    board->enteredSoil.reset();
}

void PanelTip::OnCloseButtonClick() {
    AudioManager::Instance()->PlayEffectAudio("按钮点击");
    auto* board = EliminateManager::Instance();
    board->SkillIndex(0);
    UIMangger::Instance()->OnCloseSkillButtonController();
    board->PlayTenSoilTipGradualChange();
    board->IsUsingSkills(false);
    board->hitSoil.reset();
    board->pressedSoil.reset();
    board->enteredSoil.reset();
    GameController::Instance()->OnEndGame();
}
