// Honest placeholders for the ad network stand-in in the window: a banner strip marked as an
// ad at its edge, a full-screen ad with a close control, a rewarded ad with its countdown.
// While a full-screen ad is up it takes every touch, as the real one would.
#pragma once

#include <SDL.h>

#include "engine/ads/placeholder_texts.h"
#include "engine/backend/sdl/frame_renderer.h"

namespace engine::sdl {

/// Draws the stand-in's visible ads over the frame (an overlay of the frame renderer), with the
/// application's words on them.
void DrawAdPlaceholders(FrameRenderer& frames, World& world, const ads::PlaceholderTexts& texts);
/// Handles a touch (SDL window pixels, top-left origin) for the ads on screen; true when an ad
/// took it, so the game must not see it.
bool AdPlaceholderTouch(World& world, int x, int y, bool down);

}  // namespace engine::sdl
