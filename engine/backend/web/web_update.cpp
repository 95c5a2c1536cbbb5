#include "engine/backend/web/web_update.h"

#include <emscripten/emscripten.h>

#include "engine/backend/web/web_app.h"
#include "engine/backend/web/web_storage.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/world.h"

extern "C" {
// web_library.js, web_update.js
int ffw_storage_busy();
void ffw_new_version_take();
}

namespace engine::web {

namespace {

bool g_ready = false;    // the page has a new build waiting
bool g_offered = false;  // and the world has been told

void ReloadWhenStored(void*) {
    if (ffw_storage_busy()) {
        emscripten_async_call(ReloadWhenStored, nullptr, 20);
        return;
    }
    Log::Write(
        "new version: the data folder is in the browser's storage; the page reloads into it");
    ffw_new_version_take();
}

void Take(World& world) {
    world.files().FlushWrites();
    FlushLastingFolder();
    // The flush asked for just now may start on a later turn of the browser's loop.
    emscripten_async_call(ReloadWhenStored, nullptr, 0);
}

}  // namespace

void OfferNewVersionIfReady(World& world) {
    if (!g_ready || g_offered) return;
    g_offered = true;
    // A folder the browser does not keep lives in this page only: a reload would lose it, so
    // the new build waits for the page to close instead.
    if (!FolderLasting()) {
        Log::Write(
            "new version: not offered, since this visit's progress is not kept and a "
            "reload would lose it; it starts once the page is closed");
        return;
    }
    Log::Write("new version: the page has a new build ready");
    world.appUpdate().Offer([&world] { Take(world); });
}

void OfferNewVersionAgain(World& world) {
    g_offered = false;
    OfferNewVersionIfReady(world);
}

}  // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void ffw_new_version_ready() {
    engine::web::g_ready = true;
    if (auto* app = engine::web::WebApp::Running()) {
        engine::web::OfferNewVersionIfReady(app->world());
        app->Wake();
    }
}
}
