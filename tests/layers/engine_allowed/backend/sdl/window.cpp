// A back end: the window's library and the system's calls are its own.
#include <SDL.h>
#include <unistd.h>

#include "engine/platform.h"
