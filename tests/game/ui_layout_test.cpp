// The screen layout: every documented object path is there, controls are large enough for a
// finger, and on every listed screen shape the in-game controls stay clear of the board.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/camera.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

struct Rect {
    float l, b, r, t;
    bool Overlaps(const Rect& o) const { return l < o.r && o.l < r && b < o.t && o.b < t; }
    bool Inside(float w, float h) const { return l >= 0.f && b >= 0.f && r <= w && t <= h; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "[" << r.l << ", " << r.b << " .. " << r.r << ", " << r.t << "]";
}

/// The screen rectangle of a canvas object, as the renderer places it.
Rect ScreenRectOf(const engine::GameObject& o) {
    const engine::Transform& tr = o.transform();
    const engine::Vec3 p = tr.Position();
    const engine::Vec3 s = tr.LossyScale();
    const engine::Vec2 size = tr.RectSize();
    const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    const float l = p.x - tr.Rect().pivot.x * w, b = p.y - tr.Rect().pivot.y * h;
    return {l, b, l + w, b + h};
}

/// The paths listed in the comment block at the top of the layout's header.
std::vector<std::string> DocumentedPaths() {
    std::ifstream in(std::string(FF_ASSETS_DIR) + "/../game/ui/screens_layout.h");
    std::vector<std::string> paths;
    std::string text;
    while (std::getline(in, text)) {
        // "//   Canvas/PanelStart/StartButton      start a game"
        if (text.rfind("//", 0) != 0) continue;
        const size_t start = text.find_first_not_of(' ', 2);
        if (start == std::string::npos || text.compare(start, 7, "Canvas/") != 0) continue;
        paths.push_back(text.substr(start, text.find(' ', start) - start));
    }
    return paths;
}

class Layout : public UiTest {};

TEST_F(Layout, EveryDocumentedPathIsThere) {
    const auto paths = DocumentedPaths();
    ASSERT_GE(paths.size(), 40u) << "the list at the top of screens_layout.h was not found";
    for (const auto& path : paths)
        EXPECT_TRUE(Obj(path)) << path;
    // Every button of the screens is documented, so the runner can reach it.
    std::vector<engine::Button*> buttons;
    Obj("Canvas")->GetAllInChildren(buttons);
    for (engine::Button* b : buttons) {
        std::string path;
        for (const engine::GameObject* o = &b->gameObject(); o; o = o->Parent())
            path = o->Name() + (path.empty() ? "" : "/" + path);
        EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
    }
}

TEST_F(Layout, ControlsAreLargeEnoughForAFinger) {
    std::vector<engine::Selectable*> controls;
    Obj("Canvas")->GetAllInChildren(controls);
    ASSERT_GT(controls.size(), 30u);
    for (engine::Selectable* c : controls) {
        const engine::Vec2 size = c->transform().RectSize();
        EXPECT_GE(size.y, 88.f) << c->gameObject().Name();
        EXPECT_GE(size.x, 88.f) << c->gameObject().Name();
    }
}

struct ScreenCase {
    int width, height;
};

class LayoutOnScreen : public UiTest, public testing::WithParamInterface<ScreenCase> {
  protected:
    LayoutOnScreen() : UiTest(Options()) {}
    static SessionOptions Options() {
        SessionOptions o;
        o.screenWidth = GetParam().width;
        o.screenHeight = GetParam().height;
        return o;
    }
    /// The screen rectangles of the tiles.
    std::vector<Rect> Tiles() {
        std::vector<Rect> tiles;
        const engine::Camera& camera = *world().MainCamera();
        for (int32_t x = 0; x < board().xCol; ++x)
            for (int32_t y = 0; y < board().yRow; ++y) {
                const engine::Vec3 c = board().arrSoil.At(x, y)->transform().Position();
                const engine::Vec3 a = camera.WorldToScreenPoint(c - engine::Vec3{0.5f, 0.5f, 0});
                const engine::Vec3 b = camera.WorldToScreenPoint(c + engine::Vec3{0.5f, 0.5f, 0});
                tiles.push_back({a.x, a.y, b.x, b.y});
            }
        return tiles;
    }
};

TEST_P(LayoutOnScreen, InGameControlsStayOnScreenAndClearOfTheBoard) {
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    StartAndCloseGuidance();
    const auto tiles = Tiles();
    for (const Rect& t : tiles)
        ASSERT_TRUE(t.Inside(w, h)) << "the board itself leaves the screen: " << t;
    const char* inGame[] = {"Canvas/PanelMain/HUD/StepNumberMenu",
                            "Canvas/PanelMain/HUD/ScoreMenu",
                            "Canvas/PanelMain/HUD/IndependentMenu",
                            "Canvas/PanelMain/HUD/PauseButton",
                            "Canvas/PanelMain/HUD/TaskTipMenu",
                            "Canvas/PanelMain/PanelButtom/HammerButton",
                            "Canvas/PanelMain/PanelButtom/ColorButton",
                            "Canvas/PanelMain/PanelButtom/MoveButton",
                            "Canvas/PanelTip/Card",
                            "Canvas/PanelTip/TextTipMenu",
                            "Canvas/PanelTip/ButtonTipMenu",
                            "Canvas/PanelTip/CloseButton",
                            "Canvas/PanelTip/ButtonTipMenu/YesButton"};
    for (const char* path : inGame) {
        const Rect r = ScreenRectOf(*Obj(path));
        EXPECT_TRUE(r.Inside(w, h)) << path << " " << r;
        for (const Rect& t : tiles)
            EXPECT_FALSE(r.Overlaps(t)) << path << " " << r << " covers the tile at " << t;
    }
    // The mask covers the board but leaves the pause button and the skill bar free.
    const Rect mask = ScreenRectOf(*Obj("Canvas/PanelMask/Dim"));
    for (const char* path :
         {"Canvas/PanelMain/HUD/PauseButton", "Canvas/PanelMain/PanelButtom/HammerButton"})
        EXPECT_FALSE(mask.Overlaps(ScreenRectOf(*Obj(path)))) << path;
    // Room for the top banner (50 dp, about 80 reference pixels) above the HUD.
    const float scale = std::fabs(Obj("Canvas")->transform().LossyScale().y);
    EXPECT_LE(ScreenRectOf(*Obj("Canvas/PanelMain/HUD")).t, h - 76.f * scale);
    // The overlays' cards fit on the screen.
    for (const char* path :
         {"Canvas/PanelPush/Card", "Canvas/PanelGameOver/Card", "Canvas/PanelGuidance/Card",
          "Canvas/PanelTask/Card", "Canvas/PanelEquip/Card", "Canvas/PanelRanking/Card"})
        EXPECT_TRUE(ScreenRectOf(*Obj(path)).Inside(w, h)) << path;
}

INSTANTIATE_TEST_SUITE_P(Phones, LayoutOnScreen,
                         testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2340},
                                         ScreenCase{1170, 2532}, ScreenCase{1242, 2688},
                                         ScreenCase{720, 1280}, ScreenCase{1440, 3200},
                                         ScreenCase{768, 1024}, ScreenCase{1600, 2560}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
