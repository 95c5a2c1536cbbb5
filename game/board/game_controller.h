// Starts, restarts and pauses a game, and decides after every move whether it is over.
#pragma once

#include "game/board/game_in_progress.h"
#include "game/core/singleton.h"

class GameController : public SingletonMono<GameController> {
  public:
    static constexpr const char* kTypeName = "GameController";

    bool isGameOver = false;
    bool isStop = false;

    bool IsGameOver() const { return isGameOver; }
    void IsGameOver(bool v) { isGameOver = v; }
    bool IsStop() const { return isStop; }
    void IsStop(bool v) { isStop = v; }

    /// Also finds the game in progress that an earlier run kept.
    void Start() override;
    /// Starts a new game; the game in progress kept from an earlier run is discarded.
    void OnStartGame();
    void ResetData();
    /// The end-of-move test: game over, the blocking mask, or play on. A game over keeps the
    /// finished game until the ranking has it; any other outcome is a settled moment, which
    /// is kept.
    void OnEndGame();

    // ---- the game in progress, kept across runs ----
    /// Whether the start screen offers to continue the game of an earlier run.
    bool HasGameToContinue() const { return keeper_.HasGame(); }
    /// The start screen's continue: the game of an earlier run as it was at its last settled
    /// moment (a new game when there is none). Does nothing while IsGameOver is set, as
    /// OnStartGame.
    void OnContinueGame();
    /// Keeps the game in progress now if it is at a settled moment (the pause button).
    void KeepGameInProgress() { keeper_.Keep(); }
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    GameInProgress& GameKeeper() { return keeper_; }
    /// Whether this game was found over before: a hammer blow that ends a game is followed by
    /// its refill, whose end-of-move test ends the same game again, with its final score.
    bool EndedBefore() const { return endedBefore_; }

  private:
    // A finished game an earlier run kept and may not have ranked: ranked once, then removed.
    void RankOwedGame();
    // Whether the ranking's file holds what it took: the finished game may leave the disk.
    static bool RankingHasIt();

    GameInProgress keeper_;
    bool endedBefore_ = false;
};
