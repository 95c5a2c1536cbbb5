#include "game/ui/panel_guidance.h"

#include "engine/log.h"
#include "game/ui/ui_mangger.h"

void TipMenuEquip::OnCloseButtonClick() {
    engine::Log::Write("下一个引导");
    Hide();
    if (auto* guidance = panelGuidance.get())
        if (auto* next = guidance->tipMenuSkill.get()) next->Show();
}

void TipMenuSkill::OnCloseButtonClick() {
    engine::Log::Write("关闭引导");
    UIMangger::Instance()->HidePanelGuidance();
}

void TipMenuSkill::SetHammerImage(const engine::SpritePtr& s) {
    if (auto* image = hammerImg.get()) image->sprite = s;
}
void TipMenuSkill::SetColorImage(const engine::SpritePtr& s) {
    if (auto* image = colorImg.get()) image->sprite = s;
}
void TipMenuSkill::SetMoveImage(const engine::SpritePtr& s) {
    if (auto* image = moveImg.get()) image->sprite = s;
}

void PanelGuidance::Start() {
    Hide();
}

void PanelGuidance::Show() {
    if (auto* page = TipMenuEquip.get()) page->Show();
    if (auto* page = tipMenuSkill.get()) page->Hide();
    gameObject().SetActive(true);
}

void PanelGuidance::Hide() {
    gameObject().SetActive(false);
}
