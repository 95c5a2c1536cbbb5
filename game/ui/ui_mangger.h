// The screen manager: the one place through which game logic opens and closes screens.
#pragma once

#include "engine/link.h"
#include "game/core/singleton.h"

class PanelStart;
class PanelMain;
class SoilMenu;
class PanelGameOver;
class PanelButtom;
class PanelTip;
class PanelPush;
class PanelMask;
class PanelGuidance;
class PanelRanking;
class PanelTask;
class PanelEquip;

class UIMangger : public SingletonMono<UIMangger> {
  public:
    static constexpr const char* kTypeName = "UIMangger";

    // Laid out with the screens; the manager never creates or destroys a panel.
    engine::Link<PanelStart> panelStart;
    engine::Link<PanelMain> panelMain;
    engine::Link<SoilMenu> soilMenu;
    engine::Link<PanelGameOver> panelGameOver;
    engine::Link<PanelButtom> panelButton;
    engine::Link<PanelTip> panelTip;
    engine::Link<PanelPush> panelPush;
    engine::Link<PanelMask> panelMask;
    engine::Link<PanelGuidance> panelGuidance;
    engine::Link<PanelRanking> panelRanking;
    engine::Link<PanelTask> panelTask;
    engine::Link<PanelEquip> panelEquip;

    void InIt();
    void OnPlayGameCtntrollerPanel();
    void OnGameOverControllerPanel();
    void OnRmrematchGameControllerPanel();
    void UIDataReset();
    void ShowPanelPush();
    void HidePanelPush();
    void ShowPanelMask();
    void HidePanelMask();
    void ShowPanelGuidance();
    void HidePanelGuidance();
    void OnUserSkillButtonController();
    void ShowTipTextPanel();
    void ShowTipButtonPanel();
};
