// The kept game's reader on any file content. A refusal names its reason; a game that reads
// must write out to a text that reads again to the same game, and to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/board/kept_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KeptGame game;
    std::string reason;
    if (!kept::Parse(text, game, reason)) {
        if (reason.empty()) std::abort();
        return 0;
    }
    // What the keeper asks of a game it read: none of it may fail on a game that parsed.
    (void)kept::IsFinished(game);
    (void)kept::Identity(text);
    (void)kept::WithinLimits(game, kept::Limits{}, reason);
    const std::string written = kept::Serialize(game);
    KeptGame again;
    if (!kept::Parse(written, again, reason) || !(again == game)) std::abort();
    if (kept::Serialize(again) != written) std::abort();
    return 0;
}
