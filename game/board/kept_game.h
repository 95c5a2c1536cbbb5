// The file of the game in progress ("GameInProgress.json"), as text and values: what a settled
// moment of a game holds, how it is written and how it is read back and checked. Nothing here
// touches the board, the world or the saves; the keeper (game_in_progress.h) takes the moment
// from the board, writes and removes the file and puts a game back.
//
// The file: {"version": 1, "columns": C, "rows": R, "score", "steps", "skills": [hammer,
// colour, move], "equipMaxLevel" (the level cap in force, a level index), "whiteSoilNumber"
// (white tiles made this game, what the white-tile achievements count), "board": R rows from
// the top, each C cells {"color", "equipColor", "type" (the enum values), "ground", "equip"
// (the names of the pictures shown, "" for none)}}.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/vocabulary.h"

/// One cell of a kept board: a playable tile and the pictures it showed.
struct KeptCell {
    int32_t color = 0;       // ColorType
    int32_t equipColor = 0;  // EquipType: the level index
    int32_t type = 1;        // SoilType: NORMAL, WRITE or GOLD, as the colour says
    std::string ground;      // the ground picture shown; "" for none
    std::string equip;       // the equipment picture shown; "" for none
    bool operator==(const KeptCell&) const = default;
};

/// A settled moment of a game: the board and every per-game count.
struct KeptGame {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<KeptCell> cells;  // cell (x, y) at x * rows + y, the board's own order
    int32_t score = 0;
    int32_t steps = 0;
    int32_t hammer = 0;
    int32_t colour = 0;
    int32_t move = 0;
    int32_t equipMaxLevel = 0;
    int32_t whiteSoilNumber = 0;

    const KeptCell& At(int32_t x, int32_t y) const {
        return cells[static_cast<size_t>(x) * static_cast<size_t>(rows) + static_cast<size_t>(y)];
    }
    bool operator==(const KeptGame&) const = default;
};

namespace kept {

inline constexpr const char* kFileName = "GameInProgress.json";
inline constexpr int32_t kVersion = 1;
/// Far more than the largest board needs; a bigger file is no game of ours.
inline constexpr std::uintmax_t kMaxBytes = 64 * 1024;

/// The kind a tile of that colour has: white tiles are WRITE, gold ones GOLD, the rest NORMAL.
constexpr SoilType KindOf(ColorType c) {
    return c == ColorType::White  ? SoilType::WRITE
           : c == ColorType::Gold ? SoilType::GOLD
                                  : SoilType::NORMAL;
}

std::string Serialize(const KeptGame& game);
/// Reads a text written by Serialize: false, with the reason, for anything else (another
/// version, a missing or mistyped member, a value out of its range, a tile whose kind does not
/// go with its colour or whose level does not go with its kind and the level cap, more white
/// and gold tiles than were made white, a board whose size does not match its rows and
/// columns).
bool Parse(std::string_view text, KeptGame& out, std::string& reason);

/// What the saves allow a kept game: a game starts with the stored skill uses and level cap, and
/// a reward raises only the stored ones, for the next game.
struct Limits {
    int32_t equipMaxLevel = 0;  // the highest level cap the stored progress unlocks
    int32_t hammer = 0;         // the skill uses a game starts with
    int32_t colour = 0;
    int32_t move = 0;
};
/// False, with the reason, for a game that holds more than the limits: a level cap above the
/// one unlocked, or more uses of a skill than a game starts with.
bool WithinLimits(const KeptGame& game, const Limits& limits, std::string& reason);

/// Whether the game is over: no skill use left and no two neighbours of one colour (gold
/// joins nothing), as the end-of-move test decides.
bool IsFinished(const KeptGame& game);
/// A short identity of a kept text (16 hexadecimal digits), for the ranking to name the
/// finished game it took.
std::string Identity(std::string_view text);

}  // namespace kept
