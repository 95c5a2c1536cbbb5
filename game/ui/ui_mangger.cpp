#include "game/ui/ui_mangger.h"

#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/player/score_ranking.h"
#include "game/ui/flow_panels.h"
#include "game/ui/hud.h"
#include "game/ui/panel_buttom.h"
#include "game/ui/panel_equip.h"
#include "game/ui/panel_guidance.h"
#include "game/ui/panel_notice.h"
#include "game/ui/panel_ranking.h"
#include "game/ui/panel_task.h"
#include "game/ui/panel_tip.h"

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

template <class P>
void ShowPanel(const engine::Link<P>& panel) {
    if (auto* p = panel.get()) p->Show();
}

template <class P>
void HidePanel(const engine::Link<P>& panel) {
    if (auto* p = panel.get()) p->Hide();
}

// A skill's button takes presses or not.
void SetSkillUsable(PanelButtom* bar, playerInfo::Skill skill, bool usable) {
    if (!bar) return;
    switch (skill) {
        case playerInfo::Skill::Hammer:
            usable ? bar->OpenHammerInteractable() : bar->CloseHammerInteractable();
            break;
        case playerInfo::Skill::Colour:
            usable ? bar->OpenColorInteractable() : bar->CloseColorInteractable();
            break;
        case playerInfo::Skill::Move:
            usable ? bar->OpenMoveInteractable() : bar->CloseMoveInteractable();
            break;
    }
}

}  // namespace

void UIMangger::Start() {
    // Those of this world, when it has them; none is made for it.
    const engine::Link<UIMangger> screens = engine::LinkTo(this);
    if (auto* player = playerInfo::Existing()) {
        player->OnSkillUsable([screens](playerInfo::Skill skill, bool usable) {
            if (auto* s = screens.get()) SetSkillUsable(s->panelButton.get(), skill, usable);
        });
    }
    if (auto* controller = GameController::Existing()) {
        controller->GameKeeper().OnRestored([screens] {
            if (auto* s = screens.get()) s->ShowRestoredGame();
        });
    }
}

void UIMangger::InIt() {
    auto* p = playerInfo::Instance();
    EventManager::Instance()->OnTriggerEventSetSkillNumberData(std::to_string(p->HammerNumber()),
                                                               std::to_string(p->ColorNumber()),
                                                               std::to_string(p->MoveNumber()));
}

void UIMangger::OnPlayGameCtntrollerPanel() {
    HidePanel(panelStart);
    ShowPanel(panelMain);
    HidePanel(panelGameOver);
    InIt();
}

void UIMangger::OnGameOverControllerPanel() {
    ShowPanel(panelGameOver);
    auto* p = playerInfo::Instance();
    auto& prefs = world().prefs();
    const int32_t score = p->ScoreNumber();
    auto* controller = GameController::Instance();
    if (!controller->EndedBefore()) bestBeforeGame_ = BestScore();
    const int32_t best = RaiseBestScore(score);
    EventManager::Instance()->OnTriggerEventSetGameOverMenuData("提示语", p->ScoreNumber(),
                                                                prefs.GetInt(kBestScoreKey, best));
    // A record beats the best of every earlier game; a tie is none.
    if (auto* over = panelGameOver.get()) over->SetNewRecord(score > bestBeforeGame_);
    // Every finished game enters the local ranking once, named by the kept file it left; the
    // panel says the place it took. Ended again (the refill after its last hammer blow), its
    // entry gives way to the final score.
    auto* ranking = ScoreRanking::Instance();
    const std::string& game = controller->GameKeeper().FinishedIdentity();
    const int32_t rank = controller->EndedBefore() ? ranking->ReplaceFinishedGame(score, game)
                                                   : ranking->AddFinishedGame(score, game);
    if (auto* over = panelGameOver.get()) over->SetRankText(rank);
}

int32_t UIMangger::RaiseBestScore(int32_t score) {
    auto* p = playerInfo::Instance();
    auto& prefs = world().prefs();
    const int32_t best = prefs.GetInt(kBestScoreKey, p->HighestScore());
    if (score >= best) {
        prefs.SetInt(kBestScoreKey, score);
        p->HighestScore(score);
    }
    return best;
}

int32_t UIMangger::BestScore() {
    return world().prefs().GetInt(kBestScoreKey, playerInfo::Instance()->HighestScore());
}

void UIMangger::OnRmrematchGameControllerPanel() {
    if (auto* bar = panelButton.get()) {
        bar->OpenHammerInteractable();
        bar->OpenColorInteractable();
        bar->OpenMoveInteractable();
    }
}

void UIMangger::ShowRestoredGame() {
    OnPlayGameCtntrollerPanel();  // announces the skill counters too
    const auto* p = playerInfo::Instance();
    SetSkillUsable(panelButton.get(), playerInfo::Skill::Hammer, p->HammerNumber() > 0);
    SetSkillUsable(panelButton.get(), playerInfo::Skill::Colour, p->ColorNumber() > 0);
    SetSkillUsable(panelButton.get(), playerInfo::Skill::Move, p->MoveNumber() > 0);
}

void UIMangger::UIDataReset() {
    HidePanel(panelGameOver);
    HidePanel(panelTip);
    HidePanel(panelTask);
}

void UIMangger::ShowPanelPush() {
    EliminateManager::Instance()->CloseAllCollider();
    ShowPanel(panelPush);
}

void UIMangger::HidePanelPush() {
    HidePanel(panelPush);
    EliminateManager::Instance()->OpenAllCollider();
}

void UIMangger::ShowPanelMask() {
    EliminateManager::Instance()->CloseAllCollider();
    ShowPanel(panelMask);
}

void UIMangger::HidePanelMask() {
    EliminateManager::Instance()->OpenAllCollider();
    HidePanel(panelMask);
}

void UIMangger::ShowPanelGuidance() {
    // Without a guidance panel nothing could turn the hit boxes on again: leave them on.
    if (!panelGuidance) return;
    EliminateManager::Instance()->CloseAllCollider();
    ShowPanel(panelGuidance);
}

void UIMangger::HidePanelGuidance() {
    EliminateManager::Instance()->OpenAllCollider();
    HidePanel(panelGuidance);
}

void UIMangger::ShowPanelTask() {
    ShowPanel(panelTask);
    CreteTaskItem();
}

void UIMangger::CreteTaskItem() {
    if (auto* p = panelTask.get()) p->CreatNewTask();
}

void UIMangger::HidePanelTask() {
    HidePanel(panelTask);
}

void UIMangger::ShowPanelEquip() {
    ShowPanel(panelEquip);
}

void UIMangger::HidePanelEquip() {
    HidePanel(panelEquip);
}

void UIMangger::ShowPanelRanking() {
    ShowPanel(panelRanking);
    CreateRankItem();
}

void UIMangger::CreateRankItem() {
    if (auto* p = panelRanking.get()) p->CreateNewRank();
}

void UIMangger::HidePanelRanking() {
    HidePanel(panelRanking);
}

void UIMangger::OnUserSkillButtonController() {
    ShowPanel(panelTip);
}

void UIMangger::ShowTipTextPanel() {
    if (auto* tip = panelTip.get()) {
        ShowPanel(tip->textTipMenu);
        HidePanel(tip->buttonTipMenu);
    }
    if (const char* text = GuidanceText(EliminateManager::Instance()->SkillIndex()))
        EventManager::Instance()->OnTriggerEventSetTextTipGuidance(text);
}

void UIMangger::ShowTipButtonPanel() {
    if (auto* tip = panelTip.get()) {
        HidePanel(tip->textTipMenu);
        ShowPanel(tip->buttonTipMenu);
        tip->HideCloseButton();
    }
    const int32_t index = EliminateManager::Instance()->SkillIndex();
    const std::string s = std::to_string(index);
    std::string question;
    for (const auto& picture : world().resources().LoadSprites("技能")) {
        if (picture->name != s) continue;
        if (const char* q = ConfirmationQuestion(index)) question = q;
        EventManager::Instance()->onTriggerEventSetTipPanelData(question, picture);
    }
}

void UIMangger::OnCloseSkillButtonController() {
    if (auto* tip = panelTip.get()) {
        HidePanel(tip->textTipMenu);
        HidePanel(tip->buttonTipMenu);
        tip->Hide();
    }
}

void UIMangger::ShowNotice(const std::string& text) {
    engine::Log::Write("notice: " + text);
    if (auto* p = panelNotice.get()) p->ShowNotice(text);
}
