// The window back end: an SDL window that runs a world, turns mouse and touch into touches,
// draws every frame that something moves and sleeps until input while nothing does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/placeholder_texts.h"
#include "engine/backend/sdl/frame_renderer.h"
#include "engine/world.h"

namespace engine::sdl {

enum class RendererChoice { Auto, Software, Gpu };

struct WindowOptions {
    int width = 540;  // a 1080x1920 phone at half size
    int height = 960;
    std::string title;  // the application's name; without one the window has no title
    RendererChoice renderer = RendererChoice::Auto;  // FF_RENDERER=software|gpu overrides
    ads::PlaceholderTexts adTexts;                   // the words on the ad placeholders
};

/// Whether a display can be opened (a window is possible at all).
bool DisplayAvailable();

class SdlApp {
  public:
    SdlApp();
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    /// Opens the window; false (with the reason in the log) when it cannot.
    bool Open(const WindowOptions& options);
    /// Runs the world until the window is closed or the application quits. The world's screen
    /// size follows the window's size in pixels.
    int Run(World& world);
    /// Drawn in each frame on top of the world, under the ad placeholders.
    void SetOverlay(FrameRenderer::Overlay overlay);
    /// The texts and pictures of the world's first frame in the window made without a display
    /// (on any thread, while Open runs on another), for UsePreparedFrames: the first frame then
    /// only copies pixels.
    static std::unique_ptr<FrameRenderer> PrepareFirstFrame(World& world,
                                                            const WindowOptions& options);
    /// Draws with a FrameRenderer made by PrepareFirstFrame (after Open, before Run).
    void UsePreparedFrames(std::unique_ptr<FrameRenderer> prepared);
    bool UsingSoftwareRenderer() const { return software_; }

  private:
    void HandleEvent(const SDL_Event& e, World& world);
    void SyncScreenSize(World& world);
    void LogCaches() const;
    // Reads every picture file of the game while the window waits, once per listing of the
    // resources: play then never opens a file. Each is decoded when first drawn, so that only
    // the pictures the screens show take their pixels' memory.
    void ReadEveryPicture(World& world);
    // Returns the allocator's free pages to the system, at most once a second.
    void GiveBackFreedMemory();
    Uint64 lastTrimMs_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> frames_;
    ads::PlaceholderTexts adTexts_;
    FrameRenderer::Overlay overlay_;
    bool software_ = true;
    bool visible_ = true;
    bool closed_ = false;
    bool dirty_ = true;
    std::optional<size_t> readGeneration_;  // of the resources read; none: not yet
};

/// Draws the world's current frame into a picture of the world's screen size, without a
/// display, and writes it as a PNG file; the ads on screen show as in the window, with adTexts.
/// Nothing on success, else the reason ("cannot write /dev/full: not a regular file").
std::optional<std::string> TryRenderToPng(World& world, const std::string& path,
                                          const ads::PlaceholderTexts& adTexts,
                                          const FrameRenderer::Overlay& overlay = {});
/// TryRenderToPng that logs the failure; false when no picture was written.
bool RenderToPng(World& world, const std::string& path, const ads::PlaceholderTexts& adTexts,
                 const FrameRenderer::Overlay& overlay = {});

}  // namespace engine::sdl
