// The game's sounds, synthesised: background music, the button click and the game-over tune.
#pragma once

#include <vector>

namespace ag {

/// A gentle pentatonic tune of eight bars that loops without a seam: it starts and ends in
/// silence on a zero sample.
std::vector<float> BackgroundMusic();
/// A short soft pop, about 80 ms.
std::vector<float> ButtonClick();
/// A short descending phrase, about 1.2 s.
std::vector<float> GameOverTune();

}  // namespace ag
