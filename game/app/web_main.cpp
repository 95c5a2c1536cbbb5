// Field Forge in a browser: the data folder kept in IndexedDB, the game drawn on the page's
// canvas. The page (web/index.html) loads the data package and the font, then main runs; the
// test hook (window.fieldForge) reads the game through the functions below.
#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/web/canvas_renderer.h"
#include "engine/backend/web/web_app.h"
#include "engine/backend/web/web_storage.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "game/app/app_identity.h"
#include "game/app/game_scene.h"
#include "game/app/state_line.h"
#include "game/events/event.h"
#include "game/ui/ui_mangger.h"

extern "C" int ffw_url_parameter(const char* name, char* out, int size);  // web_library.js

namespace {

// Where the data package puts the shipped data and the pictures and sounds, and where the
// browser keeps the player's files.
constexpr const char* kAssetsDir = "/assets";
constexpr const char* kResourcesDir = "/resources";
constexpr const char* kDataDir = "/data";
constexpr const char* kFontFamily = "FieldForge";  // loaded by the page
constexpr const char* kFirstPictures = "/first-pictures.txt";

std::unique_ptr<GameSession> g_session;
StateCollected g_collected;
std::string g_answer;    // what the last hook call returned, alive until the next one
uint64_t g_urlSeed = 0;  // the page's ?seed=, 0 without one

// ?seed=N deals that game again; otherwise each visit deals a fresh board.
uint64_t ChooseSeed() {
    char text[32] = {};
    uint64_t seed = 0;
    if (ffw_url_parameter("seed", text, sizeof text)) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(text, &end, 10);
        if (errno == 0 && end != text && *end == '\0' && text[0] >= '0' && text[0] <= '9')
            seed = v;
        else
            engine::Log::Error(std::string("the page's seed \"") + text +
                               "\" is not a number: a fresh one is dealt");
    }
    g_urlSeed = seed;
    if (seed == 0) seed = engine::EntropySeed();
    engine::Log::Write("seed " + std::to_string(seed) + " (?seed=" + std::to_string(seed) +
                       " deals this game again)");
    return seed;
}

// The pictures a new player's first frame draws (listed at build time): decoded by the browser
// while the data folder opens and the game starts, so that the first frame draws at once.
void DecodeFirstPicturesAhead() {
    const engine::FileRead list = engine::ReadFile(kFirstPictures);
    if (!list.Ok()) {
        engine::Log::Error(std::string("cannot read ") + kFirstPictures +
                           ": the first frame's pictures are decoded when it draws them");
        return;
    }
    size_t from = 0;
    while (from < list.text.size()) {
        size_t end = list.text.find('\n', from);
        if (end == std::string::npos) end = list.text.size();
        if (end > from)
            engine::web::DecodePictureAhead(std::string(kResourcesDir) + "/" +
                                            list.text.substr(from, end - from));
        from = end + 1;
    }
}

void ShowNotice(const char* text) {
    if (UIMangger* ui = UIMangger::Instance()) ui->ShowNotice(text);
}

SessionOptions PageSession(uint64_t seed) {
    SessionOptions o;
    o.seed = seed;
    o.dataDir = kDataDir;
    o.assetsDir = kAssetsDir;
    o.resourcesDir = kResourcesDir;
    // As in the window: the stand-in ad network takes its time, and the player closes the ads.
    o.adSettings.loadDelayFrames = 45;
    o.adSettings.rewardCountdownFrames = 5 * 60;
    o.adSettings.viewerClosesAfterFrames = -1;
    return o;
}

// The exit buttons quit the application, which a page cannot close: the quit runs in full
// (every behaviour told, the files flushed to the browser's storage), then the game starts
// again from the data folder as a new launch would, on its start screen, and the loop goes on.
engine::World* StartAgainAfterQuit() {
    engine::Log::Write(
        "a page cannot close itself: the game starts again on its start screen, its progress "
        "saved");
    g_session.reset();
    // As at a new visit: ?seed= deals its game again, otherwise the board is a fresh one.
    g_session = std::make_unique<GameSession>(
        PageSession(g_urlSeed != 0 ? g_urlSeed : engine::EntropySeed()));
    return &g_session->world();
}

void StartGame(uint64_t seed, bool lasting) {
    g_session = std::make_unique<GameSession>(PageSession(seed));
    if (!lasting) ShowNotice("浏览器不允许保存：本次游戏的进度在关闭页面后不会保留");
    engine::web::OnFlushFailed([] {
        static bool shown = false;
        if (shown) return;
        shown = true;
        ShowNotice("浏览器没有保存最新的进度（存储已满或被拒绝）");
    });
    engine::web::PageOptions page;
    page.fontFamily = kFontFamily;
    page.adTexts = identity::AdPlaceholderTexts();
    page.afterQuit = StartAgainAfterQuit;
    engine::web::WebApp::Start(g_session->world(), page);
    // The game opened in a newer tab has the data folder now: this one stops, and says so at
    // every touch.
    engine::web::OnTakenOver([] {
        constexpr const char* kTakenOver =
            "游戏已在另一个标签页中打开：本页不再保存进度，刷新本页可在此继续";
        engine::Log::Write("the game goes on in another tab: this tab takes no more input");
        ShowNotice(kTakenOver);
        if (auto* app = engine::web::WebApp::Running())
            app->RefuseInput([] { ShowNotice(kTakenOver); });
    });
}

engine::web::WebApp* App() {
    return g_session ? engine::web::WebApp::Running() : nullptr;
}

const char* Answer(std::string text) {
    g_answer = std::move(text);
    return g_answer.c_str();
}

std::string PointJson(engine::Vec2 screen) {
    const engine::Vec2 css = App()->ToCss(screen);
    return "{\"x\":" + std::to_string(css.x) + ",\"y\":" + std::to_string(css.y) + "}";
}

}  // namespace

extern "C" {

/// The state line, as the automation runner prints it.
EMSCRIPTEN_KEEPALIVE const char* ffg_state(int pictures, int texts) {
    if (!g_session) return "{}";
    return Answer(StateLine(*g_session, g_collected, pictures != 0, texts != 0));
}

/// The centre of a shown control in CSS pixels, as JSON, or null.
EMSCRIPTEN_KEEPALIVE const char* ffg_control_point(const char* path) {
    if (!App()) return "null";
    const engine::GameObject* o = g_session->world().FindPath(path);
    const auto* g = o && !o->IsDestroyed() ? o->Get<engine::Graphic>() : nullptr;
    if (!g || !o->ActiveInHierarchy() || !g->enabled) return "null";
    float l = 0.f, b = 0.f, r = 0.f, t = 0.f;
    g->ScreenRect(l, b, r, t);
    return Answer(PointJson({(l + r) * 0.5f, (b + t) * 0.5f}));
}

/// The centre of a board cell in CSS pixels, as JSON.
EMSCRIPTEN_KEEPALIVE const char* ffg_cell_point(int x, int y) {
    if (!App()) return "null";
    return Answer(PointJson(g_session->CellScreenPoint(x, y)));
}

/// Frames drawn, frames stepped, whether the loop runs, whether the data folder lasts, and
/// the main thread's time in drawn frames.
EMSCRIPTEN_KEEPALIVE const char* ffg_loop() {
    auto* app = App();
    if (!app) return "null";
    const auto& t = app->Timing();
    return Answer("{\"framesDrawn\":" + std::to_string(app->FramesDrawn()) +
                  ",\"framesStepped\":" + std::to_string(app->FramesStepped()) +
                  ",\"loopRunning\":" + (app->LoopRunning() ? "true" : "false") +
                  ",\"storage\":\"" + (engine::web::FolderLasting() ? "ok" : "refused") +
                  "\",\"drawnFrameMs\":{\"total\":" + std::to_string(t.drawnTotalMs) +
                  ",\"max\":" + std::to_string(t.drawnMaxMs) +
                  ",\"firstFrameAt\":" + std::to_string(t.firstFrameAtMs) + "}}");
}
}

// What the hook has not read yet, bounded: a player's page is never read at all.
template <typename T>
void Collect(std::vector<T>& list, T item) {
    constexpr size_t kMostKept = 1000;
    if (list.size() >= kMostKept) list.erase(list.begin());
    list.push_back(std::move(item));
}

int main() {
    engine::Log::AddSink([](const std::string& line) { Collect(g_collected.log, line); });
    EventObserver::hook = [](std::string_view name, const std::string& args) {
        Collect(g_collected.events, StateCollected::Raise{std::string(name), args});
    };
    const uint64_t seed = ChooseSeed();
    DecodeFirstPicturesAhead();
    engine::web::MountLastingFolder(kDataDir, [seed](bool lasting) { StartGame(seed, lasting); });
    return 0;  // the browser runs the game from here on
}
