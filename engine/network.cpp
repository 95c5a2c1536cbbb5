#include "engine/network.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {

Reachability Network::Reach() const {
    return override_ ? *override_ : FromSystem();
}

Reachability Network::FromSystem() {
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
