// The window's pictures: each file decoded once however many sizes it is drawn at, a size kept
// only when it is drawn steadily, and the caches (texts' pictures too) within their bytes.
#include "engine/backend/sdl/picture_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/frame_renderer.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/app/autoplay.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/ui/ui_mangger.h"
#include "quiet_log.h"

namespace {

namespace fs = std::filesystem;

struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::vector<SDL_Texture*> retired;
    // What a cache on this target lets go, destroyed with the target.
    std::function<void(SDL_Texture*)> Retire() {
        return [this](SDL_Texture* t) { retired.push_back(t); };
    }
    ~SoftwareTarget() {
        for (SDL_Texture* t : retired)
            SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

engine::SpritePtr PictureFile() {
    for (const auto& e : fs::recursive_directory_iterator(FF_RESOURCES_DIR))
        if (e.path().extension() == ".png") {
            auto s = std::make_shared<engine::Sprite>();
            s->path = e.path().string();
            return s;
        }
    return nullptr;
}

TEST(PictureCache, KeepsOnlySteadySizesAndDecodesAFileOnce) {
    SoftwareTarget target;
    engine::sdl::PictureCache cache(target.renderer, target.Retire());
    const engine::SpritePtr sprite = PictureFile();
    ASSERT_TRUE(sprite);
    // The cache's first frame has no frame before it: it makes the copies it draws even while
    // things move, on trial as every copy made then.
    cache.SetMoving(true);
    EXPECT_NE(cache.Scaled(sprite, 18, 18), nullptr);
    cache.EndFrame();
    // A pulse: a new size every frame, none kept.
    for (int size = 20; size < 60; size += 2) {
        EXPECT_EQ(cache.Scaled(sprite, size, size), nullptr) << size;
        EXPECT_NE(cache.Whole(sprite), nullptr);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.counts().scaledSizes, 1u);  // the first frame's, not drawn since
    for (int f = 20; f <= engine::sdl::PictureCache::kOnTrialKeptFrames; ++f)
        cache.EndFrame();
    EXPECT_EQ(cache.counts().scaledSizes, 0u);
    // A slow clip: each size held for three frames; its copies go a while after it passed them.
    using Cache = engine::sdl::PictureCache;
    const auto slowClip = [&](int from, int to) {
        for (int size = from; size < to; ++size)
            for (int f = 0; f < 3; ++f) {
                cache.Scaled(sprite, size, size);
                cache.EndFrame();
                EXPECT_LE(cache.counts().scaledSizes, Cache::kOnTrialKeptFrames / 3 + 2) << size;
            }
    };
    const auto frames = [&](long long n) {
        for (long long f = 0; f < n; ++f)
            cache.EndFrame();
    };
    slowClip(60, 80);
    frames(Cache::kOnTrialKeptFrames + 1);
    EXPECT_EQ(cache.counts().scaledSizes, 0u);
    EXPECT_GT(target.retired.size(), 0u);
    slowClip(40, 48);
    const size_t letGo = target.retired.size();
    slowClip(40, 48);  // a pulse that comes back within a second finds its sizes
    EXPECT_EQ(target.retired.size(), letGo);
    frames(Cache::kOnTrialKeptFrames + 1);
    EXPECT_EQ(cache.counts().scaledSizes, 0u);
    // A size drawn in two frames running is kept from the second on, for every copy drawn.
    EXPECT_EQ(cache.Scaled(sprite, 64, 64), nullptr);
    cache.EndFrame();
    SDL_Texture* kept = cache.Scaled(sprite, 64, 64);
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(cache.Scaled(sprite, 64, 64), kept);
    cache.EndFrame();
    EXPECT_EQ(cache.Scaled(sprite, 64, 64), kept);
    EXPECT_EQ(cache.counts().scaledSizes, 1u);
    // Drawn in enough frames running, it stays as long as a copy made on a still screen.
    for (long long f = 2; f < Cache::kOnTrialFrames; ++f) {
        EXPECT_EQ(cache.Scaled(sprite, 64, 64), kept);
        cache.EndFrame();
    }
    frames(Cache::kOnTrialKeptFrames + 1);
    EXPECT_EQ(cache.Scaled(sprite, 64, 64), kept);
    // In a frame where nothing moves every size is steady from the first.
    cache.SetMoving(false);
    EXPECT_NE(cache.Scaled(sprite, 90, 90), nullptr);
    EXPECT_EQ(cache.counts().scaledSizes, 2u);
    EXPECT_EQ(cache.counts().decodes, 1);
}

TEST(PictureCache, LetsTheLeastRecentlyUsedGoBeyondItsBytes) {
    SoftwareTarget target;
    engine::sdl::PictureCache::Limits limits;
    limits.scaledBytes = 3 * 104 * 100 * 4;  // room for three of the copies below
    engine::sdl::PictureCache cache(target.renderer, target.Retire(), limits);
    const engine::SpritePtr sprite = PictureFile();
    ASSERT_TRUE(sprite);
    cache.SetMoving(true);
    cache.EndFrame();  // past the cache's first frame, which makes every copy it draws
    for (int frame = 0; frame < 2; ++frame) {
        for (int w = 100; w < 105; ++w)
            cache.Scaled(sprite, w, 100);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.counts().scaledSizes, 3u);
    EXPECT_LE(cache.counts().scaledBytes, limits.scaledBytes);
    EXPECT_EQ(target.retired.size(), 2u);  // handed back to be destroyed, not destroyed here
    EXPECT_EQ(cache.counts().decodes, 1);
}

TEST(PictureCache, WholePicturesAndScaledCopiesGoOnceNoLongerDrawn) {
    SoftwareTarget target;
    engine::sdl::PictureCache cache(target.renderer, target.Retire());
    const engine::SpritePtr sprite = PictureFile();
    ASSERT_TRUE(sprite);
    cache.SetMoving(false);
    ASSERT_NE(cache.Whole(sprite), nullptr);
    ASSERT_NE(cache.Scaled(sprite, 40, 40), nullptr);
    cache.EndFrame();
    EXPECT_GT(cache.counts().wholeBytes, 0u);  // drawn in the frame that ended: a clip goes on
    EXPECT_NE(cache.Whole(sprite), nullptr);
    cache.EndFrame();
    EXPECT_GT(cache.counts().wholeBytes, 0u);
    cache.EndFrame();  // a frame without it
    EXPECT_EQ(cache.counts().wholeBytes, 0u);
    EXPECT_EQ(cache.counts().scaledSizes, 1u);
    for (long long f = 0; f < engine::sdl::PictureCache::kScaledKeptFrames; ++f)
        cache.EndFrame();
    EXPECT_EQ(cache.counts().scaledSizes, 0u);
    // Made again from the decoded pixels, not from the file.
    EXPECT_NE(cache.Scaled(sprite, 40, 40), nullptr);
    EXPECT_EQ(cache.counts().decodes, 1);
}

// A sprite listed with its file kept is decoded from that read: the file on disk is not opened
// again (here it is gone), and the kept bytes are let go.
TEST(PictureCache, DecodesTheFileReadWhenItsFolderWasListed) {
    SoftwareTarget target;
    engine::sdl::PictureCache cache(target.renderer, target.Retire());
    const engine::SpritePtr onDisk = PictureFile();
    ASSERT_TRUE(onDisk);
    engine::Resources resources({fs::path(onDisk->path).parent_path().parent_path().string()},
                                true);
    const engine::SpritePtr sprite =
        resources.LoadSprites(fs::path(onDisk->path).parent_path().filename().string())[0];
    ASSERT_TRUE(sprite->file);
    auto moved = std::make_shared<engine::Sprite>(*sprite);
    moved->path = "/nonexistent/picture.png";
    EXPECT_TRUE(cache.Prefetch(moved));
    EXPECT_FALSE(moved->file);
    EXPECT_EQ(cache.counts().decodes, 1);
    EXPECT_NE(cache.Whole(moved), nullptr);
    EXPECT_EQ(cache.counts().decodes, 1);
}

// A picture whose header reads but whose pixels do not (a cut or damaged file, from the file
// read when listed or from disk): one clear line, no texture, and the game draws on without it.
TEST(PictureCache, ABrokenPictureIsLoggedOnceAndLeftOut) {
    SoftwareTarget target;
    engine::sdl::PictureCache cache(target.renderer, target.Retire());
    const engine::SpritePtr whole = PictureFile();
    ASSERT_TRUE(whole);
    std::ifstream in(whole->path, std::ios::binary);
    std::vector<unsigned char> cut((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    cut.resize(cut.size() / 2);
    const std::string onDisk =
        (fs::temp_directory_path() / ("ff-cut-" + std::to_string(::getpid()) + ".png")).string();
    std::ofstream(onDisk, std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    for (const bool kept : {true, false}) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->path = onDisk;
        if (kept) sprite->file = std::make_shared<std::vector<unsigned char>>(cut);
        engine::LogCapture log;
        EXPECT_FALSE(cache.Prefetch(sprite)) << kept;
        EXPECT_EQ(cache.Whole(sprite), nullptr);
        cache.SetMoving(false);
        EXPECT_EQ(cache.Scaled(sprite, 40, 40), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u) << kept;
        EXPECT_EQ(log.Lines()[0].rfind("[engine] cannot read picture " + onDisk + ": ", 0), 0u)
            << log.Lines()[0];
    }
    EXPECT_EQ(cache.counts().decodes, 0);
    fs::remove(onDisk);
}

// The pictures of texts are bounded by bytes (a score is a new text at every move) and go once
// they have not been drawn for a while.
// A 540x960 screen with one label on its canvas.
struct OneLabel {
    engine::World world{[] {
        engine::WorldConfig cfg;
        cfg.screenWidth = 540;
        cfg.screenHeight = 960;
        return cfg;
    }()};
    engine::GameObject& label = Make(world);
    engine::Text& text = *label.Get<engine::Text>();

    static engine::GameObject& Make(engine::World& world) {
        auto& root = world.CreateObject("Canvas");
        root.Add<engine::Canvas>();
        auto& label = world.CreateObject("Label", &root);
        label.transform().Rect().size = {500.f, 400.f};
        label.Add<engine::Text>();
        return label;
    }
};

TEST(TextPictures, AreBoundedByBytesAndGoOnceNoLongerDrawn) {
    OneLabel screen;
    engine::World& world = screen.world;
    engine::GameObject& label = screen.label;
    engine::Text& text = screen.text;
    text.fontSize = 120;
    SoftwareTarget target;
    engine::sdl::FrameRenderer frames(target.renderer);
    ASSERT_TRUE(frames.HasFont());
    for (int score = 100000; score < 100200; ++score) {
        text.text = std::to_string(score);
        frames.Draw(world);
    }
    EXPECT_LT(frames.TextCount(), 200u);
    EXPECT_LE(frames.TextBytes(), 4u << 20);
    EXPECT_GT(frames.TextBytes(), 3u << 20);  // bounded by bytes, not by a small count
    label.SetActive(false);
    for (long long f = 0; f <= engine::sdl::PictureCache::kScaledKeptFrames; ++f)
        frames.Draw(world);
    EXPECT_EQ(frames.TextCount(), 0u);
    EXPECT_EQ(frames.TextBytes(), 0u);
}

// The font is one face set to each size in turn: a text drawn after texts of other sizes has
// the pixels of the same text drawn by a renderer that has drawn nothing else.
TEST(TextPictures, LookTheSameWhateverSizesWereDrawnBefore) {
    OneLabel screen;
    engine::World& world = screen.world;
    engine::Text& text = screen.text;
    SoftwareTarget shared;
    engine::sdl::FrameRenderer frames(shared.renderer);
    ASSERT_TRUE(frames.HasFont());
    const struct {
        int size;
        bool bold;
        const char* text;
    } runs[] = {{40, false, "合成 1234"}, {24, true, "最高分：5678"},  {72, false, "金色"},
                {40, false, "合成 1234"}, {24, false, "最高分：5678"}, {72, true, "金色"}};
    for (const auto& run : runs) {
        text.fontSize = run.size;
        text.text = run.text;
        text.bold = run.bold;
        ASSERT_TRUE(frames.Draw(world));
        SoftwareTarget fresh;
        engine::sdl::FrameRenderer alone(fresh.renderer);
        ASSERT_TRUE(alone.Draw(world));
        EXPECT_EQ(std::memcmp(shared.surface->pixels, fresh.surface->pixels,
                              static_cast<size_t>(shared.surface->pitch) * shared.surface->h),
                  0)
            << run.size << (run.bold ? " bold " : " ") << run.text;
    }
}

// The window's first frame made ahead without a renderer (on another thread while the display
// opens) draws the very pixels of one made the usual way, and its texts and pictures are ready.
TEST(PreparedFrame, DrawsThePixelsOfAFrameMadeTheUsualWay) {
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = 540;
    o.screenHeight = 960;
    GameSession session(o);
    // The targets outlive the renderers, whose textures their renderers own, as in the window.
    SoftwareTarget usual, early;
    engine::sdl::FrameRenderer prepared(nullptr);
    prepared.Prepare(session.world());
    EXPECT_GT(prepared.TextCount(), 0u);
    EXPECT_GT(prepared.PictureCounts().decodes, 0);

    engine::sdl::FrameRenderer frames(usual.renderer);
    ASSERT_TRUE(frames.Draw(session.world()));
    prepared.SetRenderer(early.renderer);
    const long long decodedAhead = prepared.PictureCounts().decodes;
    ASSERT_TRUE(prepared.Draw(session.world()));
    EXPECT_EQ(prepared.PictureCounts().decodes, decodedAhead);
    ASSERT_EQ(usual.surface->pitch, early.surface->pitch);
    EXPECT_EQ(std::memcmp(usual.surface->pixels, early.surface->pixels,
                          static_cast<size_t>(usual.surface->pitch) * usual.surface->h),
              0);
}

// A first game drawn frame by frame as the window draws it: no picture file is decoded twice.
TEST(PictureCache, AGameDecodesEachPictureFileOnce) {
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = 540;
    o.screenHeight = 960;
    GameSession session(o);
    SoftwareTarget target;
    engine::sdl::FrameRenderer frames(target.renderer);
    frames.SetRetainedTarget(true);
    std::set<std::string> drawn;
    const auto play = [&](int n) {
        for (int f = 0; f < n; ++f) {
            session.StepSeconds(1.0 / 30.0);
            frames.Draw(session.world());
            for (const engine::DrawCall& call : frames.Calls().Calls())
                if (call.kind == engine::DrawKind::Sprite && !call.sprite->path.empty())
                    drawn.insert(call.sprite->path);
        }
    };
    play(10);
    session.world().FindPath("Canvas/PanelStart/StartButton")->Get<engine::Selectable>()->Click();
    play(90);
    UIMangger::Instance()->HidePanelGuidance();
    for (int move = 0; move < 8; ++move) {
        int x = 0, y = 0;
        ASSERT_TRUE(autoplay::Settle(session));
        if (!LargestGroup(x, y)) break;
        session.TapCell(x, y);
        play(45);
    }
    const auto counts = frames.PictureCounts();
    EXPECT_EQ(counts.decodes, static_cast<long long>(drawn.size()));
    EXPECT_LE(counts.scaledBytes, engine::sdl::PictureCache::Limits{}.scaledBytes);
}

}  // namespace
