// Restarting from the pause panel throws the game in progress away, so it asks first: yes
// restarts as the restart button always did, no goes back to the paused game; the box keeps the
// pause panel's own controls from taking touches, the pause panel always opens without it, and
// the game-over panel's play again still does not ask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

constexpr const char* kBox = "Canvas/PanelPush/RestartConfirm";
constexpr const char* kYes = "Canvas/PanelPush/RestartConfirm/YesButton";
constexpr const char* kNo = "Canvas/PanelPush/RestartConfirm/NoButton";

class RestartQuestionTest : public testui::UiTest {
  protected:
    /// A game with a score, a step and a spent hammer, paused.
    void PausedGameInProgress() {
        StartAndCloseGuidance();
        Lay(testui::BoardWithOneGroup());
        TapCell(1, 5);
        ASSERT_TRUE(session->Settle());
        ASSERT_EQ(player().ScoreNumber(), 20);
        ASSERT_EQ(player().StepNumber(), 1);
        player().ReduceHammerNumber(player().HammerNumber());
        Tap("Canvas/PanelMain/HUD/PauseButton");
        ASSERT_TRUE(Shown("Canvas/PanelPush"));
        board_ = session->BoardRows();
    }
    /// The paused game is still the one that was left.
    void ExpectStillPaused() {
        EXPECT_TRUE(Shown("Canvas/PanelPush"));
        EXPECT_TRUE(controller().IsStop());
        EXPECT_EQ(world().time().timeScale, 0.f);
        EXPECT_EQ(player().ScoreNumber(), 20);
        EXPECT_EQ(player().StepNumber(), 1);
        EXPECT_EQ(session->BoardRows(), board_);
        EXPECT_FALSE(ButtonAt("Canvas/PanelMain/PanelButtom/HammerButton")->interactable);
        EXPECT_TRUE(AllBoxesOff());
    }
    void ExpectRestarted() {
        EXPECT_FALSE(Shown("Canvas/PanelPush"));
        EXPECT_FALSE(Shown(kBox));
        EXPECT_FALSE(controller().IsStop());
        EXPECT_FALSE(controller().IsGameOver());
        EXPECT_EQ(world().time().timeScale, 1.f);
        EXPECT_TRUE(ButtonAt("Canvas/PanelMain/PanelButtom/HammerButton")->interactable);
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(player().ScoreNumber(), 0);
        EXPECT_EQ(player().StepNumber(), 0);
        EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/ScoreMenu/Value"), "0");
        EXPECT_TRUE(AllBoxesOn());
        for (const auto& row : session->BoardRows())
            EXPECT_EQ(row.find('.'), std::string::npos) << row;
    }
    std::vector<std::string> board_;
};

TEST_F(RestartQuestionTest, RestartAsksFirstAndYesRestarts) {
    PausedGameInProgress();
    const unsigned plays = EffectPlays();
    Press("Canvas/PanelPush/RestartButton");
    EXPECT_TRUE(Shown(kBox));
    EXPECT_EQ(TextOf("Canvas/PanelPush/RestartConfirm/Card/Question"),
              "确定重新开始？\n本局进度将丢失");
    ExpectStillPaused();  // asking changes nothing yet
    EXPECT_EQ(EffectPlays(), plays);

    Press(kYes);
    EXPECT_EQ(EffectPlays(), plays + 1);  // the restart's click
    EXPECT_EQ(EffectClip(), "按钮点击");
    ExpectRestarted();
}

TEST_F(RestartQuestionTest, NoGoesBackToThePausedGame) {
    PausedGameInProgress();
    const unsigned plays = EffectPlays();
    Press("Canvas/PanelPush/RestartButton");
    ASSERT_TRUE(Shown(kBox));
    Press(kNo);
    EXPECT_FALSE(Shown(kBox));
    ExpectStillPaused();
    EXPECT_EQ(EffectPlays(), plays);
    session->StepFrames(30);
    ExpectStillPaused();

    // The game goes on where it was left.
    Press("Canvas/PanelPush/ContinueButton");
    EXPECT_FALSE(controller().IsStop());
    EXPECT_EQ(player().ScoreNumber(), 20);
    EXPECT_EQ(session->BoardRows(), board_);
    EXPECT_TRUE(AllBoxesOn());
}

TEST_F(RestartQuestionTest, WhileAskingTheBoxTakesEveryTouchOnThePausePanel) {
    PausedGameInProgress();
    Tap("Canvas/PanelPush/RestartButton");
    ASSERT_TRUE(Shown(kBox));
    // A finger on the pause panel's own controls under the box reaches none of them.
    for (const char* covered : {"Canvas/PanelPush/ContinueButton", "Canvas/PanelPush/ExitButton",
                                "Canvas/PanelPush/RestartButton", "Canvas/PanelPush/TaskButton"}) {
        SCOPED_TRACE(covered);
        Tap(covered);
        EXPECT_TRUE(Shown(kBox));
        EXPECT_FALSE(world().QuitRequested());
        EXPECT_FALSE(Shown("Canvas/PanelTask"));
        ExpectStillPaused();
    }
    // No and yes are taken where they are drawn.
    Tap(kNo);
    EXPECT_FALSE(Shown(kBox));
    ExpectStillPaused();
    Tap("Canvas/PanelPush/RestartButton");
    Tap(kYes);
    ExpectRestarted();
}

TEST_F(RestartQuestionTest, ThePausePanelAlwaysOpensWithoutTheQuestion) {
    PausedGameInProgress();
    Press("Canvas/PanelPush/RestartButton");
    ASSERT_TRUE(Shown(kBox));
    // Left another way than yes or no (a control pressed directly, as the runner's press does).
    Press("Canvas/PanelPush/ContinueButton");
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
    Tap("Canvas/PanelMain/HUD/PauseButton");
    EXPECT_TRUE(Shown("Canvas/PanelPush"));
    EXPECT_FALSE(Shown(kBox));
    // And after a restart through yes.
    Press("Canvas/PanelPush/RestartButton");
    Press(kYes);
    ASSERT_TRUE(session->Settle());
    Tap("Canvas/PanelMain/HUD/PauseButton");
    EXPECT_TRUE(Shown("Canvas/PanelPush"));
    EXPECT_FALSE(Shown(kBox));
}

TEST_F(RestartQuestionTest, PlayAgainAfterGameOverDoesNotAsk) {
    StartAndCloseGuidance();
    Lay(testui::StuckBoard());
    player().HammerNumber(0);
    player().ColorNumber(0);
    player().MoveNumber(0);
    player().ScoreNumber(70);
    controller().OnEndGame();
    ASSERT_TRUE(controller().IsGameOver());
    Press("Canvas/PanelGameOver/OneOnceButton");
    EXPECT_FALSE(controller().IsGameOver());
    EXPECT_FALSE(Shown("Canvas/PanelGameOver"));
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
    EXPECT_FALSE(Shown(kBox));
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().ScoreNumber(), 0);
}

}  // namespace
