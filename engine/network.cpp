#include "engine/network.h"

#include "engine/platform.h"

namespace engine {

Reachability Network::Reach() const {
    return override_ ? *override_ : FromSystem();
}

Reachability Network::FromSystem() {
    return platform::SystemReachability();
}

}  // namespace engine
