// A folder of the include check's test: it uses the engine, a file beside it and the app above.
#pragma once

#include "engine/log.h"
#include "game/app/runner.h"
#include "game/board/soil_item.h"
#include "neighbour.h"
