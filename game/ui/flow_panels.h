// The panels of the game's flow: start screen, in-game screen and its pause button, pause,
// stuck mask, game over, and the (unused) splash screen.
#pragma once

#include <string>

#include "engine/ui.h"
#include "game/ui/ui_panel.h"

/// The start screen. Requests the bottom banner before its first frame and hides the banner
/// when it goes; it is never shown again (restart and play again go straight into a game).
/// Its continue button shows only when an earlier run left a game in progress; its update
/// button only while the platform offers a new version (engine::AppUpdate). A new game
/// would throw the kept one away, so while there is one the start button asks first, with a
/// box like the pause panel's restart question: yes starts the new game, no closes the box.
class PanelStart : public UIPanel {
  public:
    engine::Link<engine::Button> continueButton;  // laid out
    engine::Link<engine::Button> updateButton;    // laid out
    engine::Link<engine::GameObject> newGameBox;  // laid out hidden; covers the panel's controls
    engine::Link<engine::Text> bestScoreText;     // laid out hidden: shown once a game scored

    void Start() override;
    void Update() override;
    void OnDisable() override;

    /// Starts a new game at once, or asks first while a game is kept.
    void OnStartButtonClick();
    /// The question's yes: a new game, the kept one given up.
    void OnNewGameYesButtonClick();
    /// The question's no: the box closes, the kept game stays.
    void OnNewGameNoButtonClick();
    void OnContinueButtonClick();
    void OnRankingButtonClick();
    void OnTaskButtonClick();
    void OnOpenPanelEquipButtonClick();
    /// Keeps the game in progress and the files, then takes the new version (which ends the run).
    void OnUpdateButtonClick();

  private:
    void StartNewGame();
    /// "最高分：N" once a finished game has scored; hidden before.
    void ShowBestScore();
    bool updateShown_ = false;
    int32_t bestShown_ = -1;
};

/// The in-game screen: HUD above the board, skill bar below it. The top banner is shown
/// while it is.
class PanelMain : public UIPanel {
  public:
    void Start() override;
    void Show() override;
    void Hide() override;
};

/// The pause button of the in-game screen.
class ButtonMenu : public engine::Behaviour {
  public:
    void OnPushButtonClick();
};

/// The pause panel.
class PanelPush : public UIPanel {
  public:
    void Start() override;

    void OnContinueButtonClick();
    void OnRestartButtonClick();
    void OnExitButtonClick();
    void OnRegulationButtonClick();
    void OnRankingButtonClick();
    void OnTaskButtonClick();
    void OnOpenEquipClick();
};

/// Over the board when no merge is left but skills are: the skill bar stays usable. Its
/// message sits over the HUD (wherever the HUD's placement put it on this screen), beside the
/// pause button, so it hides no tile while the player chooses the tiles for a skill.
class PanelMask : public UIPanel {
  public:
    engine::Link<engine::GameObject> card;  // laid out: the message
    engine::Link<engine::GameObject> hud;   // laid out: the row it covers

    void Start() override;
    void Show() override;
    void Update() override;

  private:
    void PlaceCard();
};

/// The game-over panel; showing it requests the interstitial.
class PanelGameOver : public UIPanel {
  public:
    // Laid out with the screen.
    engine::Link<engine::Text> tipText;
    engine::Link<engine::Text> currentScoreText;
    engine::Link<engine::Text> bestScoreText;
    engine::Link<engine::Image> levelImg;
    engine::Link<engine::Text> rankText;    // the game's place in the local ranking
    engine::Link<engine::Text> recordText;  // "新纪录！", shown for a new best score

    void Start() override;
    void OnApplicationQuit() override;
    void Show() override;

    void SetGameOverMenuData(const std::string& tipStr, int32_t currentScore, int32_t bestScore);
    void SetTipText(const std::string& str);
    void SetCurrentScoreText(int32_t score);
    void SetBestScoreText(int32_t score);
    /// "本局排名第N" for a game that entered the local ranking at rank N; nothing (the line
    /// hidden) for 0, a game that did not enter.
    void SetRankText(int32_t rank);
    /// "新纪录！" when the game beat the best score of every earlier game; hidden otherwise.
    void SetNewRecord(bool record);
    /// The level picture of "WinLevel" for the player's score: above 10000 the first, above
    /// 8000 the second, otherwise the third. A picture missing from the folder leaves the
    /// image as it is.
    void SetLevelScore();

    void OnOneOnceButtonClick();
    void OnExitButtonClick();
    void OnRankingButtonClick();
    void OnTaskButtonClick();
    void OnOpenEquipButtonClick();
    void OnShareFriendClick() {}
};

/// An inert panel: laid out hidden, with no behaviour of its own.
class PanelSplashscreen : public UIPanel {};
