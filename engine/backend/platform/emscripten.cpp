// WebAssembly: the page (with the web back end) and the runner and the suites under node.
#include <emscripten/console.h>
#include <emscripten/emscripten.h>

#include <string>

#include "engine/backend/platform/posix.h"
#include "engine/platform.h"

// In a browser: 1 online, 2 online through a phone network, 0 offline; -1 where there is no
// browser (under node, whose file system is the machine's own). The body is JavaScript kept as
// C++ tokens, which clang-format would space apart ("===" as "== ="): it stays unformatted.
// clang-format off
EM_JS(int, ffw_browser_online, (), {
    if (typeof navigator == 'undefined' || typeof navigator.onLine != 'boolean') return -1;
    if (!navigator.onLine) return 0;
    var c = navigator.connection;
    return c && c.type == 'cellular' ? 2 : 1;
});
// clang-format on

namespace engine::platform {

void ConsoleLine(const std::string& line) {
    // One console call per line: Emscripten's stderr hands the page one character at a time.
    emscripten_console_warn(line.c_str());
}

Reachability SystemReachability() {
    switch (ffw_browser_online()) {
        case 0:
            return Reachability::NotReachable;
        case 1:
            return Reachability::ViaLocalAreaNetwork;
        case 2:
            return Reachability::ViaCarrierDataNetwork;
        default:
            return ReachabilityFromInterfaces();
    }
}

bool MayStartThreads() {
#ifdef __EMSCRIPTEN_PTHREADS__
    return true;
#else
    return false;  // every request at once, without asking for a thread
#endif
}

// One page owns its storage; nothing to lock, and nothing is written for it.
FolderLock::Outcome ClaimFolder(const std::string&, int&, std::string&) {
    return FolderLock::Outcome::Owned;
}

void ReleaseFolder(int) {}

}  // namespace engine::platform
