// Field Forge. Until the window exists, the game runs headless: one game played by a simple
// policy (the largest group first), with the board printed after each move.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/log.h"
#include "game/app/game_scene.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/ui/ui_mangger.h"

namespace {

const char* Ansi(char letter) {
    switch (letter) {
        case 'b': return "\x1b[38;5;130m";
        case 'l': return "\x1b[38;5;113m";
        case 'd': return "\x1b[38;5;28m";
        case 'y': return "\x1b[38;5;220m";
        case 'W': return "\x1b[38;5;255m";
        case 'G': return "\x1b[38;5;214m";
        default: return "";
    }
}

void PrintBoard(const GameSession& session, bool colour) {
    for (const auto& row : session.BoardRows()) {
        std::string line;
        size_t start = 0;
        while (start <= row.size()) {
            const size_t end = std::min(row.find(' ', start), row.size());
            const std::string cell = row.substr(start, end - start);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%-4s", cell.c_str());
            line += colour ? std::string(Ansi(cell.empty() ? ' ' : cell[0])) + buf + "\x1b[0m" : std::string(buf);
            start = end + 1;
        }
        std::printf("  %s\n", line.c_str());
    }
}

// The tile of the largest group, or none.
bool BestMove(int& bx, int& by) {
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
            board->finishmachingEquips.clear();
        }
    }
    return best > 0;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
    engine::Log::SetEcho(false);
    SessionOptions options;
    options.seed = seed;
    GameSession session(options);
    const bool colour = isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr;
    std::printf("Field Forge (headless): one game, seed %llu\n", static_cast<unsigned long long>(seed));
    session.StartGame();
    session.Settle();
    UIMangger::Instance()->HidePanelGuidance();  // the player reads the guidance and closes it
    auto* controller = GameController::Instance();
    auto* player = playerInfo::Instance();
    int moves = 0;
    while (!controller->IsGameOver() && moves < 1000) {
        int x = 0, y = 0;
        if (!BestMove(x, y)) {
            std::printf("no merge left; giving up the remaining skills\n");
            player->HammerNumber(0);
            player->ColorNumber(0);
            player->MoveNumber(0);
            controller->OnEndGame();
            break;
        }
        session.TapCell(x, y);
        session.Settle();
        ++moves;
        std::printf("move %d: tap (%d,%d), score %d, steps %d\n", moves, x, y, player->ScoreNumber(),
                    player->StepNumber());
        PrintBoard(session, colour);
    }
    std::printf("game over after %d moves: score %d, %lld frames, %.1f s of game time\n", moves,
                player->ScoreNumber(), session.world().time().frameCount, session.world().time().time);
    return 0;
}
