// The window's banner placeholder is drawn and takes touches exactly where the engine says a
// banner shows (the area the screens keep clear), at the top and at the bottom.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ads/ad_placeholders.h"
#include "engine/ads/ad_sdk.h"
#include "engine/backend/sdl/png_file.h"
#include "engine/backend/sdl/sdl_app.h"
#include "engine/world.h"
#include "game/app/app_identity.h"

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
    ASSERT_TRUE(engine::sdl::RenderToPng(world, path, identity::AdPlaceholderTexts()));
    std::string error;
    SDL_Surface* picture = engine::sdl::LoadPng(path, error);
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
    EXPECT_FALSE(engine::ads::AdPlaceholderTouch(world, left - 1, top + inset, false));
    EXPECT_FALSE(engine::ads::AdPlaceholderTouch(world, left + inset, above, false));
    EXPECT_TRUE(engine::ads::AdPlaceholderTouch(world, left + inset, top + inset, false));
    EXPECT_TRUE(engine::ads::AdPlaceholderTouch(world, right, bottom, false));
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

// The rewarded ad's line comes from the application's words: whole seconds rounded up while
// it counts down (so it never says 0 with the reward still to come), then the ready text.
TEST(RewardedPlaceholder, CountsDownInWholeSecondsThroughTheApplicationsText) {
    AdSdkSettings settings;
    settings.rewardCountdownFrames = 150;  // two and a half seconds
    settings.viewerClosesAfterFrames = -1;
    AdSdk::Shared().Reset(settings);
    engine::WorldConfig cfg;
    cfg.screenWidth = 540;
    cfg.screenHeight = 960;
    engine::World world(cfg);
    RewardedAd ad("rewarded-id");
    ad.LoadAd(AdRequest::Builder().Build());
    for (int i = 0; i < 3 && !ad.IsLoaded(); ++i)
        AdSdk::Shared().Step();
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    AdSdk::Shared().Step();
    ASSERT_EQ(AdSdk::Shared().VisibleAds().size(), 1u);

    std::vector<int> asked;  // the seconds the overlay asked for, frame by frame
    engine::ads::PlaceholderTexts texts;
    texts.rewardCountdown = [&asked](int seconds) {
        asked.push_back(seconds);
        return std::to_string(seconds);
    };
    texts.rewardReady = "ready";
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    int readyFrames = 0;
    {
        engine::sdl::FrameRenderer frames(renderer);
        frames.SetOverlay([&texts](engine::sdl::FrameRenderer& f, engine::World& w) {
            engine::ads::DrawAdPlaceholders(f.Calls(), w, texts);
        });
        for (int frame = 0; frame < 200; ++frame) {
            const size_t before = asked.size();
            frames.Draw(world);
            if (AdSdk::Shared().VisibleAds().at(0).countdownFrames == 0) {
                EXPECT_EQ(asked.size(), before) << "the countdown asked for after the reward";
                ++readyFrames;
            } else {
                EXPECT_EQ(asked.size(), before + 1) << "frame " << frame;
            }
            AdSdk::Shared().Step();
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    AdSdk::Shared().Reset();

    // 150 frames: 30 of them read 3 seconds, then 60 each read 2 and 1; never 0.
    std::map<int, int> framesPerSecond;
    for (int s : asked)
        ++framesPerSecond[s];
    EXPECT_EQ(framesPerSecond, (std::map<int, int>{{1, 60}, {2, 60}, {3, 30}}));
    EXPECT_TRUE(std::is_sorted(asked.rbegin(), asked.rend())) << "the seconds went back up";
    EXPECT_EQ(readyFrames, 200 - 150);
}

}  // namespace
