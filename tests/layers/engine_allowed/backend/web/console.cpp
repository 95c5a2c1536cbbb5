// A back end: the page's console and a branch on Emscripten's threads.
#include <emscripten/console.h>

#ifdef __EMSCRIPTEN_PTHREADS__
#include <pthread.h>
#endif
