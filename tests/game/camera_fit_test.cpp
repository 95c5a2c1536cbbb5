// The camera fit for the screen shapes phones come in, and the shake.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/game_scene.h"
#include "game/services/camera_abaptive.h"
#include "quiet_log.h"

namespace {

struct FitCase {
    int w, h;
    float match;
    float size;
    bool rootMoves;
};

class CameraFit : public testing::TestWithParam<FitCase> {};

TEST_P(CameraFit, MatchSizeAndRoot) {
    const FitCase& c = GetParam();
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = c.w;
    o.screenHeight = c.h;
    o.settingsFromAssets = false;
    o.settings.rootPosition = {0.25f, -0.5f, 0.f};
    GameSession session(o);
    auto& world = session.world();
    auto* fit = world.Find("Canvas")->Get<CameraAbaptive>();
    ASSERT_TRUE(fit);
    EXPECT_FLOAT_EQ(fit->cs->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    EXPECT_NEAR(world.MainCamera()->orthographicSize, c.size, 0.005f) << c.w << "x" << c.h;
    const engine::Vec3 root = world.Find("GameRoot")->transform().Position();
    EXPECT_FLOAT_EQ(root.x, 0.25f);
    EXPECT_FLOAT_EQ(root.y, c.rootMoves ? 0.f : -0.5f) << c.w << "x" << c.h;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CameraFit,
    testing::Values(FitCase{1080, 1920, 0.f, 5.12f, false}, FitCase{1080, 2340, 0.f, 6.24f, true},
                    FitCase{1170, 2532, 0.f, 6.2326f, false},
                    FitCase{1242, 2688, 0.f, 6.2330f, true}, FitCase{768, 1024, 1.f, 5.112f, false},
                    FitCase{640, 1136, 0.f, 5.112f, false},
                    FitCase{1126, 2436, 0.f, 6.2306f, false}),
    [](const auto& info) {
        return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
    });

TEST(CameraShake, LastsHalfToSevenTenthsOfASecondWithinATenthAndReturnsToRest) {
    const testsupport::QuietLog quiet;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SessionOptions o;
        o.seed = seed;
        GameSession session(o);
        auto& world = session.world();
        auto* camera = world.MainCamera();
        const engine::Vec3 rest = camera->transform().Position();
        session.loop().Key("G");
        int shakenFrames = 0;
        float maxOffset = 0.f;
        for (int i = 0; i < 120; ++i) {
            session.StepFrames(1);
            const float d = engine::Distance(camera->transform().Position(), rest);
            maxOffset = std::max(maxOffset, d);
            if (d > 0.f) shakenFrames = i + 1;
        }
        EXPECT_LE(maxOffset, 0.1f + 1e-5f);
        EXPECT_GT(maxOffset, 0.f);
        // 5 to 7 units at 10 per second of 1/60 s frames: 30 to 42 frames (43 with rounding).
        EXPECT_GE(shakenFrames, 29) << seed;
        EXPECT_LE(shakenFrames, 43) << seed;
        EXPECT_EQ(camera->transform().Position(), rest);
    }
}

// A window sleeps while nothing moves: the shake must say it moves until the camera is back at
// rest, or it stops half-way until the next input.
TEST(CameraShake, KeepsTheWorldMovingUntilTheCameraIsBackAtRest) {
    const testsupport::QuietLog quiet;
    for (uint64_t seed : {1u, 5u, 9u}) {
        SessionOptions o;
        o.seed = seed;
        GameSession session(o);
        auto& world = session.world();
        auto* camera = world.MainCamera();
        auto* shake = world.Find("Canvas")->Get<CameraAbaptive>();
        ASSERT_TRUE(shake);
        // The start screen comes to rest first, as a window's loop would find it.
        ASSERT_TRUE(session.loop().RunUntil([&] { return !world.AnythingMoving(); }, 600));
        const engine::Vec3 rest = camera->transform().Position();

        session.loop().Key("G");
        session.StepFrames(1);  // the frame of the key, which wakes a sleeping window
        ASSERT_GT(shake->shakeCount, 0.f);
        // From here on, frames run only while something moves, as in the window.
        int frames = 0;
        bool offRest = false;
        while (world.AnythingMoving() && frames < 600) {
            offRest |= camera->transform().Position() != rest;
            EXPECT_TRUE(shake->IsAnimating()) << "frame " << frames;
            session.StepFrames(1);
            ++frames;
        }
        EXPECT_TRUE(offRest) << seed;
        EXPECT_EQ(camera->transform().Position(), rest) << seed;
        EXPECT_EQ(shake->shakeCount, 0.f);
        EXPECT_FALSE(shake->IsAnimating());
        EXPECT_FALSE(world.AnythingMoving());
        // 5 to 7 units at 10 per second of 1/60 s frames, and the frame that puts it back.
        EXPECT_GE(frames, 29) << seed;
        EXPECT_LE(frames, 44) << seed;
    }
}

}  // namespace
