#include "game/ui/panel_buttom.h"

#include "game/ads/ad_manager.h"
#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_mangger.h"

void PanelButtom::Awake() {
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

void PanelButtom::OnSkillButton(int32_t index) {
    auto* player = playerInfo::Instance();
    auto* board = EliminateManager::Instance();
    const int32_t left = index == 1   ? player->HammerNumber()
                         : index == 2 ? player->ColorNumber()
                                      : player->MoveNumber();
    // A button can still be interactable with no use left (a restart opens all three).
    if (left <= 0 || board->IsPlayEquipAni() || board->IsFill()) return;
    static const char* const kAdKeys[] = {"R1", "R2", "R3"};
    Ad::Tool::AdManager::Instance()->ShowAdReward(kAdKeys[index - 1]);
    AudioManager::Instance()->PlayEffectAudio("按钮点击");
    // A skill started while another one waits for its confirmation starts over: the tiles the
    // other one picked would leave the board waiting for a second tile that never fits.
    if (SoilItemData* picked = board->enteredSoil.get())
        if (auto* c = picked->SoilItemColorCommponent()) c->PlaySoilAnimation();
    board->ClearSoilInfo();
    board->SkillIndex(index);
    board->IsUsingSkills(true);
    UIMangger::Instance()->OnUserSkillButtonController();
    board->StopTenSoilTipGradualChange();
    UIMangger::Instance()->HidePanelMask();
}
