// The engine's core asking which platform it is built for.
#include "engine/network.h"

int Probe() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    return 0;
#endif
}
