// A new build of the page, which its service worker holds ready and checked (web/sw.js.in):
// the page tells the back end, which offers it to the application (World::appUpdate). Taking
// it writes the data folder to the browser's storage, waits until that is done, and then has
// the page hand over to the new worker and reload.
#pragma once

namespace engine {
class World;
}

namespace engine::web {

/// Offers a new build the page told of before the world ran (WebApp::Start calls it).
void OfferNewVersionIfReady(World& world);
/// The same for a world that replaces the one told before (the game started anew).
void OfferNewVersionAgain(World& world);

}  // namespace engine::web
