#include "engine/backend/sdl/sdl_app.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ads/ad_placeholders.h"
#include "engine/ads/ad_sdk.h"
#include "engine/backend/sdl/audio_mixer.h"
#include "engine/backend/sdl/png_file.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine::sdl {

namespace {

constexpr int kSoftwareFrameRate = 30;
// Sound starts after this long without events once the first frames are drawn, or after this
// many frames of a start that keeps moving.
constexpr Uint32 kQuietBeforeSoundMs = 60;
constexpr int kFramesBeforeSound = 8;

// For timing the start from outside. FF_QUIT_WHEN_STILL=1: the window quits at the first frame
// that shows nothing new once it has presented one (or when it goes idle), logging how many it
// presented; FF_QUIT_WHEN_STILL=first: right after presenting the first. It ends the process at
// once, with no quit callbacks, so that the time measured ends there: never for a player's
// data folder.
enum class QuitWhen { Never, Still, First };

QuitWhen QuitWhenFromEnvironment() {
    const char* v = std::getenv("FF_QUIT_WHEN_STILL");
    if (!v || !*v || std::string(v) == "0") return QuitWhen::Never;
    return std::string(v) == "first" ? QuitWhen::First : QuitWhen::Still;
}

// A rewarded ad on screen counts down by frames: keep stepping while it does.
bool AdCountingDown() {
    for (const auto& ad : ads::AdSdk::Shared().VisibleAds())
        if (ad.countdownFrames > 0) return true;
    return false;
}

// A real GPU shows up as a render node; without one the only OpenGL is a software one, which
// costs more than SDL's own software renderer.
bool HasGpu() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

RendererChoice ChoiceFromEnvironment(RendererChoice fallback) {
    const char* v = std::getenv("FF_RENDERER");
    if (!v) return fallback;
    const std::string s(v);
    if (s == "software") return RendererChoice::Software;
    if (s == "gpu") return RendererChoice::Gpu;
    return fallback;
}

std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    if (name.size() == 1)
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

}  // namespace

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

SdlApp::SdlApp() = default;

SdlApp::~SdlApp() {
    frames_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlApp::Open(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
    const RendererChoice choice = ChoiceFromEnvironment(options.renderer);
    software_ = choice == RendererChoice::Software || (choice == RendererChoice::Auto && !HasGpu());
    if (software_) {
        // Draw straight into the window's shared-memory surface: no OpenGL library is loaded.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    if (!software_)
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        software_ = true;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Log::Error(std::string("cannot draw into the window: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    adTexts_ = options.adTexts;
    // The frame renderer comes with Run (or UsePreparedFrames): its fonts may be being made on
    // another thread while the display opens.
    return true;
}

namespace {

// The application's overlay, then the ad placeholders on top.
FrameRenderer::Overlay WithAdPlaceholders(FrameRenderer::Overlay overlay,
                                          ads::PlaceholderTexts texts) {
    return [overlay = std::move(overlay), texts = std::move(texts)](FrameRenderer& frames,
                                                                    World& world) {
        if (overlay) overlay(frames, world);
        ads::DrawAdPlaceholders(frames.Calls(), world, texts);
    };
}

}  // namespace

void SdlApp::SetOverlay(FrameRenderer::Overlay overlay) {
    overlay_ = std::move(overlay);
    if (frames_) frames_->SetOverlay(WithAdPlaceholders(overlay_, adTexts_));
}

std::unique_ptr<FrameRenderer> SdlApp::PrepareFirstFrame(World& world,
                                                         const WindowOptions& options) {
    auto frames = std::make_unique<FrameRenderer>(nullptr);
    frames->SetOverlay(WithAdPlaceholders({}, options.adTexts));
    frames->Prepare(world);
    return frames;
}

void SdlApp::UsePreparedFrames(std::unique_ptr<FrameRenderer> prepared) {
    if (!renderer_ || !prepared) return;
    prepared->SetRenderer(renderer_);
    // The software renderer draws into the window's own surface, which keeps its pixels: only
    // what changed is drawn again.
    prepared->SetRetainedTarget(software_);
    frames_ = std::move(prepared);
    SetOverlay(overlay_);
}

void SdlApp::SyncScreenSize(World& world) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w > 0 && h > 0 && (w != world.ScreenWidth() || h != world.ScreenHeight())) {
        world.SetScreenSize(w, h);
        dirty_ = true;
        if (frames_) frames_->Invalidate();
    }
}

void SdlApp::HandleEvent(const SDL_Event& e, World& world) {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const float sx = static_cast<float>(outW) / static_cast<float>(std::max(winW, 1));
    const float sy = static_cast<float>(outH) / static_cast<float>(std::max(winH, 1));
    // Screen points have their origin at the bottom-left corner.
    auto fromWindow = [&](float x, float y) {
        return Vec2{x * sx, static_cast<float>(outH) - y * sy};
    };
    auto fromFinger = [&](float x, float y) {
        return Vec2{x * static_cast<float>(outW), static_cast<float>(outH) * (1.f - y)};
    };
    Input& in = world.input();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            dirty_ = true;
            if (ads::AdPlaceholderTouch(
                    world, static_cast<int>(static_cast<float>(e.button.x) * sx),
                    static_cast<int>(static_cast<float>(e.button.y) * sy), down))
                break;
            const Vec2 p =
                fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (down)
                in.BeginTouch(p);
            else
                in.EndTouch(p);
            break;
        }
        case SDL_MOUSEMOTION:
            in.MovePointer(
                fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            dirty_ = true;
            const int px = static_cast<int>(e.tfinger.x * static_cast<float>(outW));
            const int py = static_cast<int>(e.tfinger.y * static_cast<float>(outH));
            if (ads::AdPlaceholderTouch(world, px, py, down)) break;
            const Vec2 p = fromFinger(e.tfinger.x, e.tfinger.y);
            if (down)
                in.BeginTouch(p);
            else
                in.EndTouch(p);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            dirty_ = true;
            if (const std::string name = KeyName(e.key.keysym.sym); !ads::AdPlaceholderKey(name))
                in.PressKey(name);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            visible_ = false;
            // The platform may end the application from the background without a word.
            world.SetApplicationPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            visible_ = true;
            dirty_ = true;
            frames_->Invalidate();
            world.SetApplicationPaused(false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                visible_ = false;
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                world.SetApplicationPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SetApplicationPaused(false);
            if (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                visible_ = dirty_ = true;
                frames_->Invalidate();
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreenSize(world);
            break;
        default:
            break;
    }
}

int SdlApp::Run(World& world) {
    if (!renderer_) return 1;
    if (!frames_) UsePreparedFrames(std::make_unique<FrameRenderer>(renderer_));
    // Sound starts once the first frames are on screen and what the window's showing brings
    // (an expose to answer) is drawn: finding an audio device can take a while, and the player
    // should see the game first, whole.
    std::unique_ptr<AudioMixer> audio;
    int framesBeforeSound = 0;
    SyncScreenSize(world);
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    bool wasIdle = false;
    const QuitWhen quitWhen = QuitWhenFromEnvironment();
    const bool quitWhenStill = quitWhen == QuitWhen::Still;
    int presented = 0;
    const auto quitNow = [&presented] {
        Log::Write("FF_QUIT_WHEN_STILL: quitting after " + std::to_string(presented) +
                   " frames presented");
        std::fflush(nullptr);
        std::_Exit(0);
    };
    while (!closed_ && !world.QuitRequested()) {
        SDL_Event e;
        const bool idle = !dirty_ && !world.AnythingMoving() && !world.input().HasEvents() &&
                          !ads::AdSdk::Shared().HasPendingWork() && !AdCountingDown();
        if (idle && quitWhenStill && presented > 0) quitNow();
        if (idle) {
            // Nothing moves: wait for input instead of drawing the same picture again. Before
            // sound has started, a short wait first: a quiet window starts it.
            const bool soundNext = !audio && visible_;
            if (!wasIdle) GiveBackFreedMemory();
            const bool got = soundNext ? SDL_WaitEventTimeout(&e, kQuietBeforeSoundMs) != 0
                                       : (ReadEveryPicture(world), SDL_WaitEvent(&e) != 0);
            if (got)
                HandleEvent(e, world);
            else if (soundNext)
                audio = std::make_unique<AudioMixer>();
            wasIdle = true;
        }
        while (SDL_PollEvent(&e))
            HandleEvent(e, world);
        if (closed_) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / frequency;
        last = now;
        const int target = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
        // After a sleep, or a stall, the next frame counts as one ordinary frame, as engines cap
        // the frame time, so no timed behaviour jumps ahead.
        if (wasIdle || dt > 0.1) dt = 1.0 / target;
        wasIdle = false;
        world.Step(static_cast<float>(dt));
        if (audio) audio->Sync(world);
        bool drawn = false;
        if (visible_) {
            // A frame that shows the same picture (a timed wait, a tap that changes nothing)
            // is not presented: the window still shows it.
            drawn = frames_->Draw(world);
            if (drawn) {
                SDL_RenderPresent(renderer_);
                if (++presented == 1 && quitWhen == QuitWhen::First) quitNow();
            } else if (quitWhenStill && presented > 0) {
                quitNow();
            }
            // A start that keeps moving (an ad loading) has sound after a few frames.
            if (!audio && ++framesBeforeSound >= kFramesBeforeSound)
                audio = std::make_unique<AudioMixer>();
        }
        dirty_ = false;
        // The software renderer has no vertical sync: keep to a frame rate by hand. A whole
        // frame costs it a few milliseconds, so it animates at 30 frames a second (timed
        // behaviour is unchanged: it runs on the frame time). A frame not presented is not
        // paced by vertical sync either.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        const double frame = 1.0 / (software_ ? std::min(target, kSoftwareFrameRate) : target);
        if ((software_ || !visible_ || !drawn) && spent < frame)
            SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
    }
    LogCaches();
    world.Quit();
    return 0;
}

void SdlApp::GiveBackFreedMemory() {
#ifdef __GLIBC__
    // The pictures and texts a busy stretch let go are small blocks that the allocator keeps;
    // handing its free pages back when the window goes quiet keeps the process's memory what the
    // screens hold now, not the most they ever held.
    const Uint64 now = SDL_GetTicks64();
    if (now - lastTrimMs_ < 1000) return;
    lastTrimMs_ = now;
    malloc_trim(0);
#endif
}

void SdlApp::ReadEveryPicture(World& world) {
    Resources& resources = world.resources();
    if (readGeneration_ == resources.Generation()) return;
    resources.LoadEverySprite();
    readGeneration_ = resources.Generation();
}

// What the window kept for drawing, so that a report of a large process can be read off its log.
void SdlApp::LogCaches() const {
    const PictureCache::Counts p = frames_->PictureCounts();
    auto kib = [](size_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KiB"; };
    Log::Write("window caches: " + std::to_string(p.decodes) + " picture files decoded, " +
               kib(p.decodedBytes) + " decoded, " + kib(p.wholeBytes) + " whole, " +
               kib(p.scaledBytes) + " in " + std::to_string(p.scaledSizes) + " scaled sizes, " +
               std::to_string(frames_->TextCount()) + " texts in " + kib(frames_->TextBytes()));
}

std::optional<std::string> TryRenderToPng(World& world, const std::string& path,
                                          const ads::PlaceholderTexts& adTexts,
                                          const FrameRenderer::Overlay& overlay) {
    const int width = world.ScreenWidth(), height = world.ScreenHeight();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return "cannot draw " + path + ": " + SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        std::string why = "cannot draw " + path + ": " + SDL_GetError();
        SDL_FreeSurface(surface);
        return why;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::optional<std::string> failed;
    {
        FrameRenderer frames(renderer);
        // The picture shows what the window shows, ad placeholders included.
        frames.SetOverlay([&overlay, &adTexts](FrameRenderer& f, World& w) {
            if (overlay) overlay(f, w);
            ads::DrawAdPlaceholders(f.Calls(), w, adTexts);
        });
        frames.Draw(world);
        SDL_RenderPresent(renderer);
        std::string png, error;
        if (!EncodePng(surface, png, error))
            failed = "cannot encode " + path + ": " + error;
        else
            failed = TryWriteFileAtomically(path, png);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return failed;
}

bool RenderToPng(World& world, const std::string& path, const ads::PlaceholderTexts& adTexts,
                 const FrameRenderer::Overlay& overlay) {
    const auto failed = TryRenderToPng(world, path, adTexts, overlay);
    if (failed) Log::Error(*failed);
    return !failed;
}

}  // namespace engine::sdl
