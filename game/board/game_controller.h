// Starts, restarts and pauses a game, and decides after every move whether it is over.
#pragma once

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

    void Start() override;
    void OnStartGame();
    void ResetData();
    /// The end-of-move test: game over, the blocking mask, or play on.
    void OnEndGame();
};
