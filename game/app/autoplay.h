// A simple player for headless games: taps the largest group each move.
#pragma once

#include <cstdio>
#include <functional>

#include "game/app/game_scene.h"

struct AutoplayResult {
    int moves = 0;
    int score = 0;
    int steps = 0;
    int whites = 0;
    int golds = 0;
};

/// The tile of the largest group on the board, if any merge is left.
bool LargestGroup(int& x, int& y);

/// Plays one game from the start button to game over; onMove runs after each settled move.
/// The guidance shown on a device's first game is closed as a player would close it.
AutoplayResult PlayOneGame(GameSession& session,
                           const std::function<void(int move, int x, int y)>& onMove = {},
                           int maxMoves = 2000);

/// Prints the board in the cell notation, coloured for a terminal when asked.
void PrintBoard(const GameSession& session, bool colour, std::FILE* out);
