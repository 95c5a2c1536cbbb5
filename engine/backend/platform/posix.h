// What the platforms with a POSIX system share (engine/backend/platform/posix.cpp).
#pragma once

#include "engine/network.h"

namespace engine::platform {

/// Reads Linux's network interfaces (/sys/class/net): one other than loopback that is up.
Reachability ReachabilityFromInterfaces();

}  // namespace engine::platform
