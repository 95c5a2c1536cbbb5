// Keyboard play through the keys as the window hands them on: the cell cursor over the board,
// Enter taps the cell under it, Escape closes the topmost panel or pauses and continues, 1 to
// 3 pick the skills, Y and N answer the screen's questions; a key never reaches a control or
// a cell that a panel covers, and the cursor hides when a finger or the mouse is used.
#include "game/ui/keyboard_play.h"

#include "engine/camera.h"
#include "game/board/soil_item.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

const std::string kTip = "Canvas/PanelTip";

class Keyboard : public UiTest {
  protected:
    KeyboardPlay& keys() {
        engine::GameObject* o = Obj("KeyboardPlay");
        EXPECT_TRUE(o && o->Get<KeyboardPlay>()) << "no keyboard in the game scene";
        return *o->Get<KeyboardPlay>();
    }
    /// A key goes down in the next frame, which then runs.
    void Key(const std::string& key) {
        session->loop().Key(key);
        session->StepFrames(1);
    }
    void Keys(const std::string& key, int times) {
        for (int i = 0; i < times; ++i)
            Key(key);
    }
    /// The cursor shown, then moved to (x, y) with the arrow keys.
    void CursorTo(int x, int y) {
        if (!keys().CursorShown()) Key("Up");
        while (keys().CursorX() < x)
            Key("Right");
        while (keys().CursorX() > x)
            Key("Left");
        while (keys().CursorY() < y)
            Key("Down");
        while (keys().CursorY() > y)
            Key("Up");
        ASSERT_TRUE(keys().CursorShown());
        ASSERT_EQ(keys().CursorX(), x);
        ASSERT_EQ(keys().CursorY(), y);
    }
    /// The cursor's frame lies over the cell's tile.
    void ExpectCursorOver(int x, int y) {
        const engine::GameObject* cursor = Obj("KeyboardPlay/Cursor");
        ASSERT_TRUE(cursor);
        const engine::Vec3 at = cursor->transform().Position();
        const engine::Vec3 cell = board().CorrectPosition(x, y);
        EXPECT_NEAR(at.x, cell.x, 1e-4f);
        EXPECT_NEAR(at.y, cell.y, 1e-4f);
    }
};

TEST_F(Keyboard, TheCursorShowsWithTheFirstArrowMovesAndStaysOnTheBoard) {
    // No cell cursor on the start screen: the keys move the focus over its controls there.
    Key("Left");
    Key("Down");
    EXPECT_FALSE(keys().CursorShown());
    ASSERT_TRUE(keys().FocusedButton());
    Tap("Canvas/PanelStart/Title");  // a finger hides the focus
    EXPECT_FALSE(keys().FocusedButton());
    StartAndCloseGuidance();
    EXPECT_FALSE(keys().CursorShown()) << "hidden until a key asks for it";
    Key("Down");
    ASSERT_TRUE(keys().CursorShown());
    EXPECT_EQ(keys().CursorX(), 2) << "the first arrow shows it in the middle, without a move";
    EXPECT_EQ(keys().CursorY(), 3);
    ExpectCursorOver(2, 3);

    const struct {
        const char* key;
        int presses;
        int x, y;
    } moves[] = {{"Right", 1, 3, 3},
                 {"Down", 1, 3, 4},
                 {"Left", 2, 1, 4},
                 {"Up", 3, 1, 1},
                 // Far past each edge: it stops on the last cell.
                 {"Left", 9, 0, 1},
                 {"Up", 9, 0, 0},
                 {"Right", 9, 4, 0},
                 {"Down", 9, 4, 5}};
    for (const auto& m : moves) {
        SCOPED_TRACE(std::string(m.key) + " x" + std::to_string(m.presses));
        Keys(m.key, m.presses);
        EXPECT_EQ(keys().CursorX(), m.x);
        EXPECT_EQ(keys().CursorY(), m.y);
        ExpectCursorOver(m.x, m.y);
    }
}

TEST_F(Keyboard, TheStartScreensFocusMovesOverItsControlsAndEnterOrSpacePresses) {
    auto focused = [this]() -> std::string {
        const engine::Button* b = keys().FocusedButton();
        return b ? b->gameObject().Name() : "<none>";
    };
    for (const char* press : {"Return", "Space", "Keypad Enter"}) {
        SCOPED_TRACE(press);
        Launch({});
        EXPECT_EQ(focused(), "<none>") << "hidden until a key asks for it";
        // The first key shows it on the first control (no game is kept: the start button).
        Key(press);
        EXPECT_EQ(focused(), "StartButton");
        EXPECT_TRUE(Shown("Canvas/PanelStart")) << "the key that shows the focus presses nothing";
        // The frame lies round the control.
        const engine::Vec3 at = Obj("Canvas/PanelStart/KeyFocus")->transform().Position();
        const engine::Vec3 on = Obj("Canvas/PanelStart/StartButton")->transform().Position();
        EXPECT_NEAR(at.x, on.x, 0.5f);
        EXPECT_NEAR(at.y, on.y, 0.5f);
        const struct {
            const char* key;
            int presses;
            const char* on;
        } moves[] = {{"Down", 1, "TaskButton"},    {"Right", 1, "EquipButton"},
                     {"Down", 1, "RankingButton"}, {"Up", 2, "TaskButton"},
                     {"Up", 5, "StartButton"},     {"Down", 9, "SoundButton"},
                     {"Left", 4, "TaskButton"},    {"Up", 1, "StartButton"}};
        for (const auto& m : moves) {
            SCOPED_TRACE(std::string(m.key) + " x" + std::to_string(m.presses));
            Keys(m.key, m.presses);
            EXPECT_EQ(focused(), m.on);
        }
        Key(press);
        EXPECT_FALSE(Shown("Canvas/PanelStart"));
        EXPECT_TRUE(Shown("Canvas/PanelMain"));
        EXPECT_EQ(focused(), "<none>") << "the focus goes with the start screen";
        ASSERT_TRUE(session->Settle());
        EXPECT_FALSE(keys().CursorShown()) << "the board's cursor waits for its own first arrow";
    }
}

TEST_F(Keyboard, OnTheStartScreenEnterOpensTheTasksAndEscapeClosesThem) {
    Key("Down");
    Key("Down");
    ASSERT_EQ(keys().FocusedButton()->gameObject().Name(), "TaskButton");
    Key("Return");
    ASSERT_TRUE(Shown("Canvas/PanelTask"));
    EXPECT_FALSE(keys().FocusedButton()) << "nothing of the start screen is reachable under it";
    Key("Return");  // reaches nothing under the panel
    EXPECT_TRUE(Shown("Canvas/PanelTask"));
    EXPECT_TRUE(Shown("Canvas/PanelStart"));
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/PanelTask"));
    EXPECT_EQ(keys().FocusedButton()->gameObject().Name(), "TaskButton") << "back where it was";
}

TEST_F(Keyboard, EnterAndSpaceTapTheCellUnderTheCursorAsAFingerWould) {
    for (const char* key : {"Return", "Space", "Keypad Enter"}) {
        SCOPED_TRACE(key);
        Launch({});
        StartAndCloseGuidance();
        Lay(testui::BoardWithOneGroup());
        CursorTo(3, 5);  // a lone tile: nothing merges
        Key(key);
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(player().StepNumber(), 0);
        CursorTo(1, 5);
        Key(key);
        ASSERT_TRUE(session->Settle());
        // The group of three brown tiles of level 1 merged into the tile under the cursor,
        // as a tap there does: two tiles scored and the level rose by two.
        EXPECT_EQ(player().StepNumber(), 1);
        EXPECT_EQ(player().ScoreNumber(), 20);
        const SoilItemColor* merged = board().arrSoil.At(1, 5)->SoilItemColorCommponent();
        EXPECT_EQ(merged->color, ColorType::Brown);
        EXPECT_EQ(ToInt(merged->equipColor), 2);
    }
}

TEST_F(Keyboard, AKeysTapDoesNotReachTheBoardUnderAPanel) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    CursorTo(1, 5);
    // The tasks over a game in play: the board takes touches, but not those on the panel.
    screens().ShowPanelTask();
    session->StepFrames(1);
    ASSERT_TRUE(AllBoxesOn());
    Key("Return");
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 0);
    EXPECT_FALSE(board().hitSoil);
    // Paused.
    screens().HidePanelTask();
    Key("Escape");
    ASSERT_TRUE(Shown("Canvas/PanelPush"));
    Key("Return");
    Key("Escape");
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 0);
    // Nothing covers it any more.
    Key("Return");
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 1);
}

TEST_F(Keyboard, TheCursorHidesOnATouchAndComesBackWhereItWas) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    CursorTo(1, 5);
    TapCell(0, 0);  // a finger, on a tile that merges with nothing
    EXPECT_FALSE(keys().CursorShown());
    // Hidden, Enter only shows it: nothing is tapped under a cursor the player cannot see.
    Key("Return");
    EXPECT_TRUE(keys().CursorShown());
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 0);
    session->loop().Click(PointOf("Canvas/PanelMain/HUD/ScoreMenu/Value"));  // the mouse
    session->StepFrames(1);
    EXPECT_FALSE(keys().CursorShown());
    Key("Right");
    EXPECT_TRUE(keys().CursorShown());
    EXPECT_EQ(keys().CursorX(), 1) << "the arrow that brings it back does not move it";
    EXPECT_EQ(keys().CursorY(), 5);
    Key("Right");
    EXPECT_EQ(keys().CursorX(), 2);
}

TEST_F(Keyboard, EscapePausesAndContinues) {
    StartAndCloseGuidance();
    Key("Escape");
    EXPECT_TRUE(Shown("Canvas/PanelPush"));
    EXPECT_TRUE(controller().IsStop());
    EXPECT_EQ(world().time().timeScale, 0.f);
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
    EXPECT_FALSE(controller().IsStop());
    EXPECT_EQ(world().time().timeScale, 1.f);
    EXPECT_TRUE(AllBoxesOn());
}

struct OverlayCase {
    const char* name;
    const char* opener;  // pressed on the pause panel
    const char* panel;
};

class EscapeCloses : public Keyboard, public testing::WithParamInterface<OverlayCase> {};

TEST_P(EscapeCloses, TheTopmostPanelAndThenThePausePanel) {
    const OverlayCase& c = GetParam();
    StartAndCloseGuidance();
    Key("Escape");
    ASSERT_TRUE(Shown("Canvas/PanelPush"));
    Press(std::string("Canvas/PanelPush/") + c.opener);
    session->StepFrames(1);
    ASSERT_TRUE(Shown(c.panel));
    Key("Escape");
    EXPECT_FALSE(Shown(c.panel));
    // The game stays paused under it until the next Escape.
    EXPECT_TRUE(Shown("Canvas/PanelPush"));
    EXPECT_TRUE(controller().IsStop());
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
    EXPECT_FALSE(controller().IsStop());
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EscapeCloses,
    testing::Values(OverlayCase{"tasks", "TaskButton", "Canvas/PanelTask"},
                    OverlayCase{"collection", "EquipButton", "Canvas/PanelEquip"},
                    OverlayCase{"ranking", "RankingButton", "Canvas/PanelRanking"},
                    OverlayCase{"rules", "RegulationButton", "Canvas/PanelGuidance"},
                    OverlayCase{"restart_question", "RestartButton",
                                "Canvas/PanelPush/RestartConfirm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keyboard, EscapeClosesTheRulesOfTheFirstGameFromEitherPage) {
    StartFromStartScreen();
    ASSERT_TRUE(Shown("Canvas/PanelGuidance"));
    ASSERT_TRUE(AllBoxesOff());
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/PanelGuidance"));
    EXPECT_TRUE(AllBoxesOn());
    EXPECT_FALSE(Shown("Canvas/PanelPush")) << "one key, one panel";
}

TEST_F(Keyboard, EscapeOnTheStartScreenClosesTheTasksAndNothingElse) {
    Key("Escape");
    EXPECT_TRUE(Shown("Canvas/PanelStart"));
    Press("Canvas/PanelStart/TaskButton");
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/PanelTask"));
    EXPECT_TRUE(Shown("Canvas/PanelStart"));
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
}

struct SkillKey {
    const char* key;
    int32_t index;
};

class SkillKeys : public Keyboard, public testing::WithParamInterface<SkillKey> {};

TEST_P(SkillKeys, PickTheirSkillAsItsButtonDoesAndNCancelsWhileChoosing) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    const unsigned plays = EffectPlays();
    Key(GetParam().key);
    EXPECT_EQ(board().SkillIndex(), GetParam().index);
    EXPECT_TRUE(board().IsUsingSkills());
    EXPECT_TRUE(Shown(kTip + "/TextTipMenu"));
    EXPECT_EQ(EffectPlays(), plays + 1) << "the button's own click";
    EXPECT_EQ(ads->calls.back(), "ShowReward R" + std::to_string(GetParam().index));
    Key("N");
    EXPECT_FALSE(Shown(kTip));
    EXPECT_EQ(board().SkillIndex(), 0);
    EXPECT_FALSE(board().IsUsingSkills());
}

INSTANTIATE_TEST_SUITE_P(Keys, SkillKeys,
                         testing::Values(SkillKey{"1", 1}, SkillKey{"2", 2}, SkillKey{"3", 3},
                                         SkillKey{"Keypad 1", 1}),
                         [](const auto& info) {
                             std::string name = info.param.key;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(Keyboard, SkillKeysDoNothingWhileTheirButtonsAreCoveredOrLeftWithoutUses) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    Key("Escape");
    ASSERT_TRUE(Shown("Canvas/PanelPush"));
    Key("1");
    EXPECT_FALSE(board().IsUsingSkills()) << "the pause panel covers the skill bar";
    Key("Escape");
    player().ReduceHammerNumber(player().HammerNumber());
    Key("1");
    EXPECT_FALSE(board().IsUsingSkills());
    EXPECT_FALSE(Shown(kTip));
}

TEST_F(Keyboard, TheHammerPickedConfirmedAndCancelledWithKeys) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    Key("1");
    CursorTo(2, 2);
    Key("Y");  // nothing to confirm yet
    EXPECT_EQ(player().HammerNumber(), 2);
    Key("Return");  // the skill's pick takes the key's tap
    ASSERT_TRUE(Shown(kTip + "/ButtonTipMenu"));
    EXPECT_EQ(board().enteredSoil.get(), board().arrSoil.At(2, 2));
    // The question offers no cancel: N and Escape leave it open.
    Key("N");
    EXPECT_TRUE(Shown(kTip + "/ButtonTipMenu"));
    Key("Y");
    EXPECT_EQ(player().HammerNumber(), 1);
    EXPECT_FALSE(board().IsUsingSkills());
    session->StepFrames(1);
    EXPECT_FALSE(Shown(kTip));
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(session->BoardRows().size(), 6u);
}

TEST_F(Keyboard, YAndNAnswerTheRestartQuestion) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    player().ScoreNumber(300);
    Key("Escape");
    Press("Canvas/PanelPush/RestartButton");
    ASSERT_TRUE(Shown("Canvas/PanelPush/RestartConfirm"));
    Key("N");
    EXPECT_FALSE(Shown("Canvas/PanelPush/RestartConfirm"));
    EXPECT_TRUE(Shown("Canvas/PanelPush"));
    EXPECT_EQ(player().ScoreNumber(), 300);
    Press("Canvas/PanelPush/RestartButton");
    Key("Y");
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
    EXPECT_EQ(player().ScoreNumber(), 0) << "a new game";
}

TEST_F(Keyboard, KeyGStillShakesTheCamera) {
    StartAndCloseGuidance();
    const engine::Vec3 rest = world().MainCamera()->transform().Position();
    Key("G");
    session->StepFrames(1);
    const engine::Vec3 shaken = world().MainCamera()->transform().Position();
    EXPECT_GT(engine::Distance(rest, shaken), 0.f);
}

}  // namespace
