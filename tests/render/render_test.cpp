// Off-screen pictures of real frames: the whole board is inside the picture on every phone
// shape, each cell shows its tile's ground colour, and Chinese text has real glyphs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/backend/sdl/frame_renderer.h"
#include "engine/backend/sdl/png_file.h"
#include "engine/backend/sdl/sdl_app.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/app_identity.h"
#include "game/app/game_scene.h"
#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"
#include "quiet_log.h"

namespace {

struct Rgb {
    int r, g, b;
};

// The base colour of each ground, in ColorType order.
const Rgb kGround[] = {{150, 104, 64}, {150, 214, 96}, {46, 128, 70},
                       {238, 200, 76}, {242, 186, 36}, {232, 236, 240}};

int Nearest(Rgb p) {
    int best = 0;
    long bestD = 1L << 40;
    for (int i = 0; i < 6; ++i) {
        const long d = (p.r - kGround[i].r) * (p.r - kGround[i].r) +
                       (p.g - kGround[i].g) * (p.g - kGround[i].g) +
                       (p.b - kGround[i].b) * (p.b - kGround[i].b);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

Rgb PixelAt(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

std::string TempPng(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

class ScreenShapes : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScreenShapes, WholeBoardIsInsideAndEveryCellShowsItsGround) {
    const auto [w, h] = GetParam();
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    GameSession session(o);
    session.StartGame();
    ASSERT_TRUE(session.Settle());
    // The first game of a device opens the rules over the board; the player closes them.
    for (const char* page : {"Canvas/PanelGuidance/TipMenuEquip/CloseButton",
                             "Canvas/PanelGuidance/TipMenuSkill/CloseButton"})
        session.world().FindPath(page)->Get<engine::Button>()->Click();
    const std::string path =
        TempPng("ff-render-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    ASSERT_TRUE(engine::sdl::RenderToPng(session.world(), path, identity::AdPlaceholderTexts()));
    std::string error;
    SDL_Surface* picture = engine::sdl::LoadPng(path, error);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, w);
    EXPECT_EQ(picture->h, h);
    auto* board = EliminateManager::Instance();
    auto* camera = session.world().MainCamera();
    for (int x = 0; x < board->xCol; ++x) {
        for (int y = 0; y < board->yRow; ++y) {
            const SoilItemData* tile = board->arrSoil.At(x, y);
            ASSERT_TRUE(tile && tile->CanColor());
            // Both corners of the tile's square are inside the picture.
            const engine::Vec3 centre = tile->transform().Position();
            for (float dx : {-0.5f, 0.5f})
                for (float dy : {-0.5f, 0.5f}) {
                    const engine::Vec3 p =
                        camera->WorldToScreenPoint(centre + engine::Vec3{dx, dy, 0.f});
                    EXPECT_GE(p.x, 0.f);
                    EXPECT_LE(p.x, static_cast<float>(w));
                    EXPECT_GE(p.y, 0.f);
                    EXPECT_LE(p.y, static_cast<float>(h));
                }
            // The ground shows around the equipment picture: sample inside the tile's rim.
            const engine::Vec3 rim =
                camera->WorldToScreenPoint(centre + engine::Vec3{-0.43f, 0.f, 0.f});
            const Rgb got =
                PixelAt(picture, static_cast<int>(rim.x), h - 1 - static_cast<int>(rim.y));
            EXPECT_EQ(Nearest(got), ToInt(tile->SoilItemColorCommponent()->color))
                << "cell " << x << "," << y << " pixel " << got.r << "," << got.g << "," << got.b;
        }
    }
    SDL_FreeSurface(picture);
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenShapes,
                         testing::Values(std::pair{1080, 1920}, std::pair{1080, 2340},
                                         std::pair{768, 1024}, std::pair{640, 1136}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

// Draws one text on a canvas and returns the distinct pixel values of its rectangle.
std::set<Uint32> TextPixels(const std::string& s) {
    engine::WorldConfig cfg;
    cfg.screenWidth = 400;
    cfg.screenHeight = 120;
    engine::World world(cfg);
    auto& root = world.CreateObject("Canvas");
    root.Add<engine::Canvas>();
    auto& label = world.CreateObject("Label", &root);
    label.transform().Rect().size = {400.f, 120.f};
    auto& text = label.Add<engine::Text>();
    text.text = s;
    text.fontSize = 64;
    const std::string path = TempPng("ff-render-text.png");
    EXPECT_TRUE(engine::sdl::RenderToPng(world, path, identity::AdPlaceholderTexts()));
    std::string error;
    SDL_Surface* picture = engine::sdl::LoadPng(path, error);
    std::set<Uint32> values;
    for (int y = 0; y < picture->h; y += 2)
        for (int x = 0; x < picture->w; x += 2) {
            const Rgb p = PixelAt(picture, x, y);
            values.insert(static_cast<Uint32>(p.r << 16 | p.g << 8 | p.b));
        }
    SDL_FreeSurface(picture);
    return values;
}

TEST(Text, ChineseRendersWithRealGlyphs) {
    std::string message;
    ASSERT_FALSE(engine::sdl::FindCjkFont(message).empty()) << message;
    const auto a = TextPixels("再来一局");
    const auto b = TextPixels("游戏结束");
    // Antialiased glyph edges give many shades; two different texts draw different pictures,
    // which empty boxes for missing glyphs would not.
    EXPECT_GT(a.size(), 10u);
    EXPECT_NE(a, b);
}

}  // namespace
