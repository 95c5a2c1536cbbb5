#include "game/ui/panel_buttom.h"

#include "game/events/event_manager.h"

void PanelButtom::Start() {
    EventManager::Instance()->eventSetSkillNumberData.Subscribe(this,
                                                                &PanelButtom::SetSkillNumberData);
}

void PanelButtom::OnApplicationQuit() {
    EventManager::Instance()->eventSetSkillNumberData.Unsubscribe(this,
                                                                  &PanelButtom::SetSkillNumberData);
}

void PanelButtom::SetSkillNumberData(const std::string& s1, const std::string& s2,
                                     const std::string& s3) {
    SetHanmmerNumberText(s1);
    SetColorNumberText(s2);
    SetMoveNumberText(s3);
}

void PanelButtom::SetHanmmerNumberText(const std::string& s) {
    if (auto* t = HammerNumberText.get()) t->text = s;
}
void PanelButtom::SetColorNumberText(const std::string& s) {
    if (auto* t = ColorNumberText.get()) t->text = s;
}
void PanelButtom::SetMoveNumberText(const std::string& s) {
    if (auto* t = MoveNumberText.get()) t->text = s;
}
