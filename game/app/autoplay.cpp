/*
 * Plays one headless game with a greedy player and prints boards as text. PlayOneGame starts the
 * session and lets it settle, then loops: LargestGroup probes the board, the session taps the cell
 * found and settles again. The loop ends at game over, at the move limit or when no group is left,
 * and the result is then filled from the player and the board. Each probe needs a settled board,
 * since it measures the tiles as they stand.
 */
#include "game/app/autoplay.h"

#include <string>

#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/ui/ui_mangger.h"

namespace {

const char* Ansi(char letter) {
    switch (letter) {
        case 'b':
            return "\x1b[38;5;130m";
        case 'l':
            return "\x1b[38;5;113m";
        case 'd':
            return "\x1b[38;5;28m";
        case 'y':
            return "\x1b[38;5;220m";
        case 'W':
            return "\x1b[38;5;255m";
        case 'G':
            return "\x1b[38;5;214m";
        default:
            return "";
    }
}

void CountSpecial(AutoplayResult& r) {
    auto* board = EliminateManager::Instance();
    r.whites = board->WhiteSoilNumber();
    r.golds = 0;
    for (int x = 0; x < board->xCol; ++x)
        for (int y = 0; y < board->yRow; ++y)
            if (const SoilItemData* t = board->arrSoil.At(x, y); t && t->type == SoilType::GOLD)
                ++r.golds;
}

}  // namespace

// Asks the board for the group at each cell and keeps the biggest. Ties go to the cell met first
// (lowest x, then lowest y), because only a strictly larger group replaces it. On false, bx and by
// are left untouched.
bool LargestGroup(int& bx, int& by) {
    auto* board = EliminateManager::Instance();
    size_t best = 0;
    for (int x = 0; x < board->xCol; ++x) {
        for (int y = 0; y < board->yRow; ++y) {
            auto* group = board->MathSoil(board->arrSoil.At(x, y), x, y);
            if (group && group->size() > best) {
                best = group->size();
                bx = x;
                by = y;
            }
            // Emptied after the size has been read, so that nothing collected for one cell carries
            // over to the next.
            board->finishmachingEquips.clear();
        }
    }
    return best > 0;
}

AutoplayResult PlayOneGame(GameSession& session, const std::function<void(int, int, int)>& onMove,
                           int maxMoves) {
    AutoplayResult r;
    session.StartGame();
    session.Settle();
    UIMangger::Instance()->HidePanelGuidance();
    auto* controller = GameController::Instance();
    auto* player = playerInfo::Instance();
    while (!controller->IsGameOver() && r.moves < maxMoves) {
        int x = 0, y = 0;
        if (!LargestGroup(x, y)) {
            // No merge left: this player gives up the skills rather than use them.
            player->HammerNumber(0);
            player->ColorNumber(0);
            player->MoveNumber(0);
            controller->OnEndGame();
            break;
        }
        session.TapCell(x, y);
        session.Settle();
        ++r.moves;
        r.score = player->ScoreNumber();
        if (onMove) onMove(r.moves, x, y);
    }
    r.score = player->ScoreNumber();
    r.steps = player->StepNumber();
    CountSpecial(r);
    return r;
}

void PrintBoard(const GameSession& session, bool colour, std::FILE* out) {
    for (const auto& row : session.BoardRows()) {
        std::string line;
        size_t start = 0;
        while (start <= row.size()) {
            // Without a further space, find gives npos and min turns it into the row's length. For
            // "b3 l12" the cells end at 2 and 6; start then becomes 7, past the size, and the loop
            // stops.
            const size_t end = std::min(row.find(' ', start), row.size());
            const std::string cell = row.substr(start, end - start);
            char buf[16];
            // Padded before the colour codes are added, so that the escape bytes do not count
            // towards the width of four.
            std::snprintf(buf, sizeof buf, "%-4s", cell.c_str());
            line += colour ? std::string(Ansi(cell.empty() ? ' ' : cell[0])) + buf + "\x1b[0m"
                           : std::string(buf);
            start = end + 1;
        }
        std::fprintf(out, "  %s\n", line.c_str());
    }
}
