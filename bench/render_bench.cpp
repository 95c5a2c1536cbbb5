// Drawing frames of the game with SDL's software renderer, as the window does without a GPU.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/ads/ad_placeholders.h"
#include "engine/backend/sdl/frame_renderer.h"
#include "engine/log.h"
#include "game/app/app_identity.h"
#include "game/app/autoplay.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"
#include "game/ui/ui_mangger.h"

namespace {

// A software renderer drawing into a picture of the window's format.
struct Target {
    Target(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);  // as the window draws
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

// A session of the benchmark's screen size (its first two arguments).
SessionOptions Screen(const benchmark::State& state) {
    SessionOptions o;
    o.screenWidth = static_cast<int>(state.range(0));
    o.screenHeight = static_cast<int>(state.range(1));
    return o;
}

// A game in progress as a player sees it: the first game's rules closed, the board settled.
void StartPlaying(GameSession& session) {
    session.StartGame();
    session.Settle();
    UIMangger::Instance()->HidePanelGuidance();
    session.StepFrames(2);
}

// A whole frame of the game in progress, as an off-screen picture or a GPU draws each frame;
// "rules" 1 keeps the first game's rules open over the board (the costliest screen to draw).
void BM_DrawFrameSoftware(benchmark::State& state) {
    engine::Log::SetEcho(false);
    GameSession session(Screen(state));
    if (state.range(2)) {
        session.StartGame();
        session.Settle();
    } else {
        StartPlaying(session);
    }
    Target target(session.world().ScreenWidth(), session.world().ScreenHeight());
    {
        engine::sdl::FrameRenderer frames(target.renderer);
        for (auto _ : state) {
            frames.Invalidate();
            frames.Draw(session.world());
            SDL_RenderPresent(target.renderer);
        }
    }
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_DrawFrameSoftware)
    ->ArgNames({"w", "h", "rules"})
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 0})
    ->Unit(benchmark::kMicrosecond);

// One tile moves a little each frame, the rest of the board and the screens' panels hold still
// (what a cascade's last falling tile looks like): the window's target keeps its pixels, so
// only the tile's old and new places are drawn again ("partial" 1), or the whole frame (0).
void BM_DrawFrameOneTileMoving(benchmark::State& state) {
    engine::Log::SetEcho(false);
    GameSession session(Screen(state));
    StartPlaying(session);
    Target target(session.world().ScreenWidth(), session.world().ScreenHeight());
    SoilItemData* soil = EliminateManager::Instance()->arrSoil.At(2, 3);
    engine::GameObject* tile = soil ? &soil->gameObject() : nullptr;
    if (!tile) {
        state.SkipWithError("no tile");
        return;
    }
    const engine::Vec3 home = tile->transform().Position();
    {
        engine::sdl::FrameRenderer frames(target.renderer);
        frames.SetRetainedTarget(state.range(2) != 0);
        int n = 0;
        for (auto _ : state) {
            tile->transform().Position(
                home + engine::Vec3{0.f, 0.02f * static_cast<float>(++n % 20), 0.f});
            frames.Draw(session.world());
            SDL_RenderPresent(target.renderer);
        }
    }
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_DrawFrameOneTileMoving)
    ->ArgNames({"w", "h", "partial"})
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->Unit(benchmark::kMicrosecond);

// Thirty seconds of play at the window's 30 frames a second: a tap on the largest group every
// half second, each frame drawn as the window draws it (a frame that shows the same picture is
// left out). The time is the drawing's alone, per frame; "drawn" is the share of frames drawn.
// "partial" 1 draws again only what changed, as the window does with the software renderer.
void BM_DrawFramesWhilePlaying(benchmark::State& state) {
    engine::Log::SetEcho(false);
    GameSession session(Screen(state));
    StartPlaying(session);
    Target target(session.world().ScreenWidth(), session.world().ScreenHeight());
    double drawn = 0;
    {
        engine::sdl::FrameRenderer frames(target.renderer);
        frames.SetRetainedTarget(state.range(2) != 0);
        frames.SetOverlay([texts = identity::AdPlaceholderTexts()](engine::sdl::FrameRenderer& f,
                                                                   engine::World& w) {
            engine::ads::DrawAdPlaceholders(f.Calls(), w, texts);
        });
        long frame = 0;
        for (auto _ : state) {
            state.PauseTiming();
            if (frame++ % 15 == 0) {
                int x = 0, y = 0;
                if (!session.Busy() && !autoplay::AnyTileSliding() && LargestGroup(x, y))
                    session.TapCell(x, y);
            }
            session.StepSeconds(1.0 / 30.0);
            state.ResumeTiming();
            if (frames.Draw(session.world())) {
                SDL_RenderPresent(target.renderer);
                ++drawn;
            }
        }
    }
    state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_DrawFramesWhilePlaying)
    ->ArgNames({"w", "h", "partial"})
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->Iterations(900)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The first frame of a run: every picture and text on the start screen is decoded and drawn
// for the first time.
void BM_FirstDrawOfTheStartScreen(benchmark::State& state) {
    engine::Log::SetEcho(false);
    SessionOptions o;
    o.screenWidth = 540;
    o.screenHeight = 960;
    GameSession session(o);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    for (auto _ : state) {
        engine::sdl::FrameRenderer frames(renderer);
        frames.Draw(session.world());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_FirstDrawOfTheStartScreen)->Unit(benchmark::kMillisecond);

}  // namespace
