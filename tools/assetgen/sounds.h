// The game's sounds, synthesised: background music, the button click, the merge and level-step
// effects and the game-over tune.
#pragma once

#include <vector>

namespace ag {

/// A gentle pentatonic tune of eight bars that loops without a seam: it starts and ends in
/// silence on a zero sample.
std::vector<float> BackgroundMusic();
/// A short soft pop, about 80 ms.
std::vector<float> ButtonClick();
/// Two quick rising notes over a soft thump, about 0.18 s: a group merging into one tile. It
/// ends before the upgrade's first level step, which plays on the same channel.
std::vector<float> MergeSound();
/// A bright short chime, about 0.12 s: one level step of an upgrade (steps come 0.15 to 0.2 s
/// apart).
std::vector<float> LevelStepSound();
/// A short descending phrase, about 1.2 s.
std::vector<float> GameOverTune();

}  // namespace ag
