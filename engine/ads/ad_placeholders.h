// Honest placeholders for the ad network stand-in, for every back end that draws: a banner strip
// marked as an ad at its edge, a full-screen ad with a close control, a rewarded ad with its
// countdown. While a full-screen ad is up it takes every touch, as the real one would.
// Coordinates are the back end's pixels, origin top-left, y down (as the draw list's).
#pragma once

#include <string>

#include "engine/ads/placeholder_texts.h"
#include "engine/draw_list.h"
#include "engine/world.h"

namespace engine::ads {

/// Adds the stand-in's visible ads to the frame's calls (after the canvases), with the
/// application's words on them.
void DrawAdPlaceholders(DrawList& calls, World& world, const PlaceholderTexts& texts);
/// Handles a touch (top-left pixels) for the ads on screen; true when an ad took it, so the
/// game must not see it.
bool AdPlaceholderTouch(World& world, int x, int y, bool down);
/// Handles a key that went down (named as Input names keys) for the ads on screen; true when an
/// ad took it, so the game must not see it. A full-screen ad takes every key and closes on
/// Escape, as a phone's back key closes it.
bool AdPlaceholderKey(const std::string& key);

}  // namespace engine::ads
