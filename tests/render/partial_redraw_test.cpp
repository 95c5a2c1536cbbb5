// The window's software drawing keeps the last frame and draws again only where this frame's
// calls differ from it; a frame that shows the same picture is not drawn at all. Both must give
// exactly the pixels of drawing each frame whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ads/ad_placeholders.h"
#include "engine/backend/sdl/frame_renderer.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/app_identity.h"
#include "game/app/autoplay.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/ui/ui_mangger.h"
#include "quiet_log.h"

namespace {

// A software renderer with its own picture, in the window's pixel format, drawing the frame
// with the ad placeholders over it as the window does; it draws into a target texture of the
// screen's size, so that the screen size can change under it.
class Target {
  public:
    explicit Target(bool retained) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        frames_ = std::make_unique<engine::sdl::FrameRenderer>(renderer_);
        frames_->SetRetainedTarget(retained);
        frames_->SetOverlay([texts = identity::AdPlaceholderTexts()](
                                engine::sdl::FrameRenderer& frames, engine::World& world) {
            engine::ads::DrawAdPlaceholders(frames.Calls(), world, texts);
        });
    }
    ~Target() {
        frames_.reset();
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    engine::sdl::FrameRenderer& frames() { return *frames_; }

    // Draws the world's frame into a target of its screen size; returns what Draw returned.
    bool Draw(engine::World& world) {
        const int w = world.ScreenWidth(), h = world.ScreenHeight();
        if (w != w_ || h != h_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_TARGET, w, h);
            w_ = w;
            h_ = h;
        }
        SDL_SetRenderTarget(renderer_, texture_);
        return frames_->Draw(world);
    }
    std::vector<Uint32> Pixels() {
        std::vector<Uint32> p(static_cast<size_t>(w_) * static_cast<size_t>(h_));
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, p.data(), w_ * 4);
        return p;
    }
    int Width() const { return w_; }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<engine::sdl::FrameRenderer> frames_;
    SDL_Texture* texture_ = nullptr;
    int w_ = 0, h_ = 0;
};

// The first pixel where two pictures differ.
std::string FirstDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int width) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if ((a[i] & 0xffffffu) != (b[i] & 0xffffffu)) {
            std::ostringstream s;
            s << "pixel " << i % static_cast<size_t>(width) << "," << i / static_cast<size_t>(width)
              << ": whole " << std::hex << (a[i] & 0xffffffu) << ", repainted "
              << (b[i] & 0xffffffu);
            return s.str();
        }
    return a.size() == b.size() ? "" : "sizes differ";
}

void Press(GameSession& session, const std::string& path) {
    engine::GameObject* o = session.world().FindPath(path);
    ASSERT_TRUE(o && o->Get<engine::Selectable>()) << path;
    o->Get<engine::Selectable>()->Click();
}

// Scenes of a first game, each followed by frames at the window's 30 a second; both renderers
// see every frame, so both scale the same pictures the same way.
struct Stage {
    const char* name;
    std::function<void(GameSession&)> act;
    int frames;
};

TEST(PartialRedraw, GivesThePixelsOfWholeFramesFrameByFrame) {
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = 540;
    o.screenHeight = 960;
    GameSession session(o);
    Target whole(false), partial(true);
    const auto tapLargest = [](GameSession& s) {
        int x = 0, y = 0;
        ASSERT_TRUE(autoplay::Settle(s));
        ASSERT_TRUE(LargestGroup(x, y));
        s.TapCell(x, y);
    };
    const std::vector<Stage> stages = {
        {"start screen", [](GameSession&) {}, 4},
        {"rules over the board",
         [](GameSession& s) {
             Press(s, "Canvas/PanelStart/StartButton");
             s.Settle();
         },
         4},
        {"board", [](GameSession&) { UIMangger::Instance()->HidePanelGuidance(); }, 4},
        // Tiles fly to the tapped one, the score counts, the board falls and refills.
        {"a merge and its cascade", tapLargest, 45},
        {"another merge", tapLargest, 45},
        // A translucent backdrop over the board: a pixel blended twice would come out darker.
        {"pause over the board",
         [](GameSession& s) { Press(s, "Canvas/PanelMain/HUD/PauseButton"); }, 20},
        {"back to the board", [](GameSession& s) { Press(s, "Canvas/PanelPush/ContinueButton"); },
         20},
        {"no merge left mask", [](GameSession&) { UIMangger::Instance()->ShowPanelMask(); }, 20},
        {"a taller screen", [](GameSession& s) { s.world().SetScreenSize(720, 1560); }, 3},
    };
    for (const Stage& stage : stages) {
        stage.act(session);
        if (testing::Test::HasFatalFailure()) return;
        for (int f = 0; f < stage.frames; ++f) {
            session.StepSeconds(1.0 / 30.0);
            whole.Draw(session.world());
            partial.Draw(session.world());
            ASSERT_EQ(FirstDifference(whole.Pixels(), partial.Pixels(), whole.Width()), "")
                << stage.name << ", frame " << f;
        }
    }
}

// A frame is left out only when it would be the very picture the target still holds, and what
// is drawn again leaves no trace of the last frame: a moved tile's old place, a text under a
// translucent overlay blended once.
TEST(PartialRedraw, LeavesOutAFrameOnlyWhenNothingDrawnChanged) {
    engine::WorldConfig cfg;
    cfg.screenWidth = 200;
    cfg.screenHeight = 200;
    engine::World world(cfg);
    auto& camera = world.CreateObject("Camera");
    camera.transform().Position({0.f, 0.f, -10.f});
    camera.Add<engine::Camera>().orthographicSize = 1.f;
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->width = sprite->height = 50;
    sprite->tint = engine::Color::FromBytes(200, 40, 40);
    auto& tile = world.CreateObject("Tile").Add<engine::SpriteRenderer>();
    tile.sprite = sprite;
    auto& root = world.CreateObject("Canvas");
    root.Add<engine::Canvas>();
    auto& label = world.CreateObject("Label", &root);
    label.transform().Rect().size = {200.f, 60.f};
    auto& text = label.Add<engine::Text>();
    text.text = "12";
    bool veil = false;
    Target whole(false), partial(true);
    for (Target* t : {&whole, &partial})
        t->frames().SetOverlay([&veil](engine::sdl::FrameRenderer& f, engine::World&) {
            if (veil) f.FillRect({0, 60, 140, 100}, {0, 0, 0, 128});
        });

    struct Case {
        const char* change;
        std::function<void()> act;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"a text", [&] { text.text = "13"; }, true},
        {"a text's colour", [&] { text.color.a = 0.5f; }, true},
        {"a tile's place",
         [&] {
             tile.transform().Position({0.3f, 0.2f, 0.f});
         },
         true},
        {"a translucent overlay", [&] { veil = true; }, true},
        {"a text under the overlay", [&] { text.text = "14"; }, true},
        {"a tile under the overlay",
         [&] {
             tile.transform().Position({0.f, 0.f, 0.f});
         },
         true},
        {"a tile's tint", [&] { tile.color = engine::Color::FromBytes(0, 0, 255); }, true},
        {"a hidden label", [&] { label.SetActive(false); }, true},
        {"a tile off the screen",
         [&] {
             tile.transform().Position({5.f, 0.f, 0.f});
         },
         true},
        {"the tile further off the screen",
         [&] {
             tile.transform().Position({6.f, 0.f, 0.f});
         },
         false},
        {"the targets lost their picture",
         [&] {
             whole.frames().Invalidate();
             partial.frames().Invalidate();
         },
         true},
        {"the screen size", [&] { world.SetScreenSize(240, 200); }, true},
    };
    ASSERT_TRUE(whole.Draw(world));
    ASSERT_TRUE(partial.Draw(world)) << "the first frame is always drawn";
    for (const Case& c : cases) {
        c.act();
        // Drawing whole leaves out only frames equal to the last one.
        whole.Draw(world);
        EXPECT_EQ(partial.Draw(world), c.drawn) << c.change;
        EXPECT_EQ(FirstDifference(whole.Pixels(), partial.Pixels(), whole.Width()), "") << c.change;
        EXPECT_FALSE(partial.Draw(world)) << "again after " << c.change;
    }
}

}  // namespace

// The window's start: its first frame makes the scaled copies of the pictures it draws, while
// the ad stand-in still loads and the world counts as moving, so that the second frame shows
// the very same picture and is not presented; the start screen is still after one frame.
TEST(FirstFrame, ShowsTheStartScreenAsTheSecondFrameDoes) {
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = 540;
    o.screenHeight = 960;
    o.adSettings.loadDelayFrames = 45;  // as in the window
    GameSession session(o);
    ASSERT_TRUE(session.world().AnythingMoving());
    Target whole(false), partial(true);
    EXPECT_TRUE(whole.Draw(session.world()));
    EXPECT_TRUE(partial.Draw(session.world()));
    const std::vector<Uint32> first = whole.Pixels();
    for (int f = 1; f <= 3; ++f) {
        session.StepSeconds(1.0 / 30.0);
        ASSERT_TRUE(session.world().AnythingMoving()) << "frame " << f;
        whole.Draw(session.world());
        EXPECT_FALSE(partial.Draw(session.world())) << "frame " << f << " was presented";
        ASSERT_EQ(FirstDifference(first, whole.Pixels(), whole.Width()), "") << "frame " << f;
    }
}
