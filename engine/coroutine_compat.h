// The coroutine support types, under engine::coro: from <coroutine> where the standard library
// has it, from <experimental/coroutine> where it has only that (the libc++ of Emscripten 3.1.6,
// whose compiler takes C++20 coroutines but whose library predates the standard header).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace engine {
namespace coro = std::experimental;
}
#endif
