#include "game/board/game_controller.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/player/player_info.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_mangger.h"

void GameController::Start() {
    world().time().targetFrameRate = 60;
    isGameOver = true;
    AudioManager::Instance()->PlayBGAudio("BG");
    const auto* board = EliminateManager::Instance();
    keeper_.Open(world().files().WritableDir(), board->xCol, board->yRow);
}

void GameController::OnStartGame() {
    if (isGameOver) return;
    keeper_.Discard();
    UIMangger::Instance()->OnPlayGameCtntrollerPanel();
    playerInfo::Instance()->Init();
    EliminateManager::Instance()->Init();
}

void GameController::ResetData() {
    isGameOver = false;
    keeper_.Discard();
    auto* board = EliminateManager::Instance();
    UIMangger::Instance()->OnRmrematchGameControllerPanel();
    playerInfo::Instance()->ResetData();
    board->ClearAllSoil();
    board->Init();
    UIMangger::Instance()->UIDataReset();
    board->hitSoil.reset();
    board->pressedSoil.reset();
    board->enteredSoil.reset();
}

void GameController::OnEndGame() {
    auto* board = EliminateManager::Instance();
    auto* player = playerInfo::Instance();
    isGameOver = board->GameOverDetection() && !player->isExistSkill();
    if (isGameOver) {
        // The game leaves the disk before the game-over panel ranks its score: killed in
        // between, the next start must not offer a finished game to be played on and ranked
        // again.
        keeper_.Discard();
        AudioManager::Instance()->PlayTipAudio("失败");
        UIMangger::Instance()->OnGameOverControllerPanel();
        engine::Log::Write("游戏结束");
        board->CloseAllCollider();
        return;
    }
    if (player->isExistSkill() && board->GameOverDetection())
        UIMangger::Instance()->ShowPanelMask();
    else
        UIMangger::Instance()->HidePanelMask();
    keeper_.Keep();
}

void GameController::OnContinueGame() {
    if (isGameOver) return;
    if (!keeper_.Restore()) {
        OnStartGame();
        return;
    }
    // The mask of a board with no merge left, the hit boxes, or the end of a game that had none.
    OnEndGame();
}

void GameController::OnApplicationPause(bool paused) {
    if (!paused) return;
    keeper_.Keep();
    keeper_.Flush();  // the platform may end the application from the background
}

void GameController::OnApplicationQuit() {
    keeper_.Keep();
}
