// Pictures of every screen (start, guidance pages, game, pause, tasks, collection, ranking,
// skill choosing and confirming, mask, game over), reached through the buttons as a player
// would and drawn off-screen: `fieldforge --screens DIR [--screen WxH]`.
#pragma once

#include <string>

#include "game/app/game_scene.h"

/// Writes one PNG per screen into dir and prints each path; non-zero, with a line on stderr,
/// when a control was missing or the folder cannot be made or written.
int RenderScreenTour(const std::string& dir, SessionOptions options);
