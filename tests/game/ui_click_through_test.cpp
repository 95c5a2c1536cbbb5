// A touch that begins on a control or on a panel that covers the board never reaches the
// board, whatever the timing: a window hands a mouse click's press and release to one frame,
// so the control's click (which may close its panel and turn the hit boxes back on) runs
// before the board polls the touch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/ui/flow_panels.h"
#include "ui_fixture.h"

namespace {

const char* const kRulesClose = "Canvas/PanelGuidance/TipMenuSkill/CloseButton";
const char* const kRulesNext = "Canvas/PanelGuidance/TipMenuEquip/CloseButton";
const char* const kContinue = "Canvas/PanelPush/ContinueButton";
const char* const kPause = "Canvas/PanelMain/HUD/PauseButton";

/// A board on which every tap merges.
std::vector<std::string> OneColourBoard() {
    return std::vector<std::string>(6, "b1 b1 b1 b1 b1");
}

class ClickThrough : public testui::UiTest {
  protected:
    /// A mouse click on the control: press and release in the same frame.
    void Click(const std::string& path) { ClickAt(PointOf(path)); }
    void ClickAt(engine::Vec2 p) {
        session->loop().Click(p);
        session->StepFrames(1);
    }

    /// The tile whose hit box is under a screen point, or nullptr.
    SoilItemData* TileUnder(engine::Vec2 p) {
        engine::BoxCollider* box = world().Raycast(world().MainCamera()->ScreenPointToRay(p));
        return box ? box->gameObject().Get<SoilItemData>() : nullptr;
    }

    /// A stuck board but for five yellow tiles around the tile under the point (fewer at an
    /// edge): the group a touch there merges.
    std::vector<std::string> GroupUnder(engine::Vec2 p) {
        const SoilItemData* t = TileUnder(p);
        EXPECT_TRUE(t) << "no tile under (" << p.x << ", " << p.y << ")";
        std::vector<std::string> rows = testui::StuckBoard();
        if (!t) return rows;
        auto put = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= 5 || y >= 6) return;
            rows[static_cast<size_t>(y)].replace(static_cast<size_t>(x) * 3, 2, "y1");
        };
        put(t->x, t->y);
        put(t->x - 1, t->y);
        put(t->x + 1, t->y);
        put(t->x, t->y - 1);
        put(t->x, t->y + 1);
        return rows;
    }

    void ExpectBoardUntouched(const std::vector<std::string>& rows) {
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(session->BoardRows(), rows);
        EXPECT_EQ(player().StepNumber(), 0);
        EXPECT_EQ(player().ScoreNumber(), 0);
        EXPECT_FALSE(board().hitSoil);
    }
};

// The rules page closed with a click over a group: the page goes, the hit boxes come back on
// in that frame, and the group stays as it was. A click on the open board then merges it.
TEST_F(ClickThrough, ClosingTheRulesWithAClickLeavesTheGroupBehindIt) {
    StartAndCloseGuidance();
    const engine::Vec2 p = PointOf(kRulesClose);
    const std::vector<std::string> rows = GroupUnder(p);
    Lay(rows);
    screens().ShowPanelGuidance();  // as at the end of a device's first cascade: hit boxes off
    Click(kRulesNext);              // "下一页", at the same place
    ASSERT_TRUE(Shown(kRulesClose));
    EXPECT_EQ(TextOf(std::string(kRulesClose) + "/Text"), "知道了");
    Click(kRulesClose);
    EXPECT_FALSE(Shown("Canvas/PanelGuidance"));
    EXPECT_TRUE(AllBoxesOn());
    ExpectBoardUntouched(rows);

    ClickAt(p);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 1);
    EXPECT_NE(session->BoardRows(), rows);
}

// Continue clicked over a group: the pause ends and the group stays.
TEST_F(ClickThrough, ContinueWithAClickLeavesTheGroupUnderTheButton) {
    StartAndCloseGuidance();
    const engine::Vec2 p = PointOf(kContinue);
    const std::vector<std::string> rows = GroupUnder(p);
    Lay(rows);
    Click(kPause);
    ASSERT_TRUE(controller().IsStop());
    ASSERT_TRUE(Shown(kContinue));
    Click(kContinue);
    EXPECT_FALSE(controller().IsStop());
    EXPECT_EQ(world().time().timeScale, 1.f);
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
    EXPECT_TRUE(AllBoxesOn());
    ExpectBoardUntouched(rows);

    ClickAt(p);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 1);
}

// ---- every panel and every control ----

struct PanelCase {
    const char* name;
    const char* path;
    std::function<void(UIMangger&)> show;
    bool coversBoard;  // a backdrop or a dim over the board
};

class EveryPanel : public ClickThrough, public testing::WithParamInterface<PanelCase> {};

// Every shown control of the panel and its covering image, pressed over a board whose hit
// boxes are on and which is not paused: the interface takes the touch (a press released
// elsewhere, so no handler runs), and no tile sees it.
TEST_P(EveryPanel, TakesEveryTouchOnItsControlsAndItsCover) {
    const PanelCase& c = GetParam();
    StartAndCloseGuidance();
    c.show(screens());
    session->StepFrames(1);
    ASSERT_TRUE(Shown(c.path));
    Lay(OneColourBoard());
    ASSERT_TRUE(AllBoxesOn());
    ASSERT_FALSE(controller().IsStop());
    const std::vector<std::string> rows = session->BoardRows();

    // The centre of every shown control, and every cell of the board that a covering image
    // of the panel lies over.
    struct Target {
        std::string what;
        engine::Vec2 at;
    };
    std::vector<Target> targets;
    std::vector<engine::GameObject*> stack = {Obj(c.path)};
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        const engine::Graphic* g = o->Get<engine::Graphic>();
        if (g && o->Get<engine::Selectable>()) targets.push_back({o->Name(), PointOf(o, "")});
        if (g && (o->Name() == "Backdrop" || o->Name() == "Dim")) {
            for (int32_t x = 0; x < board().xCol; ++x)
                for (int32_t y = 0; y < board().yRow; ++y)
                    if (const engine::Vec2 p = session->CellScreenPoint(x, y);
                        g->ContainsScreenPoint(p))
                        targets.push_back({o->Name() + " over cell " + std::to_string(x) + "," +
                                               std::to_string(y),
                                           p});
        }
        for (const auto& child : o->Children())
            stack.push_back(child.get());
    }
    ASSERT_FALSE(targets.empty());

    int overTiles = 0;
    for (const Target& target : targets) {
        const engine::Vec2 p = target.at;
        SCOPED_TRACE(target.what + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                     ")");
        EXPECT_TRUE(world().UiGraphicAt(p));
        if (TileUnder(p)) ++overTiles;
        session->loop().TouchDown(p);
        session->StepFrames(1);
        session->loop().TouchUp({1.f, 1.f});
        session->StepFrames(1);
        EXPECT_EQ(player().StepNumber(), 0);
        EXPECT_FALSE(board().hitSoil);
        EXPECT_EQ(session->BoardRows(), rows);
    }
    if (c.coversBoard) {
        EXPECT_GT(overTiles, 0) << "nothing of the panel lies over a tile";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EveryPanel,
    testing::Values(
        PanelCase{"game_over", "Canvas/PanelGameOver",
                  [](UIMangger& s) { s.panelGameOver->Show(); }, true},
        PanelCase{"mask", "Canvas/PanelMask", [](UIMangger& s) { s.ShowPanelMask(); }, true},
        PanelCase{"tip_text", "Canvas/PanelTip",
                  [](UIMangger& s) { s.OnUserSkillButtonController(); }, false},
        PanelCase{"tip_confirmation", "Canvas/PanelTip",
                  [](UIMangger& s) {
                      s.OnUserSkillButtonController();
                      s.ShowTipButtonPanel();
                  },
                  false},
        PanelCase{"task", "Canvas/PanelTask", [](UIMangger& s) { s.ShowPanelTask(); }, true},
        PanelCase{"collection", "Canvas/PanelEquip", [](UIMangger& s) { s.ShowPanelEquip(); },
                  true},
        PanelCase{"ranking", "Canvas/PanelRanking", [](UIMangger& s) { s.ShowPanelRanking(); },
                  true},
        PanelCase{"pause", "Canvas/PanelPush", [](UIMangger& s) { s.ShowPanelPush(); }, true},
        PanelCase{"rules_page_one", "Canvas/PanelGuidance",
                  [](UIMangger& s) { s.ShowPanelGuidance(); }, true},
        PanelCase{"rules_page_two", "Canvas/PanelGuidance",
                  [](UIMangger& s) {
                      s.ShowPanelGuidance();
                      s.world().FindPath(kRulesNext)->Get<engine::Button>()->Click();
                  },
                  true},
        PanelCase{"hud_and_skill_bar", "Canvas/PanelMain", [](UIMangger&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the open board ----

// While a game is played with no panel over it, every cell of the board is the board's: a
// click merges as a finger's tap does, and the skills pick tiles by clicks too.
TEST_F(ClickThrough, TheOpenBoardStillTakesClicksAndTaps) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    for (int32_t x = 0; x < board().xCol; ++x)
        for (int32_t y = 0; y < board().yRow; ++y)
            EXPECT_FALSE(world().UiGraphicAt(session->CellScreenPoint(x, y))) << x << "," << y;

    ClickAt(session->CellScreenPoint(1, 5));
    EXPECT_EQ(player().StepNumber(), 1);
    ASSERT_TRUE(session->Settle());
    Lay(testui::BoardWithOneGroup());
    TapCell(0, 5);
    EXPECT_EQ(player().StepNumber(), 2);
    ASSERT_TRUE(session->Settle());

    // The hammer through clicks: the skill button, then a tile, then the confirmation.
    Lay(testui::BoardWithOneGroup());
    player().HammerNumber(2);
    Click("Canvas/PanelMain/PanelButtom/HammerButton");
    ASSERT_TRUE(board().IsUsingSkills());
    EXPECT_FALSE(board().hitSoil);  // the click on the button picked no tile
    ClickAt(session->CellScreenPoint(4, 0));
    ASSERT_TRUE(board().enteredSoil);
    EXPECT_EQ(board().enteredSoil->x, 4);
    EXPECT_EQ(board().enteredSoil->y, 0);
    ASSERT_TRUE(Shown("Canvas/PanelTip/ButtonTipMenu/YesButton"));
    Click("Canvas/PanelTip/ButtonTipMenu/YesButton");
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().HammerNumber(), 1);
    EXPECT_FALSE(board().IsUsingSkills());
}

}  // namespace
