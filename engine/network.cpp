#include "engine/network.h"

#include <filesystem>
#include <fstream>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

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
#endif

namespace engine {

Reachability Network::Reach() const {
    return override_ ? *override_ : FromSystem();
}

Reachability Network::FromSystem() {
#ifdef __EMSCRIPTEN__
    switch (ffw_browser_online()) {
        case 0:
            return Reachability::NotReachable;
        case 1:
            return Reachability::ViaLocalAreaNetwork;
        case 2:
            return Reachability::ViaCarrierDataNetwork;
        default:
            break;
    }
#endif
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/sys/class/net", ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "lo") continue;
        std::ifstream state(entry.path() / "operstate");
        std::string s;
        state >> s;
        if (s == "up" || s == "unknown") {
            const bool cellular = name.rfind("wwan", 0) == 0 || name.rfind("rmnet", 0) == 0;
            return cellular ? Reachability::ViaCarrierDataNetwork
                            : Reachability::ViaLocalAreaNetwork;
        }
    }
    return Reachability::NotReachable;
}

}  // namespace engine
