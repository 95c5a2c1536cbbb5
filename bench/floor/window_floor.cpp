// The floor of the window's start: a bare SDL program that opens the game's window (the same
// size, hints and software renderer), presents one flat frame and, as the game's
// FF_QUIT_WHEN_STILL does, waits out one frame at the window's 30 a second, takes the events
// that came and quits. Timed beside `FF_QUIT_WHEN_STILL=1 fieldforge`, the difference is the
// game's own start (docs/testing.md). With the argument "first" it quits right after
// presenting, beside FF_QUIT_WHEN_STILL=first.
#include <SDL.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // "first": quits right after the frame is presented, as FF_QUIT_WHEN_STILL=first does.
    const bool firstOnly = argc > 1 && std::string(argv[1]) == "first";
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "ff-window-floor: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "ff-window-floor: cannot draw into a window: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 28, 44, 36, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (firstOnly) return 0;  // the process's exit closes the window
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent < 1.0 / 30) SDL_Delay(static_cast<Uint32>((1.0 / 30 - spent) * 1000.0));
    while (SDL_PollEvent(&e)) {
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
