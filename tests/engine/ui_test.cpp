// User interface: canvas scaling, anchored layout, buttons and toggles, and touches through the
// world's pointer handling.
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "engine_test_support.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::CanvasScaler;
using engine::GameObject;
using engine::Image;
using engine::Toggle;
using engine::ToggleGroup;
using engine::Vec2;
using engine::Vec3;

// The width and height are screen pixels, and expected is in pixels per canvas unit.
struct ScaleCase {
    int width, height;
    float match;
    float expected;
};

TEST(CanvasScaler, MatchesWidthHeightOrALogarithmicBlend) {
    // The reference size is 640x1136. For 1280x1136 the ratios are 2 and 1. Halfway between their
    // logarithms is the square root of 2, about 1.414, where a plain average would give 1.5.
    const std::vector<ScaleCase> cases = {
        {1080, 1920, 0.f, 1080.f / 640.f},
        {1080, 1920, 1.f, 1920.f / 1136.f},
        {640, 1136, 0.5f, 1.f},
        {1280, 1136, 0.5f, std::sqrt(2.f)},  // twice as wide, as high: halfway in log space
        {1280, 1136, 0.f, 2.f},
        {1280, 1136, 1.f, 1.f},
        {1280, 1136, 2.f, 1.f},  // the match is clamped to 0..1
        {320, 568, 0.f, 0.5f},
    };
    for (const auto& c : cases) {
        // This scaler is attached to no object: the factor depends only on its own fields and the
        // size passed in.
        CanvasScaler scaler;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactor(c.width, c.height), c.expected, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

// A 1080x1920 screen, a canvas with reference 640x1136 matching the width: 1.6875 pixels a unit.
struct CanvasTest : enginetest::WorldFixture {
    // Must come before canvas, whose initialiser calls MakeCanvas and adds components to this
    // object.
    GameObject& root = world.CreateObject("Canvas");
    Canvas& canvas = MakeCanvas();

    Canvas& MakeCanvas() {
        root.Add<CanvasScaler>();
        return root.Add<Canvas>();
    }
    // Makes a child whose position and size are in canvas units, while the anchor is a fraction of
    // the parent's rectangle. The pivot is left at its default, the centre, which the expected
    // edges in the tests rely on.
    GameObject& Rect(const char* name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        GameObject& o = world.CreateObject(name, &parent);
        auto& r = o.transform().Rect();
        r.anchor = anchor;
        r.anchoredPosition = pos;
        r.size = size;
        return o;
    }
    static constexpr float kScale = 1080.f / 640.f;
};

// Ignores z, and allows a hundredth of a pixel for the scaling arithmetic.
void ExpectNear(Vec3 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << actual;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << actual;
}

TEST_F(CanvasTest, CanvasCoversTheScreenAtItsScaleFactor) {
    EXPECT_NEAR(canvas.ScaleFactor(), kScale, 1e-5f);
    const Vec2 size = root.transform().RectSize();
    EXPECT_NEAR(size.x, 640.f, 1e-3f);
    // Only the width is matched, so the height is not the reference 1136 but 1920 / 1.6875, about
    // 1137.8 units.
    EXPECT_NEAR(size.y, 1920.f / kScale, 1e-3f);
    ExpectNear(root.transform().Position(), {540.f, 960.f});

    // The new factor is 1280 / 640 = 2, whatever the height, and the centre moves to half of each
    // side.
    world.SetScreenSize(1280, 720);  // a turned or resized screen refits the canvas
    EXPECT_NEAR(canvas.ScaleFactor(), 2.f, 1e-5f);
    ExpectNear(root.transform().Position(), {640.f, 360.f});
}

TEST_F(CanvasTest, ScalerAddedAfterTheCanvasTakesEffect) {
    GameObject& other = world.CreateObject("Late Canvas");
    Canvas& late = other.Add<Canvas>();
    // Without a scaler one unit is one pixel. The same canvas must pick up the scaler added next,
    // so the factor cannot be fixed when the canvas is made.
    EXPECT_NEAR(late.ScaleFactor(), 1.f, 1e-5f);
    other.Add<CanvasScaler>().matchWidthOrHeight = 0.f;
    EXPECT_NEAR(late.ScaleFactor(), kScale, 1e-5f);
}

struct AnchorCase {
    const char* what;
    Vec2 anchor;
    Vec2 anchoredPosition;
    Vec2 expectedPixels;
};

TEST_F(CanvasTest, AnchoredPositionsAreScreenPixels) {
    const float h = 1920.f;
    // Offsets are scaled and the anchor point is not. For the top-right row x is 1080 - 10 *
    // 1.6875 = 1063.125 and y is 1920 - 33.75 = 1886.25, with y growing upwards.
    const std::vector<AnchorCase> cases = {
        {"bottom-left", {0.f, 0.f}, {10.f, 20.f}, {10.f * kScale, 20.f * kScale}},
        {"top-right", {1.f, 1.f}, {-10.f, -20.f}, {1080.f - 10.f * kScale, h - 20.f * kScale}},
        {"centre", {0.5f, 0.5f}, {0.f, 0.f}, {540.f, 960.f}},
        {"bottom-centre", {0.5f, 0.f}, {0.f, 100.f}, {540.f, 100.f * kScale}},
    };
    for (const auto& c : cases) {
        GameObject& o = Rect(c.what, root, c.anchor, c.anchoredPosition, {10.f, 10.f});
        SCOPED_TRACE(c.what);
        ExpectNear(o.transform().Position(), c.expectedPixels);
    }
    // Nested: anchored in the parent's rectangle, measured from the parent's pivot.
    GameObject& panel = Rect("Panel", root, {0.5f, 0.f}, {0.f, 100.f}, {400.f, 200.f});
    GameObject& corner = Rect("Corner", panel, {1.f, 1.f}, {0.f, 0.f}, {10.f, 10.f});
    // The panel's centre is 100 units above the bottom edge and its top right corner lies 200
    // right and 100 up from there. In pixels that is x = 540 + 337.5 = 877.5 and y = 200 * 1.6875
    // = 337.5.
    ExpectNear(corner.transform().Position(), {540.f + 200.f * kScale, (100.f + 100.f) * kScale});
    // Setting a position in pixels has to be turned back into an anchored one: (100 - 540) /
    // 1.6875 is about -260.7 units from the panel's centre, and 200 less from its right edge,
    // about -460.7.
    corner.transform().Position({100.f, 200.f, 0.f});
    ExpectNear(corner.transform().Position(), {100.f, 200.f});
    EXPECT_NEAR(corner.transform().AnchoredPosition().x, (100.f - 540.f) / kScale - 200.f, 1e-3f);
}

TEST_F(CanvasTest, GraphicRectFollowsPivotAndScale) {
    // With a centred pivot the 100x60 rectangle reaches from 0 to 100 across and from 20 to 80
    // upwards, in units.
    GameObject& o = Rect("Icon", root, {0.f, 0.f}, {50.f, 50.f}, {100.f, 60.f});
    auto& image = o.Add<Image>();
    float l, b, r, t;
    image.ScreenRect(l, b, r, t);
    EXPECT_NEAR(l, 0.f, 1e-2f);
    EXPECT_NEAR(r, 100.f * kScale, 1e-2f);
    EXPECT_NEAR(b, 20.f * kScale, 1e-2f);
    EXPECT_NEAR(t, 80.f * kScale, 1e-2f);
    // Moving the pivot to the bottom-left corner keeps the anchored position, so the rectangle now
    // begins at 50, 50. Therefore x = 60 is inside and x = 40, inside before, is not.
    o.transform().Rect().pivot = {0.f, 0.f};
    image.ScreenRect(l, b, r, t);
    EXPECT_NEAR(l, 50.f * kScale, 1e-2f);
    EXPECT_NEAR(b, 50.f * kScale, 1e-2f);
    EXPECT_TRUE(image.ContainsScreenPoint({60.f * kScale, 100.f * kScale}));
    EXPECT_FALSE(image.ContainsScreenPoint({40.f * kScale, 100.f * kScale}));

    auto sprite = std::make_shared<engine::Sprite>();
    sprite->width = 37;
    sprite->height = 12;
    image.sprite = sprite;
    // The sprite's 37x12 becomes the size in canvas units as it stands, without dividing by the
    // scale factor.
    image.SetNativeSize();
    EXPECT_EQ(o.transform().RectSize(), (Vec2{37.f, 12.f}));
}

// ---- buttons and touches ----

struct ButtonTest : CanvasTest {
    // Feeds touches into the fixture's world and runs its frames, so taps take the same path as
    // pointer input.
    engine::HeadlessBackend backend{world};
    GameObject& buttonObj = Rect("Button", root, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 100.f});
    Image& buttonImage = buttonObj.Add<Image>();
    Button& button = buttonObj.Add<Button>();
    int clicks = 0;
    static constexpr Vec2 kCentre{540.f, 960.f};

    void SetUp() override {
        button.AddListener([this] { ++clicks; });
    }
    // Returns only the clicks this tap added, so that one test can make several taps in a row. Two
    // frames are enough for the press and the release to be handled.
    int TapAndCount(Vec2 p) {
        const int before = clicks;
        backend.Tap(p);
        backend.RunFrames(2);
        return clicks - before;
    }
};

TEST_F(ButtonTest, ClickHonoursInteractableAndActivity) {
    int second = 0;
    button.AddListener([&] { ++second; });
    button.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(second, 1);
    // A click on a disabled or inactive button is ignored without an error, and works again once
    // the state is restored.
    button.interactable = false;
    button.Click();
    EXPECT_EQ(clicks, 1);
    button.interactable = true;
    buttonObj.SetActive(false);
    button.Click();
    EXPECT_EQ(clicks, 1);
    buttonObj.SetActive(true);
    button.RemoveAllListeners();
    button.Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TapOverTheButtonClicksItOnce) {
    EXPECT_EQ(TapAndCount(kCentre), 1);
    // The button reaches 100 units sideways and 50 up and down from its centre, so 99 and 49 are
    // just inside and 101 just outside. In pixels the right edge is at 708.75.
    EXPECT_EQ(TapAndCount({540.f + 99.f * kScale, 960.f - 49.f * kScale}), 1);  // near a corner
    EXPECT_EQ(TapAndCount({540.f + 101.f * kScale, 960.f}), 0);
    EXPECT_EQ(TapAndCount({10.f, 10.f}), 0);
    button.interactable = false;
    EXPECT_EQ(TapAndCount(kCentre), 0);
}

TEST_F(ButtonTest, TouchMustEndOverTheButtonItBeganOn) {
    backend.TouchDown(kCentre);
    backend.RunFrames(1);
    // The world remembers what was pressed between frames. Releasing elsewhere must forget it
    // without clicking.
    EXPECT_EQ(world.PressedSelectable(), &button);
    backend.TouchUp({10.f, 10.f});
    backend.RunFrames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(world.PressedSelectable(), nullptr);

    // The reverse case: a touch that began on nothing does not click the button it is released
    // over.
    backend.TouchDown({10.f, 10.f});
    backend.RunFrames(1);
    backend.TouchUp(kCentre);
    backend.RunFrames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, BehaviourMadeByAClickStartsAtTheNextFrame) {
    std::vector<std::string> log;
    button.AddListener([&] { world.CreateObject("Popup").Add<enginetest::Recorder>(&log); });
    backend.Tap(kCentre);
    backend.RunFrames(2);
    // Adding the component runs Awake and OnEnable at once, inside the click. Start and the first
    // Update wait for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"Popup:Awake", "Popup:OnEnable"}));
    backend.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Popup:Awake", "Popup:OnEnable", "Popup:Start",
                                             "Popup:Update"}));
}

TEST_F(ButtonTest, LabelOnTheButtonPassesTheTouchOn) {
    // The label is a child lying over the button's centre, so the tap lands on both and must still
    // count as one click.
    GameObject& label = Rect("Text", buttonObj, {0.5f, 0.5f}, {0.f, 0.f}, {150.f, 50.f});
    label.Add<engine::Text>().text = "Start";
    EXPECT_EQ(TapAndCount(kCentre), 1);
}

TEST_F(ButtonTest, ACoveringGraphicTakesTheTouch) {
    // At 640x1200 units this covers the whole canvas, about 640x1138. It has no button of its own,
    // and yet it stops the touch, unless it is no raycast target or is inactive.
    GameObject& cover = Rect("Mask", root, {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 1200.f});
    Image& mask = cover.Add<Image>();
    EXPECT_EQ(TapAndCount(kCentre), 0);
    mask.raycastTarget = false;
    EXPECT_EQ(TapAndCount(kCentre), 1);
    mask.raycastTarget = true;
    cover.SetActive(false);
    EXPECT_EQ(TapAndCount(kCentre), 1);
    buttonImage.raycastTarget = false;  // nothing of the button takes touches any more
    EXPECT_EQ(TapAndCount(kCentre), 0);
}

TEST_F(ButtonTest, CanvasesStackBySortingOrder) {
    GameObject& overlayRoot = world.CreateObject("Overlay");
    overlayRoot.Add<CanvasScaler>();
    Canvas& overlay = overlayRoot.Add<Canvas>();
    Rect("Blocker", overlayRoot, {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 1200.f}).Add<Image>();
    // The order is changed on a live canvas and must count from the next tap: above the button's
    // canvas the blocker takes the touch, below it the button does.
    overlay.sortingOrder = 1;
    EXPECT_EQ(TapAndCount(kCentre), 0);
    overlay.sortingOrder = -1;
    EXPECT_EQ(TapAndCount(kCentre), 1);
}

// ---- toggles ----

struct ToggleTest : CanvasTest {
    // The group and the list of events must be declared before the toggles, whose initialisers
    // call Make and use both.
    ToggleGroup& group = root.Add<ToggleGroup>();
    std::vector<std::string> heard;
    Toggle& Make(const char* name) {
        auto& t = world.CreateObject(name, &root).Add<Toggle>();
        // The listener is attached before the toggle joins the group, so a change caused by
        // joining would show up in the list as well.
        t.AddListener(
            [this, name](bool on) { heard.push_back(std::string(name) + (on ? " on" : " off")); });
        t.SetGroup(&group);
        return t;
    }
    Toggle& a = Make("a");
    Toggle& b = Make("b");
    Toggle& c = Make("c");
};

TEST_F(ToggleTest, SwitchingOneOnSwitchesTheOtherOffAndTellsTheListeners) {
    a.IsOn(true);
    EXPECT_EQ(heard, std::vector<std::string>{"a on"});
    heard.clear();
    // A click goes through the group like a direct change does: b comes on, a is switched off, and
    // both tell their listeners.
    b.Click();
    EXPECT_TRUE(b.IsOn());
    EXPECT_FALSE(a.IsOn());
    EXPECT_FALSE(c.IsOn());
    std::sort(heard.begin(), heard.end());  // in either order
    EXPECT_EQ(heard, (std::vector<std::string>{"a off", "b on"}));
    heard.clear();

    b.Click();  // the group keeps one on
    EXPECT_TRUE(b.IsOn());
    EXPECT_TRUE(heard.empty());

    c.IsOn(true);
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"b off", "c on"}));
    heard.clear();
    c.IsOn(true);  // no change, no news
    // Already off since b was clicked, so this changes no value either.
    a.SetIsOnWithoutNotify(false);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ToggleTest, GroupThatAllowsSwitchOffAndToggleWithoutGroup) {
    group.allowSwitchOff = true;
    // Two clicks turn the same toggle on and off again, which the group would refuse without
    // allowSwitchOff.
    a.Click();
    a.Click();
    EXPECT_FALSE(a.IsOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"a on", "a off"}));

    b.SetGroup(nullptr);
    EXPECT_EQ(group.Toggles(), (std::vector<Toggle*>{&a, &c}));
    // If b were still a member, switching c on next would switch it off.
    b.Click();
    c.Click();
    EXPECT_TRUE(b.IsOn());  // no longer in the group
    EXPECT_TRUE(c.IsOn());

    b.interactable = false;
    // The click is ignored, so b stays on instead of flipping.
    b.Click();
    EXPECT_TRUE(b.IsOn());
}

TEST_F(ToggleTest, DestroyedTogglesLeaveTheGroup) {
    a.IsOn(true);
    // The step below lets the destruction take effect, after which the group must no longer list
    // the toggle.
    world.Destroy(a.gameObject());
    Steps(1);
    EXPECT_EQ(group.Toggles(), (std::vector<Toggle*>{&b, &c}));
    // Switching one on makes the group deal with its other members, which must not include the
    // destroyed one.
    b.IsOn(true);
    EXPECT_TRUE(b.IsOn());
}

}  // namespace
