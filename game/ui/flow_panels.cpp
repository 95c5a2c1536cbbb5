#include "game/ui/flow_panels.h"

#include <cmath>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/ads/ad_manager.h"
#include "game/board/game_controller.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_mangger.h"

namespace {

using Ad::Tool::AdManager;
using engine::GameObject;
using engine::ads::AdPosition;

void ClickSound() {
    AudioManager::Instance()->PlayEffectAudio("按钮点击");
}

void OpenRank() {
    playerInfo::Instance()->IsOpenRank(true);
}

}  // namespace

// ---- PanelStart ----

void PanelStart::Start() {
    AdManager::Instance()->ShowAdBanner("B1", AdPosition::Bottom);
    if (auto* b = continueButton.get())
        b->gameObject().SetActive(GameController::Instance()->HasGameToContinue());
}

// The offer can come at any frame (the page learns of a new build while the game runs).
void PanelStart::Update() {
    ShowBestScore();
    auto* b = updateButton.get();
    if (!b) return;
    const bool offered = gameObject().world().appUpdate().Offered();
    if (offered == updateShown_) return;
    updateShown_ = offered;
    b->gameObject().SetActive(offered);
    if (offered) engine::Log::Write("a new version is ready: the start screen offers it");
}

// Read every frame: a game finished in an earlier run is ranked, and raises the best, only once
// the controller has started.
void PanelStart::ShowBestScore() {
    auto* t = bestScoreText.get();
    if (!t) return;
    const int32_t best = UIMangger::Instance()->BestScore();
    if (best == bestShown_) return;
    bestShown_ = best;
    t->text = best > 0 ? "最高分：" + std::to_string(best) : "";
    t->gameObject().SetActive(best > 0);
}

void PanelStart::OnDisable() {
    AdManager::Instance()->HideAdBanner();
}

void PanelStart::OnStartButtonClick() {
    GameObject* box = newGameBox.get();
    if (box && GameController::Instance()->HasGameToContinue()) {
        box->SetActive(true);
        return;
    }
    StartNewGame();
}

void PanelStart::OnNewGameYesButtonClick() {
    if (GameObject* box = newGameBox.get()) box->SetActive(false);
    StartNewGame();
}

void PanelStart::OnNewGameNoButtonClick() {
    if (GameObject* box = newGameBox.get()) box->SetActive(false);
}

void PanelStart::StartNewGame() {
    ClickSound();
    GameController::Instance()->IsGameOver(false);
    GameController::Instance()->OnStartGame();
}

void PanelStart::OnContinueButtonClick() {
    ClickSound();
    GameController::Instance()->IsGameOver(false);
    GameController::Instance()->OnContinueGame();
}

void PanelStart::OnRankingButtonClick() {
    OpenRank();
}

void PanelStart::OnTaskButtonClick() {
    UIMangger::Instance()->ShowPanelTask();
}

void PanelStart::OnOpenPanelEquipButtonClick() {
    UIMangger::Instance()->ShowPanelEquip();
}

void PanelStart::OnUpdateButtonClick() {
    engine::AppUpdate& update = gameObject().world().appUpdate();
    if (!update.Offered()) return;
    ClickSound();
    engine::Log::Write("taking the new version: the game in progress and the files are kept first");
    GameInProgress& keeper = GameController::Instance()->GameKeeper();
    keeper.Keep();
    keeper.Flush();
    gameObject().world().files().FlushWrites();
    update.TakeNow();
}

// ---- PanelMain ----

void PanelMain::Start() {
    Hide();
}

void PanelMain::Show() {
    UIPanel::Show();
    AdManager::Instance()->ShowAdBanner("B1", AdPosition::Top);
}

void PanelMain::Hide() {
    UIPanel::Hide();
    AdManager::Instance()->HideAdBanner();
}

// ---- ButtonMenu ----

void ButtonMenu::OnPushButtonClick() {
    GameController::Instance()->IsStop(true);
    ClickSound();
    engine::Log::Write("暂停按钮");
    world().time().timeScale = 0.f;
    UIMangger::Instance()->ShowPanelPush();
    GameController::Instance()->KeepGameInProgress();
}

// ---- PanelPush ----

void PanelPush::Start() {
    Hide();
}

void PanelPush::OnContinueButtonClick() {
    GameController::Instance()->IsStop(false);
    ClickSound();
    world().time().timeScale = 1.f;
    UIMangger::Instance()->HidePanelPush();
}

void PanelPush::OnRestartButtonClick() {
    GameController::Instance()->IsStop(false);
    ClickSound();
    world().time().timeScale = 1.f;
    GameController::Instance()->ResetData();
    UIMangger::Instance()->HidePanelPush();
}

void PanelPush::OnExitButtonClick() {
    ClickSound();
    world().Quit();
}

void PanelPush::OnRegulationButtonClick() {
    UIMangger::Instance()->ShowPanelGuidance();
}

void PanelPush::OnRankingButtonClick() {
    OpenRank();
}

void PanelPush::OnTaskButtonClick() {
    UIMangger::Instance()->ShowPanelTask();
}

void PanelPush::OnOpenEquipClick() {
    UIMangger::Instance()->ShowPanelEquip();
}

// ---- PanelMask ----

void PanelMask::Start() {
    Hide();
}

void PanelMask::Show() {
    UIPanel::Show();
    PlaceCard();
}

// The HUD moves with the screen's shape and size, so the card follows it while shown.
void PanelMask::Update() {
    PlaceCard();
}

void PanelMask::PlaceCard() {
    GameObject* c = card.get();
    const GameObject* row = hud.get();
    if (!c || !row) return;
    engine::Transform& tr = c->transform();
    const float scale = std::fabs(tr.LossyScale().y);
    if (scale <= 0.f) return;
    const float dy = (row->transform().Position().y - tr.Position().y) / scale;
    if (std::fabs(dy) < 1e-3f) return;
    const engine::Vec2 anchored = tr.AnchoredPosition();
    tr.AnchoredPosition({anchored.x, anchored.y + dy});
}

// ---- PanelGameOver ----

void PanelGameOver::Start() {
    Hide();
    EventManager::Instance()->eventSetGameOverMenuData.Subscribe(
        this, &PanelGameOver::SetGameOverMenuData);
}

void PanelGameOver::OnApplicationQuit() {
    EventManager::Instance()->eventSetGameOverMenuData.Unsubscribe(
        this, &PanelGameOver::SetGameOverMenuData);
}

void PanelGameOver::Show() {
    UIPanel::Show();
    AdManager::Instance()->ShowAdInterstitial("I1");
}

void PanelGameOver::SetGameOverMenuData(const std::string& tipStr, int32_t currentScore,
                                        int32_t bestScore) {
    SetTipText(tipStr);
    SetCurrentScoreText(currentScore);
    SetBestScoreText(bestScore);
    SetLevelScore();
}

void PanelGameOver::SetTipText(const std::string& str) {
    if (auto* t = tipText.get()) t->text = str;
}

void PanelGameOver::SetCurrentScoreText(int32_t score) {
    if (auto* t = currentScoreText.get()) t->text = std::to_string(score);
}

void PanelGameOver::SetBestScoreText(int32_t score) {
    if (auto* t = bestScoreText.get()) t->text = std::to_string(score);
}

void PanelGameOver::SetRankText(int32_t rank) {
    auto* t = rankText.get();
    if (!t) return;
    t->text = rank > 0 ? "本局排名第" + std::to_string(rank) : "";
    t->gameObject().SetActive(rank > 0);
}

void PanelGameOver::SetNewRecord(bool record) {
    auto* t = recordText.get();
    if (!t) return;
    t->text = record ? "新纪录！" : "";
    t->gameObject().SetActive(record);
}

void PanelGameOver::SetLevelScore() {
    const auto& pictures = world().resources().LoadSprites("WinLevel");
    const int32_t s = playerInfo::Instance()->ScoreNumber();
    const size_t index = s > 10000 ? 0 : s > 8000 ? 1 : 2;
    // A folder with fewer pictures than the scale needs keeps the picture shown before.
    if (index >= pictures.size()) return;
    if (auto* image = levelImg.get()) {
        image->sprite = pictures[index];
        image->enabled = true;
    }
}

void PanelGameOver::OnOneOnceButtonClick() {
    ClickSound();
    engine::Log::Write("再来一局");
    GameController::Instance()->ResetData();
}

void PanelGameOver::OnExitButtonClick() {
    ClickSound();
    engine::Log::Write("退出游戏");
    world().Quit();
}

void PanelGameOver::OnRankingButtonClick() {
    OpenRank();
}

void PanelGameOver::OnTaskButtonClick() {
    UIMangger::Instance()->ShowPanelTask();
}

void PanelGameOver::OnOpenEquipButtonClick() {
    UIMangger::Instance()->ShowPanelEquip();
}
