// A player for whole games, restarts included: taps the largest group; when no merge is left,
// uses a skill (a move that makes a group, a colour change that joins a neighbour, a hammer)
// through the same board calls as the skill bar and the tip panel; at game over, plays again.
#pragma once

#include <cstdint>
#include <functional>

#include "game/app/game_scene.h"

namespace autoplay {

struct GameSummary {
    int moves = 0;  // taps and skills
    int score = 0;
    int steps = 0;
    int whites = 0;        // white tiles made in the game
    int golds = 0;         // gold tiles on the board at the end (gold tiles never leave it)
    int tasksSettled = 0;  // task records settled during the game
    int skillsUsed = 0;
    bool finished = false;  // ended in game over (not at the move limit)
};

/// Whether a tile is still sliding to its cell (a swap slides without a refill).
bool AnyTileSliding();
/// One frame, then on as GameSession::Settle does and also until no tile slides (a tap then
/// finds every tile at its cell). False on timeout.
bool Settle(GameSession& session, double maxSeconds = 30.0);

// ---- the screens' calls into the board, in their order ----

/// The skill button's guard (1 hammer, 2 colour, 3 move): a use left, no upgrade, no refill.
bool SkillButtonAccepts(int32_t skill);
/// What an accepted skill button does: skill mode on with that skill, the tip text, the hint
/// stopped and the blocking panel hidden (so the tiles take touches again).
void EnterSkillMode(int32_t skill);
/// A finger on a cell's centre; the board takes it in the frame this runs.
void TouchCell(GameSession& session, int x, int y);
/// The tip panel's yes: the skill, one frame, then the hint and the end-of-move test.
bool ConfirmSkill(GameSession& session);
/// The tip panel's close: skill mode off, the selection forgotten, the end-of-move test.
void CancelSkill();

// ---- the policy ----

enum class Played { Nothing, Tap, Skill, SkillCancelled };
/// One move on the settled game in play, then settles: a tap on the largest group, or else the
/// most promising skill (cancelled when the board does not take its tiles). Nothing when no
/// merge and no skill is left.
Played PlayMove(GameSession& session);

/// Plays the game in progress (or starts one) until game over or maxMoves; the session must
/// be settled. firstStart: start with the start button rather than play again.
/// afterMove, when given, runs after each move (a pause at a player's pace, say).
GameSummary PlayGame(GameSession& session, bool firstStart, int maxMoves = 5000,
                     const std::function<void()>& afterMove = {});
/// Plays the game on the board (a continued one, say) on until game over or maxMoves, without
/// starting one; the session must be settled.
GameSummary PlayOn(GameSession& session, int maxMoves = 5000,
                   const std::function<void()>& afterMove = {});

/// Plays games one after another; onGame receives each summary (1-based game number).
void PlayGames(GameSession& session, int games,
               const std::function<void(int game, const GameSummary&)>& onGame,
               const std::function<void()>& afterMove = {});

}  // namespace autoplay
