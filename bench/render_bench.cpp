// Drawing one frame of the game with SDL's software renderer, as the window does without a GPU.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/backend/sdl/frame_renderer.h"
#include "engine/log.h"
#include "game/app/game_scene.h"

namespace {

void BM_DrawFrameSoftware(benchmark::State& state) {
    engine::Log::SetEcho(false);
    SessionOptions o;
    o.screenWidth = static_cast<int>(state.range(0));
    o.screenHeight = static_cast<int>(state.range(1));
    GameSession session(o);
    session.StartGame();
    session.Settle();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, o.screenWidth, o.screenHeight, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);  // as the window draws
    {
        engine::sdl::FrameRenderer frames(renderer);
        for (auto _ : state) {
            frames.Draw(session.world());
            SDL_RenderPresent(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_DrawFrameSoftware)
    ->Args({540, 960})
    ->Args({1080, 1920})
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
