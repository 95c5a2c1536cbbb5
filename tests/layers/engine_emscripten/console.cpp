// The engine's core writing to a page's console.
#include <emscripten/console.h>

#include "engine/log.h"
