// The engine's core measuring text with the window's library.
#include <SDL2/SDL_ttf.h>

#include "engine/text_layout.h"
