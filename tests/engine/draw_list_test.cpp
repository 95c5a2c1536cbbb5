// The frame as the back ends get it: world sprites through the camera in drawing order, then
// the canvases in theirs, texts placed by what the back end measures, alpha and tint as bytes.
#include "engine/draw_list.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine_test_support.h"

namespace {

using engine::DrawCall;
using engine::DrawColor;
using engine::DrawKind;
using engine::DrawList;
using engine::DrawRect;
using engine::GameObject;
using engine::TextRun;
using engine::TextSize;

// A font whose pictures are 6 pixels a byte wide and a line and a half high, recording what
// it was asked.
class FakeFont : public engine::TextMeasurer {
  public:
    std::vector<TextRun> asked;
    std::optional<TextSize> Measure(const TextRun& run) override {
        asked.push_back(run);
        if (run.text.empty()) return std::nullopt;
        return TextSize{6 * static_cast<int>(run.text.size()), run.pixelSize * 3 / 2};
    }
};

engine::SpritePtr Picture(const char* name, int w, int h) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->width = w;
    s->height = h;
    s->path = std::string("/nowhere/") + name + ".png";  // the list never opens it
    return s;
}

void ExpectRect(const DrawCall& call, DrawRect expected, const std::string& what) {
    EXPECT_NEAR(call.rect.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(call.rect.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(call.rect.w, expected.w, 1e-3f) << what;
    EXPECT_NEAR(call.rect.h, expected.h, 1e-3f) << what;
}

// A 1080x1920 screen, a camera at the origin showing 10 units of height (192 pixels a unit) and
// a canvas matching the width of 640x1136 (1.6875 pixels a canvas unit).
struct DrawListTest : enginetest::WorldFixture {
    FakeFont font;
    DrawList list{&font};
    GameObject& canvasRoot = MakeCanvas();

    DrawListTest() {
        GameObject& cam = world.CreateObject("Main Camera");
        cam.transform().Position({0.f, 0.f, -10.f});
        cam.Add<engine::Camera>();
    }
    GameObject& MakeCanvas() {
        GameObject& root = world.CreateObject("Canvas");
        root.Add<engine::CanvasScaler>();
        root.Add<engine::Canvas>();
        return root;
    }
    engine::SpriteRenderer& Sprite(const char* name, engine::SpritePtr sprite, engine::Vec3 at,
                                   int order) {
        GameObject& o = world.CreateObject(name);
        o.transform().Position(at);
        auto& r = o.Add<engine::SpriteRenderer>();
        r.sprite = std::move(sprite);
        r.sortingOrder = order;
        return r;
    }
    GameObject& Rect(const char* name, GameObject& parent, engine::Vec2 size) {
        GameObject& o = world.CreateObject(name, &parent);
        o.transform().Rect().size = size;
        return o;
    }
    const std::vector<DrawCall>& Collect() {
        list.Clear();
        list.Collect(world);
        return list.Calls();
    }
};

TEST_F(DrawListTest, WorldSpritesGoThroughTheCameraInDrawingOrderWithTheirAlpha) {
    // Created first but drawn last: the drawing order decides, then the creation order.
    auto& top = Sprite("Top", Picture("top", 100, 50), {1.f, 2.f, 0.f}, 5);
    top.color.a = 0.5f;
    top.transform().animAlpha = 0.5f;  // a fading clip on top of the colour's own alpha
    Sprite("Bottom", Picture("bottom", 100, 100), {0.f, 0.f, 0.f}, 0);
    auto plain = std::make_shared<engine::Sprite>();
    plain->width = plain->height = 50;
    plain->tint = engine::Color::FromBytes(200, 100, 0);
    Sprite("Flat", plain, {-1.f, 0.f, 0.f}, 0);
    auto& gone = Sprite("Invisible", Picture("gone", 100, 100), {0.f, 0.f, 0.f}, 9);
    gone.color.a = 0.f;
    canvasRoot.SetActive(false);

    const auto& calls = Collect();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, DrawKind::Sprite);
    EXPECT_EQ(calls[0].sprite->name, "bottom");
    // One unit square at the centre of the screen, in pixels from the top-left corner.
    ExpectRect(calls[0], {444.f, 864.f, 192.f, 192.f}, "bottom");
    EXPECT_EQ(calls[0].color, (DrawColor{255, 255, 255, 255}));
    EXPECT_TRUE(calls[0].stretched);  // 100 pixels drawn 192 wide

    EXPECT_EQ(calls[1].kind, DrawKind::Fill);  // a sprite without pixels fills with its tint
    ExpectRect(calls[1], {300.f, 912.f, 96.f, 96.f}, "flat");
    EXPECT_EQ(calls[1].color, (DrawColor{200, 100, 0, 255}));

    EXPECT_EQ(calls[2].sprite->name, "top");
    // Centre (732, 1344) from the bottom: 576 from the top; 192x96, y down.
    ExpectRect(calls[2], {636.f, 528.f, 192.f, 96.f}, "top");
    EXPECT_EQ(calls[2].color, (DrawColor{255, 255, 255, 64}));  // a quarter

    // At 100 pixels a unit a sprite is drawn at its own size: a plain copy.
    world.MainCamera()->orthographicSize = 9.6f;
    const auto& native = Collect();
    ASSERT_EQ(native.size(), 3u);
    ExpectRect(native[0], {490.f, 910.f, 100.f, 100.f}, "bottom, native");
    EXPECT_FALSE(native[0].stretched);
}

TEST_F(DrawListTest, CanvasesComeAfterTheWorldInTheirOrderWithTextsPlacedByTheirMeasure) {
    Sprite("Tile", Picture("tile", 100, 100), {0.f, 0.f, 0.f}, 100);
    // A second canvas, created later but ordered first.
    GameObject& under = MakeCanvas();
    under.Get<engine::Canvas>()->sortingOrder = -1;
    auto& backdrop = Rect("Backdrop", under, {640.f, 100.f}).Add<engine::Image>();
    backdrop.color = engine::Color::FromBytes(10, 20, 30);

    // A panel fading out at half alpha, with a label of 200x40 canvas units at the centre:
    // 337.5x67.5 pixels, its top-left corner at (371.25, 926.25).
    GameObject& panel = Rect("Panel", canvasRoot, {640.f, 1136.f});
    panel.transform().animAlpha = 0.5f;
    auto& left = Rect("Left", panel, {200.f, 40.f}).Add<engine::Text>();
    left.text = "ab";
    left.fontSize = 20;
    left.align = engine::TextAlign::Left;
    left.bold = true;
    auto& right = Rect("Right", panel, {200.f, 40.f}).Add<engine::Text>();
    right.text = "abcd";
    right.fontSize = 20;
    right.align = engine::TextAlign::Right;
    right.color = engine::Color::FromBytes(255, 0, 0);
    Rect("Empty", panel, {200.f, 40.f}).Add<engine::Text>().text = "";  // nothing to draw

    const auto& calls = Collect();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, DrawKind::Sprite);  // the world first, whatever its order
    EXPECT_EQ(calls[1].kind, DrawKind::Fill);    // then the canvas ordered -1
    EXPECT_EQ(calls[1].color, (DrawColor{10, 20, 30, 255}));

    // 20 canvas units are 34 pixels (33.75 rounded); the box is 337 pixels wide to wrap in.
    ASSERT_EQ(font.asked.size(), 3u);
    EXPECT_EQ(font.asked[0], (TextRun{"ab", 34, true, 337, 0}));
    EXPECT_EQ(font.asked[1], (TextRun{"abcd", 34, false, 337, 2}));
    EXPECT_EQ(calls[2].kind, DrawKind::Text);
    EXPECT_EQ(calls[2].text, font.asked[0]);
    // 12x51 pixels, left in the box and centred in its height.
    ExpectRect(calls[2], {371.25f, 926.25f + (67.5f - 51.f) / 2.f, 12.f, 51.f}, "left");
    EXPECT_EQ(calls[2].color, (DrawColor{255, 255, 255, 128}));  // the panel's half alpha
    ExpectRect(calls[3], {371.25f + 337.5f - 24.f, 926.25f + (67.5f - 51.f) / 2.f, 24.f, 51.f},
               "right");
    EXPECT_EQ(calls[3].color, (DrawColor{255, 0, 0, 128}));

    // A panel faded out entirely draws nothing and measures nothing.
    panel.transform().animAlpha = 0.f;
    font.asked.clear();
    EXPECT_EQ(Collect().size(), 2u);
    EXPECT_TRUE(font.asked.empty());
}

TEST_F(DrawListTest, OverlaysFillOutlineAndCentreTheirTexts) {
    canvasRoot.SetActive(false);
    list.FillRect(0, 0, 10, 10, {1, 2, 3, 0});  // transparent: nothing
    list.OutlineRect(10, 20, 30, 40, {9, 9, 9, 255});
    list.DrawText("x", 20, 100, 200, 50, 40, {255, 255, 255, 255});  // 6x30, centred
    list.DrawText("xy", 20, 100, 200, 50, 40, {255, 255, 255, 0});   // measured, not drawn
    const auto& calls = list.Calls();
    ASSERT_EQ(calls.size(), 5u);
    const std::vector<DrawRect> edges = {{10.f, 20.f, 30.f, 1.f},
                                         {10.f, 59.f, 30.f, 1.f},
                                         {10.f, 21.f, 1.f, 38.f},
                                         {39.f, 21.f, 1.f, 38.f}};
    for (size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(calls[i].kind, DrawKind::Fill);
        EXPECT_EQ(calls[i].rect, edges[i]) << "edge " << i;
    }
    EXPECT_EQ(calls[4].kind, DrawKind::Text);
    EXPECT_EQ(calls[4].rect, (DrawRect{122.f, 205.f, 6.f, 30.f}));
    EXPECT_EQ(font.asked.size(), 2u);

    DrawList blind;  // a back end without a font draws no text
    blind.DrawText("x", 20, 0, 0, 50, 40, {255, 255, 255, 255});
    EXPECT_TRUE(blind.Calls().empty());
}

}  // namespace
