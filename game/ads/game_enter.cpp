/*
 * Hands the ad set-up a callback that opens the scene, capturing the world, not this behaviour.
 */
#include "game/ads/game_enter.h"

#include "engine/world.h"
#include "game/ads/ad_manager.h"

void GameEnter::Awake() {
    engine::World* w = &world();
    Ad::Tool::AdManager::Instance()->DataInit(Ad::Tool::AdIDFileName::AndroidAdID, 0, false,
                                              [w] { w->LoadScene("Game"); });
}
