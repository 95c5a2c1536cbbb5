#include "game/board/game_controller.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/player/player_info.h"
#include "game/player/score_ranking.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_mangger.h"

void GameController::Start() {
    world().time().targetFrameRate = 60;
    isGameOver = true;
    AudioManager::Instance()->PlayBGAudio("BG");
    const auto* board = EliminateManager::Instance();
    keeper_.Open(world().files().WritableDir(), board->xCol, board->yRow);
    RankOwedGame();
}

void GameController::RankOwedGame() {
    const std::optional<KeptGame>& owed = keeper_.Owed();
    if (!owed) return;
    auto* ranking = ScoreRanking::Instance();
    if (ranking->Unavailable()) return;  // kept for a run that can rank it
    const std::string identity = keeper_.FinishedIdentity();
    if (!ranking->Took(identity)) {
        const int32_t score = owed->score;
        UIMangger::Instance()->RaiseBestScore(score);
        const int32_t rank = ranking->AddFinishedGame(score, identity);
        engine::Log::Write("a game finished in an earlier run (score " + std::to_string(score) +
                           ") is ranked now" +
                           (rank > 0 ? ", at place " + std::to_string(rank) : std::string()));
    }
    if (RankingHasIt()) keeper_.Discard();
}

// Until the ranking is on the disk the finished game stays kept; the next start tells by its
// identity whether the ranking took it.
bool GameController::RankingHasIt() {
    ScoreRanking* ranking = ScoreRanking::Instance();
    return !ranking->HasUnsaved() && !ranking->Unavailable();
}

void GameController::OnStartGame() {
    if (isGameOver) return;
    endedBefore_ = false;
    keeper_.Discard();
    UIMangger::Instance()->OnPlayGameCtntrollerPanel();
    playerInfo::Instance()->Init();
    EliminateManager::Instance()->Init();
}

void GameController::ResetData() {
    isGameOver = false;
    endedBefore_ = false;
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
        // The finished game is on the disk before the game-over panel raises the best score
        // and ranks it, and leaves it once the ranking is there: killed in between, the next
        // start ranks it (or sees that the ranking took it) and never offers it to play on.
        keeper_.KeepFinished();
        AudioManager::Instance()->PlayTipAudio("失败");
        UIMangger::Instance()->OnGameOverControllerPanel();
        endedBefore_ = true;
        if (RankingHasIt()) keeper_.Discard();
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
    endedBefore_ = false;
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
