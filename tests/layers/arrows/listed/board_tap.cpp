// A board file whose includes of the screens and the player state are listed in the table.
#include <game/ui/ui_mangger.h>
#include "game/board/soil_item.h"
#include "game/core/vocabulary.h"
#include "game/player/player_info.h"
