// The web back end: runs a world in a page, from the browser's animation frames, on a Canvas
// 2D. The main loop steps the world once per frame and pauses while nothing moves, as the
// window waits for input; input, a resize or the page coming back resumes it. Touch, mouse and
// keys arrive through Emscripten's html5 interface in canvas pixels; the page going to the
// background pauses the application, the drawing and the sound, and flushes the saves.
#pragma once

#include <functional>
#include <string>

#include "engine/ads/placeholder_texts.h"
#include "engine/backend/web/canvas_renderer.h"
#include "engine/math.h"
#include "engine/world.h"

namespace engine::web {

struct PageOptions {
    std::string canvas = "#canvas";  // the selector of the page's canvas
    std::string fontFamily;          // the font the page loaded for the game's texts
    ads::PlaceholderTexts adTexts;   // the words on the ad placeholders
    // A page cannot close itself: once the application has quit (its files flushed), the loop
    // runs the world this returns, the game started anew. Without it, or when it returns
    // nullptr, the loop stops on the last picture.
    std::function<World*()> afterQuit;
};

/// The main thread's time in the frames that drew, in milliseconds.
struct FrameTiming {
    double drawnTotalMs = 0, drawnMaxMs = 0;
    double firstFrameAtMs = -1;  // since the page's navigation began; -1 before it
};

class WebApp {
  public:
    /// Takes the page's canvas and input and starts the main loop; returns at once (the
    /// browser calls back). False, with the reason in the log, without a canvas. One per page.
    static bool Start(World& world, const PageOptions& options);
    /// The running back end, or nullptr.
    static WebApp* Running();

    /// Drawn in each frame on top of the world, under the ad placeholders.
    void SetOverlay(CanvasRenderer::Overlay overlay);
    /// Runs the loop again if it waits (input, a resize, a picture decoded).
    void Wake();
    /// From now on touches and keys no longer reach the game: each touch or key calls
    /// `instead` (another tab has the game's data folder).
    void RefuseInput(std::function<void()> instead);
    bool LoopRunning() const { return running_; }
    long long FramesDrawn() const { return framesDrawn_; }
    long long FramesStepped() const { return framesStepped_; }
    const FrameTiming& Timing() const { return timing_; }
    /// A screen point (pixels, origin bottom-left) in the page's CSS pixels, from the canvas's
    /// top-left corner.
    Vec2 ToCss(Vec2 screen) const;
    World& world() { return *world_; }

    // What the browser's callbacks hand on.
    void Frame();
    void Resized();
    void PageHidden(bool hidden);
    void Touch(float cssX, float cssY, bool down);
    void Pointer(float cssX, float cssY);
    void Key(const std::string& name);
    CanvasRenderer& renderer() { return renderer_; }

  private:
    WebApp(World& world, const PageOptions& options);
    bool Idle() const;

    void QuitApplication();

    World* world_;
    PageOptions options_;
    CanvasRenderer renderer_;
    class WebAudio* audio_ = nullptr;
    double lastTime_ = 0;
    double ratio_ = 1;
    bool running_ = false;
    bool wasIdle_ = true;
    bool hidden_ = false;
    bool dirty_ = true;
    std::function<void()> inputRefused_;
    long long framesDrawn_ = 0, framesStepped_ = 0;
    FrameTiming timing_;
};

}  // namespace engine::web
