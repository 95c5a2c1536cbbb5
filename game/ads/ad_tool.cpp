/*
 * Answers whether the current world has a network connection, asking its network afresh on each
 * call and accepting two kinds of reach.
 */
#include "game/ads/ad_tool.h"

#include "engine/network.h"
#include "engine/world.h"

namespace Ad::Tool {

bool AdTool::IsNetwork() const {
    engine::World* world = engine::World::Current();
    if (!world) return false;
    const engine::Reachability reach = world->network().Reach();
    return reach == engine::Reachability::ViaCarrierDataNetwork ||
           reach == engine::Reachability::ViaLocalAreaNetwork;
}

}  // namespace Ad::Tool
