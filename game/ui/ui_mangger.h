// The screen manager: the one place through which game logic opens and closes screens. It
// holds a link to each of the twelve panels (laid out with the screens; it never creates or
// destroys one) and offers one operation per screen change. Every operation tolerates a panel
// that is not linked.
#pragma once

#include <string>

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
class PanelNotice;

class UIMangger : public SingletonMono<UIMangger> {
  public:
    static constexpr const char* kTypeName = "UIMangger";

    // Laid out with the screens.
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
    engine::Link<PanelNotice> panelNotice;

    /// Registers what the screens show of the game state they are told about (a kept game put
    /// back; a skill's uses running out or added), so that the keeper and the player state call
    /// no screen.
    void Start() override;

    /// Announces the three skill counters to the skill bar.
    void InIt();
    /// A game starts: the in-game screen replaces the start screen.
    void OnPlayGameCtntrollerPanel();
    /// The game-over panel, and the best score stored under "HeightScore_3".
    void OnGameOverControllerPanel();
    /// A finished game's score raises the best score (under "HeightScore_3") when it is at
    /// least as high; answers the best before it.
    int32_t RaiseBestScore(int32_t score);
    /// The best score stored (0 before any finished game).
    int32_t BestScore();
    /// A restart: every skill button takes presses again.
    void OnRmrematchGameControllerPanel();
    /// A kept game is back on the board: the in-game screen replaces the start screen, and a
    /// skill button takes presses only while the game has uses of it left.
    void ShowRestoredGame();
    /// A restart: the game-over, skill tip and task panels close.
    void UIDataReset();

    // Overlays; pause, mask and guidance also switch every tile hit box off while shown.
    void ShowPanelPush();
    void HidePanelPush();
    void ShowPanelMask();
    void HidePanelMask();
    void ShowPanelGuidance();
    void HidePanelGuidance();
    void ShowPanelTask();
    void CreteTaskItem();
    void HidePanelTask();
    void ShowPanelEquip();
    void HidePanelEquip();
    void ShowPanelRanking();
    void CreateRankItem();
    void HidePanelRanking();

    /// A line over every screen for a few seconds (a save that failed).
    void ShowNotice(const std::string& text);

    // The skill tip panel.
    void OnUserSkillButtonController();
    void ShowTipTextPanel();
    void ShowTipButtonPanel();
    void OnCloseSkillButtonController();

  private:
    // The best score before the game that just ended: a game ended again (the refill after its
    // last hammer blow) has raised the best once already.
    int32_t bestBeforeGame_ = 0;
};
