// Touches that begin on the user interface: the world marks them before any click of the frame
// runs, so what lies under a panel never takes a touch whose click closed that panel.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "engine/ui.h"
#include "engine_test_support.h"

namespace {

using engine::GameObject;
using engine::Vec2;

/// Stands for the scene under the interface (a board of tiles): what it sees in its Update.
class ScenePoll : public engine::Behaviour {
  public:
    struct Seen {
        Vec2 began;
        bool onUi;
        std::optional<Vec2> inScene;
    };
    std::vector<Seen> seen;
    void Update() override {
        const engine::Input& in = world().input();
        if (const auto began = in.TouchBegan())
            seen.push_back({*began, in.TouchBeganOnUi(), in.TouchBeganInScene()});
    }
};

// A 1080x1920 screen at 1.6875 pixels a canvas unit. In the middle a panel with a backdrop
// and a close button; the close button hides the panel.
struct UiTouch {
    enginetest::TempDir data;
    engine::World world{Config()};
    engine::HeadlessBackend backend{world};
    GameObject& canvas = MakeCanvas();
    GameObject& panel = Rect("Panel", canvas, {0.f, 0.f}, {400.f, 400.f});
    engine::Image& backdrop =
        Rect("Backdrop", panel, {0.f, 0.f}, {400.f, 400.f}).Add<engine::Image>();
    GameObject& closeObject = Rect("Close", panel, {0.f, -100.f}, {200.f, 80.f});
    engine::Button& close = MakeButton(closeObject);
    // A caption beside the panel that takes no touches.
    engine::Text& caption = MakeCaption();
    ScenePoll& poll = world.CreateObject("Board").Add<ScenePoll>();
    int clicks = 0;

    static constexpr Vec2 kOnClose{540.f, 960.f - 100.f * 1.6875f};
    static constexpr Vec2 kOnBackdrop{540.f + 150.f * 1.6875f, 960.f + 150.f * 1.6875f};
    static constexpr Vec2 kBeside{100.f, 100.f};

    engine::WorldConfig Config() const {
        engine::WorldConfig c;
        c.writableDir = data.File("writable");
        c.readOnlyDir = data.File("readonly");
        return c;
    }
    GameObject& MakeCanvas() {
        GameObject& root = world.CreateObject("Canvas");
        root.Add<engine::CanvasScaler>();
        root.Add<engine::Canvas>();
        return root;
    }
    GameObject& Rect(const char* name, GameObject& parent, Vec2 pos, Vec2 size) {
        GameObject& o = world.CreateObject(name, &parent);
        auto& r = o.transform().Rect();
        r.anchor = {0.5f, 0.5f};
        r.anchoredPosition = pos;
        r.size = size;
        return o;
    }
    engine::Button& MakeButton(GameObject& o) {
        o.Add<engine::Image>();
        auto& b = o.Add<engine::Button>();
        b.AddListener([this] {
            ++clicks;
            panel.SetActive(false);
        });
        return b;
    }
    engine::Text& MakeCaption() {
        auto& t = Rect("Caption", canvas, {-260.f, -510.f}, {100.f, 100.f}).Add<engine::Text>();
        t.raycastTarget = false;
        return t;
    }
};

enum class Way { Click, Tap };

struct TouchCase {
    const char* name;
    Vec2 at;
    Way input;
    std::function<void(UiTouch&)> before;
    bool onUi;
    int clicks;
    bool panelShown;
};

struct TouchOnUiTest : testing::TestWithParam<TouchCase> {};

TEST_P(TouchOnUiTest, IsMarkedBeforeAnyClickAndKeptFromTheScene) {
    const TouchCase& c = GetParam();
    UiTouch f;
    if (c.before) c.before(f);
    if (c.input == Way::Click)
        f.backend.Click(c.at);
    else
        f.backend.Tap(c.at);
    f.backend.RunFrames(c.input == Way::Click ? 1 : 2);
    ASSERT_EQ(f.poll.seen.size(), 1u);
    const ScenePoll::Seen& seen = f.poll.seen[0];
    EXPECT_EQ(seen.began, c.at);  // the raw touch stays what the platform gave
    EXPECT_EQ(seen.onUi, c.onUi);
    EXPECT_EQ(seen.inScene.has_value(), !c.onUi);
    if (seen.inScene) {
        EXPECT_EQ(*seen.inScene, c.at);
    }
    EXPECT_EQ(f.clicks, c.clicks);
    EXPECT_EQ(f.panel.ActiveSelf(), c.panelShown);
    // The mark belongs to its frame.
    f.backend.RunFrames(1);
    EXPECT_FALSE(f.world.input().TouchBeganOnUi());
    EXPECT_FALSE(f.world.input().TouchBeganInScene());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchOnUiTest,
    testing::Values(
        // The click hides the panel before the scene's Update: the touch is still the
        // interface's.
        TouchCase{"click_that_closes_the_panel", UiTouch::kOnClose, Way::Click, nullptr, true, 1,
                  false},
        TouchCase{"tap_that_closes_the_panel", UiTouch::kOnClose, Way::Tap, nullptr, true, 1,
                  false},
        TouchCase{"click_on_the_backdrop", UiTouch::kOnBackdrop, Way::Click, nullptr, true, 0,
                  true},
        TouchCase{"click_beside_through_a_caption", UiTouch::kBeside, Way::Click, nullptr, false, 0,
                  true},
        TouchCase{"click_where_a_hidden_panel_was", UiTouch::kOnBackdrop, Way::Click,
                  [](UiTouch& f) { f.panel.SetActive(false); }, false, 0, false},
        TouchCase{"click_on_a_switched_off_backdrop", UiTouch::kOnBackdrop, Way::Click,
                  [](UiTouch& f) { f.backdrop.enabled = false; }, false, 0, true},
        TouchCase{"click_on_a_backdrop_that_takes_no_touches", UiTouch::kOnBackdrop, Way::Click,
                  [](UiTouch& f) { f.backdrop.raycastTarget = false; }, false, 0, true},
        // A button that cannot be clicked still covers what is under it.
        TouchCase{"click_on_a_button_that_is_not_interactable", UiTouch::kOnClose, Way::Click,
                  [](UiTouch& f) { f.close.interactable = false; }, true, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiHitTest, TheTopmostGraphicThatTakesTouchesAndItsWidget) {
    UiTouch f;
    const engine::Graphic* onClose = f.world.UiGraphicAt(UiTouch::kOnClose);
    ASSERT_TRUE(onClose);
    EXPECT_EQ(&onClose->gameObject(), &f.closeObject);
    EXPECT_EQ(f.world.SelectableAt(UiTouch::kOnClose), &f.close);
    EXPECT_EQ(f.world.UiGraphicAt(UiTouch::kOnBackdrop), &f.backdrop);
    EXPECT_EQ(f.world.SelectableAt(UiTouch::kOnBackdrop), nullptr);
    EXPECT_EQ(f.world.UiGraphicAt(UiTouch::kBeside), nullptr);
}

/// Hands a touch to the scene from its Update, as a key that taps a cell does.
class SceneTapper : public engine::Behaviour {
  public:
    std::optional<Vec2> tapAt;
    bool accepted = false;
    void Update() override {
        if (tapAt) accepted = world().input().BeginSceneTouch(*tapAt);
        tapAt.reset();
    }
};

TEST(SceneTouch, ReachesTheSceneAfterItInItsFramePastTheInterface) {
    UiTouch f;
    auto& tapper = f.world.CreateObject("Keys").Add<SceneTapper>();
    auto& later = f.world.CreateObject("LaterBoard").Add<ScenePoll>();
    f.backend.RunFrames(1);
    // Over a widget too: the interface never sees it (the caller looks at what covers it).
    tapper.tapAt = UiTouch::kOnClose;
    f.backend.RunFrames(1);
    EXPECT_TRUE(tapper.accepted);
    ASSERT_EQ(later.seen.size(), 1u);
    EXPECT_EQ(later.seen[0].began, UiTouch::kOnClose);
    EXPECT_FALSE(later.seen[0].onUi);
    EXPECT_EQ(later.seen[0].inScene, std::optional<Vec2>(UiTouch::kOnClose));
    EXPECT_TRUE(f.poll.seen.empty()) << "an Update that ran before it saw nothing";
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(f.world.PressedSelectable(), nullptr);
    EXPECT_FALSE(f.world.input().PointerHeld());
    EXPECT_FALSE(f.world.input().TouchEnded());
    f.backend.RunFrames(1);
    EXPECT_EQ(later.seen.size(), 1u) << "it belongs to its frame";

    // A touch that began in the frame stays the frame's touch.
    f.backend.Click(UiTouch::kBeside);
    tapper.tapAt = UiTouch::kOnBackdrop;
    f.backend.RunFrames(1);
    EXPECT_FALSE(tapper.accepted);
    ASSERT_EQ(later.seen.size(), 2u);
    EXPECT_EQ(later.seen[1].began, UiTouch::kBeside);
}

// A click is a press and a release in one frame; a finger's tap spans two.
TEST(HeadlessClick, PressAndReleaseArriveInTheSameFrame) {
    UiTouch f;
    f.backend.Click(UiTouch::kOnClose);
    f.backend.RunFrames(1);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_FALSE(f.world.input().PointerHeld());
    EXPECT_EQ(f.world.PressedSelectable(), nullptr);

    UiTouch g;
    g.backend.Tap(UiTouch::kOnClose);
    g.backend.RunFrames(1);
    EXPECT_EQ(g.clicks, 0);
    EXPECT_TRUE(g.world.input().PointerHeld());
    EXPECT_EQ(g.world.PressedSelectable(), &g.close);
    g.backend.RunFrames(1);
    EXPECT_EQ(g.clicks, 1);
}

// Keys are asked by name, from string literals and from strings: only the exact name of a key
// that went down in this frame answers yes.
TEST(KeyDown, OnlyTheExactNameOfAKeyDownInThisFrame) {
    struct Case {
        const char* asked;
        bool down;
    };
    const Case cases[] = {
        {"Keypad Enter", true},   {"G", true},  {"Escape", true}, {"Keypad", false},
        {"Keypad Enter ", false}, {"g", false}, {"", false},      {"Return", false}};
    engine::Input in;
    for (const Case& c : cases)
        EXPECT_FALSE(in.KeyDown(c.asked)) << c.asked << " before any key";
    in.PressKey("Keypad Enter");
    in.PressKey(std::string("G"));
    in.PressKey("Escape");
    for (const Case& c : cases) {
        EXPECT_EQ(in.KeyDown(c.asked), c.down) << c.asked;
        EXPECT_EQ(in.KeyDown(std::string(c.asked)), c.down) << c.asked << " as a string";
    }
    in.ClearFrame();
    for (const Case& c : cases)
        EXPECT_FALSE(in.KeyDown(c.asked)) << c.asked << " in the next frame";
}

}  // namespace
