// The engine's core: the language's headers, its own, and a branch on the language's features.
#include <filesystem>
#include <thread>

#include "clock.h"
#include "engine/log.h"

#if __has_include(<coroutine>)
#include <coroutine>
#endif
