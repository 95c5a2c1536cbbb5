// A board file with one listed include and two that only other sections of the table name.
#include <game/ui/panel_tip.h>
#include "game/player/player_info.h"
#include "game/player/score_ranking.h"
