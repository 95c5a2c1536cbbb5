#include "engine/backend/web/web_app.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ads/ad_placeholders.h"
#include "engine/ads/ad_sdk.h"
#include "engine/backend/web/web_audio.h"
#include "engine/backend/web/web_storage.h"
#include "engine/backend/web/web_update.h"
#include "engine/files.h"
#include "engine/log.h"

extern "C" {
// web_library.js
int ffw_canvas_init(const char* selector, const char* fontFamily);
void ffw_canvas_size(int width, int height);
void ffw_page_listen();
}

namespace engine::web {

namespace {

WebApp* g_app = nullptr;

// A rewarded ad on screen counts down by frames: keep stepping while it does.
bool AdCountingDown() {
    for (const auto& ad : ads::AdSdk::Shared().VisibleAds())
        if (ad.countdownFrames > 0) return true;
    return false;
}

// The key names the window gives (SDL's), from the browser's KeyboardEvent.key.
std::string KeyName(const EmscriptenKeyboardEvent& e) {
    const std::string key = e.key;
    if (key == "ArrowUp") return "Up";
    if (key == "ArrowDown") return "Down";
    if (key == "ArrowLeft") return "Left";
    if (key == "ArrowRight") return "Right";
    if (key == "Enter") return "Return";
    if (key == " " || key == "Spacebar") return "Space";
    if (key == "Esc") return "Escape";
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        return std::string(1, static_cast<char>(key[0] - 'a' + 'A'));
    return key;
}

void OnFrame(void*) {
    if (g_app) g_app->Frame();
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!g_app) return EM_FALSE;
    // One finger plays: the first that changed.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            g_app->Pointer(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
        else
            g_app->Touch(static_cast<float>(t.targetX), static_cast<float>(t.targetY),
                         type == EMSCRIPTEN_EVENT_TOUCHSTART);
        break;
    }
    return EM_TRUE;  // no mouse events made up from it, no scrolling or zooming
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!g_app) return EM_FALSE;
    const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        g_app->Pointer(x, y);
        return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    g_app->Touch(x, y, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
    return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (!g_app || e->repeat || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
    const std::string name = KeyName(*e);
    g_app->Key(name);
    // Arrows and space would scroll the page.
    return name == "Up" || name == "Down" || name == "Left" || name == "Right" || name == "Space";
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    if (g_app) g_app->Resized();
    return EM_FALSE;
}

}  // namespace

WebApp::WebApp(World& world, const PageOptions& options) : world_(&world), options_(options) {}

WebApp* WebApp::Running() {
    return g_app;
}

bool WebApp::Start(World& world, const PageOptions& options) {
    if (g_app) return false;
    if (!ffw_canvas_init(options.canvas.c_str(), options.fontFamily.c_str())) {
        Log::Error("no canvas " + options.canvas + " in the page: nothing to draw on");
        return false;
    }
    g_app = new WebApp(world, options);  // lives as long as the page
    g_app->audio_ = new WebAudio();
    g_app->SetOverlay({});
    const char* canvas = options.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
    ffw_page_listen();
    g_app->running_ = true;  // the loop below starts: nothing to resume
    g_app->Resized();
    OfferNewVersionIfReady(world);
    g_app->lastTime_ = emscripten_get_now();
    emscripten_set_main_loop_arg(OnFrame, nullptr, 0, EM_FALSE);
    return true;
}

void WebApp::SetOverlay(CanvasRenderer::Overlay overlay) {
    renderer_.SetOverlay(
        [overlay = std::move(overlay), texts = options_.adTexts](DrawList& calls, World& world) {
            if (overlay) overlay(calls, world);
            ads::DrawAdPlaceholders(calls, world, texts);
        });
}

void WebApp::Wake() {
    dirty_ = true;
    if (running_ || hidden_) return;
    running_ = true;
    emscripten_resume_main_loop();
}

bool WebApp::Idle() const {
    return !dirty_ && !world_->AnythingMoving() && !world_->input().HasEvents() &&
           !ads::AdSdk::Shared().HasPendingWork() && !AdCountingDown() &&
           !renderer_.PicturesPending();
}

void WebApp::Frame() {
    const double now = emscripten_get_now();
    double dt = (now - lastTime_) / 1000.0;
    lastTime_ = now;
    const int target = world_->time().targetFrameRate > 0 ? world_->time().targetFrameRate : 60;
    // After a pause, or a stall, the next frame counts as one ordinary frame, as in the window.
    if (wasIdle_ || dt > 0.1 || dt <= 0) dt = 1.0 / target;
    wasIdle_ = false;
    dirty_ = false;
    world_->Step(static_cast<float>(dt));
    ++framesStepped_;
    audio_->Sync(*world_);
    if (renderer_.Draw(*world_, world_->ScreenWidth(), world_->ScreenHeight())) {
        ++framesDrawn_;
        const double end = emscripten_get_now();
        timing_.drawnTotalMs += end - now;
        timing_.drawnMaxMs = std::max(timing_.drawnMaxMs, end - now);
        if (timing_.firstFrameAtMs < 0) timing_.firstFrameAtMs = end;
    }
    if (world_->QuitRequested()) return QuitApplication();
    if (Idle() || hidden_) {
        emscripten_pause_main_loop();
        running_ = false;
        wasIdle_ = true;
    }
}

void WebApp::QuitApplication() {
    world_->Quit();  // flushes the world's writes
    FlushLastingFolder();
    audio_->StopAll();  // the next world's sources are new ones, whatever their addresses
    if (World* next = options_.afterQuit ? options_.afterQuit() : nullptr) {
        world_ = next;
        wasIdle_ = true;
        OfferNewVersionAgain(*world_);
        Resized();
        return;
    }
    // The game stays on its last picture, its files kept.
    emscripten_cancel_main_loop();
    running_ = false;
    g_app = nullptr;
}

void WebApp::Resized() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
    ratio_ = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio_)));
    ffw_canvas_size(w, h);
    if (w != world_->ScreenWidth() || h != world_->ScreenHeight()) world_->SetScreenSize(w, h);
    renderer_.Invalidate();  // a canvas given a size loses its pixels
    Wake();
}

void WebApp::PageHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // The browser may end a hidden page without a word: the game keeps what it has now.
    world_->SetApplicationPaused(hidden);
    audio_->SetPaused(hidden);
    if (hidden) {
        world_->files().FlushWrites();
        FlushLastingFolder();
        return;
    }
    renderer_.Invalidate();
    Wake();
}

Vec2 WebApp::ToCss(Vec2 screen) const {
    const float r = static_cast<float>(ratio_);
    return {screen.x / r, (static_cast<float>(world_->ScreenHeight()) - screen.y) / r};
}

void WebApp::RefuseInput(std::function<void()> instead) {
    inputRefused_ = std::move(instead);
    Wake();
}

void WebApp::Touch(float cssX, float cssY, bool down) {
    const float r = static_cast<float>(ratio_);
    const int px = static_cast<int>(cssX * r), py = static_cast<int>(cssY * r);
    Wake();
    if (inputRefused_) {
        if (down) inputRefused_();
        return;
    }
    if (ads::AdPlaceholderTouch(*world_, px, py, down)) return;
    // Screen points have their origin at the bottom-left corner.
    const Vec2 p{cssX * r, static_cast<float>(world_->ScreenHeight()) - cssY * r};
    if (down)
        world_->input().BeginTouch(p);
    else
        world_->input().EndTouch(p);
}

void WebApp::Pointer(float cssX, float cssY) {
    const float r = static_cast<float>(ratio_);
    Wake();  // as any event wakes the window
    world_->input().MovePointer({cssX * r, static_cast<float>(world_->ScreenHeight()) - cssY * r});
}

void WebApp::Key(const std::string& name) {
    Wake();
    if (inputRefused_) return inputRefused_();
    if (ads::AdPlaceholderKey(name)) return;
    world_->input().PressKey(name);
}

}  // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void ffw_picture_loaded(int id, int ok) {
    if (auto* app = engine::web::WebApp::Running()) {
        app->renderer().PictureLoaded(id, ok != 0);
        app->Wake();
    }
}

/// A line of the page's own (web/index.html: the data's rest arriving or waited for).
EMSCRIPTEN_KEEPALIVE void ffw_page_log(const char* line, int error) {
    if (error)
        engine::Log::Error(line);
    else
        engine::Log::Write(line);
}

EMSCRIPTEN_KEEPALIVE void ffw_page_hidden(int hidden) {
    if (auto* app = engine::web::WebApp::Running()) app->PageHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void ffw_page_resized() {
    if (auto* app = engine::web::WebApp::Running()) app->Resized();
}
}
