// Field Forge: opens the window and plays; without a display, plays one game headless.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/backend/sdl/frame_renderer.h"
#include "engine/backend/sdl/sdl_app.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/app/app_identity.h"
#include "game/app/autoplay.h"
#include "game/app/game_scene.h"
#include "game/app/screen_tour.h"
#include "game/board/game_controller.h"
#include "game/player/player_info.h"

namespace {

const char* kUsage =
    "usage: fieldforge [options]\n"
    "  --window WxH        window size in pixels (default 540x960)\n"
    "  --screenshot FILE   play the first cascade without a display and write the frame as PNG\n"
    "  --screens DIR       draw every screen off-screen into DIR as PNGs (reached through the "
    "buttons)\n"
    "  --screen WxH        screen size of --screenshot and of the headless game (default "
    "1080x1920)\n"
    "  --headless          play one game without a window, printing the board\n"
    "  --seed N            replay the game dealt from seed N (default: a fresh seed at each\n"
    "                      launch, written to the log; --screenshot and --screens use 1)\n"
    "  --data-dir DIR      folder of the saved files (default: the user's data folder)\n"
    "  --assets DIR        folder of the shipped data (default: the build's)\n"
    "  --mute              start without music and sound (the saved switches stay as they are)\n"
    "  --pace MS           with --headless: wait MS milliseconds after each move, as a player\n"
    "Environment: FF_RENDERER=software|gpu forces the renderer; FF_FONT=FILE the font.\n";

struct Options {
    SessionOptions session;
    engine::sdl::WindowOptions window;
    std::string screenshot;
    std::string screens;
    bool headless = false;
    bool seedGiven = false;
    int paceMs = 0;
};

bool ParseSize(const char* text, int& w, int& h) {
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

bool ParseSeed(const char* text, uint64_t& seed) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' ||
        !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    seed = v;
    return true;
}

// A player's game takes a fresh seed at each launch; the log keeps it, so that a game someone
// reports can be dealt again with --seed.
void ChoosePlayersSeed(Options& o) {
    if (!o.seedGiven) o.session.seed = engine::EntropySeed();
    engine::Log::Write("seed " + std::to_string(o.session.seed) + " (--seed " +
                       std::to_string(o.session.seed) + " deals this game again)");
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--mute") {
            o.session.mute = true;
        } else if (a == "--window" && next && ParseSize(next, o.window.width, o.window.height)) {
            ++i;
        } else if (a == "--screen" && next &&
                   ParseSize(next, o.session.screenWidth, o.session.screenHeight)) {
            ++i;
        } else if (a == "--screens" && next) {
            o.screens = argv[++i];
        } else if (a == "--screenshot" && next) {
            o.screenshot = argv[++i];
        } else if (a == "--seed" && next && ParseSeed(next, o.session.seed)) {
            o.seedGiven = true;
            ++i;
        } else if (a == "--data-dir" && next) {
            o.session.dataDir = argv[++i];
        } else if (a == "--pace" && next && std::sscanf(next, "%d", &o.paceMs) == 1 &&
                   o.paceMs >= 0 && o.paceMs <= 10000) {
            ++i;
        } else if (a == "--assets" && next) {
            o.session.assetsDir = argv[++i];
        } else {
            std::fprintf(stderr, "fieldforge: unknown or incomplete option %s\n%s", a.c_str(),
                         kUsage);
            return false;
        }
    }
    return true;
}

int Screenshot(Options& o) {
    engine::Log::SetEcho(false);
    GameSession session(o.session);  // in a fresh temporary data folder unless one is given
    session.StartGame();
    session.Settle();
    if (const auto failed = engine::sdl::TryRenderToPng(session.world(), o.screenshot,
                                                        identity::AdPlaceholderTexts())) {
        std::fprintf(stderr, "fieldforge: %s\n", failed->c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", o.screenshot.c_str(), session.world().ScreenWidth(),
                session.world().ScreenHeight());
    return 0;
}

int Headless(Options& o) {
    engine::Log::SetEcho(false);
    GameSession session(o.session);
    const bool colour = isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr;
    std::printf("Field Forge (headless): one game, seed %llu\n",
                static_cast<unsigned long long>(o.session.seed));
    const AutoplayResult r = PlayOneGame(session, [&](int move, int x, int y) {
        std::printf("move %d: tap (%d,%d), score %d\n", move, x, y,
                    playerInfo::Instance()->ScoreNumber());
        PrintBoard(session, colour, stdout);
        if (o.paceMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.paceMs));
    });
    std::printf("game over after %d moves: score %d, %d white and %d gold tiles\n", r.moves,
                r.score, r.whites, r.golds);
    const std::string picture =
        (std::filesystem::temp_directory_path() / "fieldforge-last-frame.png").string();
    if (engine::sdl::RenderToPng(session.world(), picture, identity::AdPlaceholderTexts()))
        std::printf("last frame: %s\n", picture.c_str());
    return 0;
}

int Window(Options& o) {
    if (o.session.dataDir.empty())
        o.session.dataDir = engine::FileSystem::DefaultWritableDir(identity::kDataFolderName);
    o.session.screenWidth = o.window.width;
    o.session.screenHeight = o.window.height;
    // In the window the stand-in ad network takes its time, and the player closes the ads.
    o.session.adSettings.loadDelayFrames = 45;
    o.session.adSettings.rewardCountdownFrames = 5 * 60;
    o.session.adSettings.viewerClosesAfterFrames = -1;
    o.session.keepPictureFiles = true;  // the window decodes each picture from its one read
#ifdef __GLIBC__
    // Each thread of the start would keep an allocator arena of its own, with its free pages,
    // for the rest of the run; after the start all but the saves' writer allocate on one.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Three parts of the start need nothing of one another: the game's scene with its first
    // frame's texts and pictures, the display's set-up and the font lookup (fontconfig's). They
    // are done side by side; the window waits for the other two before its first frame.
    std::thread fontLookup([] {
        std::string message;
        engine::sdl::FindCjkFont(message);
    });
    o.window.title = identity::kWindowTitle;
    o.window.adTexts = identity::AdPlaceholderTexts();
    std::optional<GameSession> session;
    std::unique_ptr<engine::sdl::FrameRenderer> firstFrame;
    std::thread sceneBuild([&] {
        session.emplace(o.session);
        fontLookup.join();
        firstFrame = engine::sdl::SdlApp::PrepareFirstFrame(session->world(), o.window);
    });
    engine::sdl::SdlApp app;
    const bool opened = app.Open(o.window);
    sceneBuild.join();
    if (!opened) return -1;
    app.UsePreparedFrames(std::move(firstFrame));
    return app.Run(session->world());
}

}  // namespace

int main(int argc, char** argv) {
#ifdef FF_WINDOW_FONT
    engine::sdl::SetBundledFont(FF_WINDOW_FONT);
#endif
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    if (!o.screenshot.empty()) return Screenshot(o);
    if (!o.screens.empty()) return RenderScreenTour(o.screens, o.session);
    ChoosePlayersSeed(o);
    if (!o.headless && engine::sdl::DisplayAvailable()) {
        const int rc = Window(o);
        if (rc >= 0) return rc;
    }
    if (!o.headless)
        std::printf("no display: playing one game headless instead of opening a window\n");
    return Headless(o);
}
