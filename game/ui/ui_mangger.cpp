#include "game/ui/ui_mangger.h"

#include <string>

#include "engine/prefs.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/ui/panel_buttom.h"

namespace {

constexpr const char* kBestScoreKey = "HeightScore_3";

const char* GuidanceText(int32_t skillIndex) {
    switch (skillIndex) {
        case 1:
            return "1、请选择一个需要拆除的方块";
        case 2:
            return "1、请先选择一个需要变色的方块\n2、再选择一个变色的对象";
        case 3:
            return "1、请先选择一个需要交换的方块\n2、再选择一个需要交换的对象";
        default:
            return nullptr;
    }
}

const char* ConfirmationQuestion(int32_t skillIndex) {
    switch (skillIndex) {
        case 1:
            return "你确定销毁该对象？";
        case 2:
            return "你确定要改变该对象的颜色？";
        case 3:
            return "你确定要交换这两个对象？";
        default:
            return nullptr;
    }
}

}  // namespace

void UIMangger::InIt() {
    auto* p = playerInfo::Instance();
    EventManager::Instance()->OnTriggerEventSetSkillNumberData(std::to_string(p->HammerNumber()),
                                                               std::to_string(p->ColorNumber()),
                                                               std::to_string(p->MoveNumber()));
}

void UIMangger::OnPlayGameCtntrollerPanel() {
    InIt();
}

void UIMangger::OnGameOverControllerPanel() {
    auto* p = playerInfo::Instance();
    auto& prefs = world().prefs();
    const int32_t score = p->ScoreNumber();
    const int32_t best = prefs.GetInt(kBestScoreKey, p->HighestScore());
    if (score >= best) {
        prefs.SetInt(kBestScoreKey, score);
        p->HighestScore(score);
    }
    EventManager::Instance()->OnTriggerEventSetGameOverMenuData("提示语", p->ScoreNumber(),
                                                                prefs.GetInt(kBestScoreKey, best));
}

void UIMangger::OnRmrematchGameControllerPanel() {
    if (auto* bar = panelButton.get()) {
        bar->OpenHammerInteractable();
        bar->OpenColorInteractable();
        bar->OpenMoveInteractable();
    }
}

void UIMangger::UIDataReset() {
    // Hides the game-over, skill tip and task panels; they come with the screens.
}

void UIMangger::ShowPanelPush() {
    EliminateManager::Instance()->CloseAllCollider();
}
void UIMangger::HidePanelPush() {
    EliminateManager::Instance()->OpenAllCollider();
}
void UIMangger::ShowPanelMask() {
    EliminateManager::Instance()->CloseAllCollider();
}
void UIMangger::HidePanelMask() {
    EliminateManager::Instance()->OpenAllCollider();
}
void UIMangger::ShowPanelGuidance() {
    // Without a guidance panel there is nothing to close it again: the hit boxes stay on.
    if (!panelGuidance) return;
    EliminateManager::Instance()->CloseAllCollider();
}
void UIMangger::HidePanelGuidance() {
    EliminateManager::Instance()->OpenAllCollider();
}
void UIMangger::OnUserSkillButtonController() {
    ShowTipTextPanel();
}

void UIMangger::ShowTipTextPanel() {
    if (const char* text = GuidanceText(EliminateManager::Instance()->SkillIndex()))
        EventManager::Instance()->OnTriggerEventSetTextTipGuidance(text);
}

void UIMangger::ShowTipButtonPanel() {
    const int32_t index = EliminateManager::Instance()->SkillIndex();
    const std::string s = std::to_string(index);
    std::string question;
    for (const auto& picture : EliminateManager::Instance()->LoadSoilSprite("技能")) {
        if (picture->name != s) continue;
        if (const char* q = ConfirmationQuestion(index)) question = q;
        EventManager::Instance()->onTriggerEventSetTipPanelData(question, picture);
    }
}
