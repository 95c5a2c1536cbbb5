// The window's pictures: each file decoded once however many sizes it is drawn at, a size kept
// only when it is drawn steadily, and the caches within their bytes.
#include "engine/backend/sdl/picture_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/frame_renderer.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/autoplay.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/ui/ui_mangger.h"

namespace {

namespace fs = std::filesystem;

struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::vector<SDL_Texture*> retired;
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
    engine::sdl::PictureCache cache(target.renderer,
                                    [&](SDL_Texture* t) { target.retired.push_back(t); });
    const engine::SpritePtr sprite = PictureFile();
    ASSERT_TRUE(sprite);
    // A pulse: a new size every frame, none kept.
    cache.SetMoving(true);
    for (int size = 20; size < 60; size += 2) {
        EXPECT_EQ(cache.Scaled(sprite, size, size), nullptr) << size;
        EXPECT_NE(cache.Whole(sprite), nullptr);
        cache.EndFrame();
    }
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
    engine::sdl::PictureCache cache(
        target.renderer, [&](SDL_Texture* t) { target.retired.push_back(t); }, limits);
    const engine::SpritePtr sprite = PictureFile();
    ASSERT_TRUE(sprite);
    cache.SetMoving(true);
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

// A first game drawn frame by frame as the window draws it: no picture file is decoded twice.
TEST(PictureCache, AGameDecodesEachPictureFileOnce) {
    engine::Log::SetEcho(false);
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
    engine::Log::SetEcho(true);
}

}  // namespace
