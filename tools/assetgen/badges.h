// Interface pictures: skill buttons, task icons, rank medals, game-over level badges and the
// tile glow.
#pragma once

#include <string>

#include "canvas.h"

namespace ag {

/// Skill index 1 hammer, 2 colour, 3 move; 96x96.
Canvas SkillPicture(int skill);
/// The icon of a task family ("task_white", "task_level", ...); 72x72. Other names get a
/// check mark on a colour of their own.
Canvas TaskPicture(const std::string& name);
/// Medal of rank 1 (gold), 2 (silver) or 3 (bronze); 64x64.
Canvas MedalPicture(int rank);
/// Game-over level badge: 1 the best (three stars) to 3 (one star); 256x256.
Canvas WinPicture(int place);
/// Soft white radial glow; 110x110.
Canvas GlowPicture();

}  // namespace ag
