// The window's banner placeholder is drawn and takes touches exactly where the engine says a
// banner shows (the area the screens keep clear), at the top and at the bottom.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/backend/sdl/ad_overlay.h"
#include "engine/backend/sdl/sdl_app.h"
#include "engine/world.h"

namespace {

using namespace engine::ads;

int Brightness(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return (r + g + b) / 3;
}

struct OverlayCase {
    int width, height;
    AdPosition position;
};

void PrintTo(const OverlayCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.position == AdPosition::Top ? " top" : " bottom");
}

class BannerPlaceholder : public testing::TestWithParam<OverlayCase> {
  protected:
    void SetUp() override { AdSdk::Shared().Reset(); }
    void TearDown() override { AdSdk::Shared().Reset(); }
};

TEST_P(BannerPlaceholder, IsDrawnAndTouchedInTheBannersArea) {
    const OverlayCase& c = GetParam();
    engine::WorldConfig cfg;
    cfg.screenWidth = c.width;
    cfg.screenHeight = c.height;
    engine::World world(cfg);
    BannerView view("banner-id", AdSize::Banner(), c.position);
    view.LoadAd(AdRequest::Builder().Build());
    for (int i = 0; i < 3; ++i)
        AdSdk::Shared().Step();
    ASSERT_EQ(AdSdk::Shared().VisibleAds().size(), 1u);

    const ScreenRect area = BannerArea(AdSize::Banner(), c.position, c.width, c.height);
    // In the picture's rows, from the top.
    const int top = c.height - area.Top(), bottom = c.height - area.y - 1;
    const int left = area.x, right = area.Right() - 1;
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("ff-banner-" + std::to_string(c.width) + "x" + std::to_string(c.height) +
          (c.position == AdPosition::Top ? "-top" : "-bottom") + ".png"))
            .string();
    ASSERT_TRUE(engine::sdl::RenderToPng(world, path));
    SDL_Surface* picture = IMG_Load(path.c_str());
    ASSERT_TRUE(picture);
    // The strip is light inside its corners and the dark background right outside them.
    const int inset = 3;
    for (const auto& [x, y] : {std::pair{left + inset, top + inset},
                               {right - inset, top + inset},
                               {left + inset, bottom - inset},
                               {right - inset, bottom - inset}})
        EXPECT_GT(Brightness(picture, x, y), 200) << "inside at " << x << "," << y;
    const int above = c.position == AdPosition::Top ? bottom + 2 : top - 2;
    for (const auto& [x, y] :
         {std::pair{left + inset, above}, {left - 2, top + inset}, {right + 2, bottom - inset}})
        EXPECT_LT(Brightness(picture, x, y), 100) << "outside at " << x << "," << y;
    SDL_FreeSurface(picture);

    // Touches in the area go to the banner; just outside they reach the game.
    EXPECT_FALSE(engine::sdl::AdPlaceholderTouch(world, left - 1, top + inset, false));
    EXPECT_FALSE(engine::sdl::AdPlaceholderTouch(world, left + inset, above, false));
    EXPECT_TRUE(engine::sdl::AdPlaceholderTouch(world, left + inset, top + inset, false));
    EXPECT_TRUE(engine::sdl::AdPlaceholderTouch(world, right, bottom, false));
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerPlaceholder,
                         testing::Values(OverlayCase{540, 960, AdPosition::Top},
                                         OverlayCase{540, 960, AdPosition::Bottom},
                                         OverlayCase{1080, 2340, AdPosition::Top},
                                         OverlayCase{1280, 720, AdPosition::Top}),
                         [](const testing::TestParamInfo<OverlayCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.position == AdPosition::Top ? "_top" : "_bottom");
                         });

}  // namespace
