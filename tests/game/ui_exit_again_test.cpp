// The exit buttons as the page uses them: a page cannot close itself, so after the application
// quit it starts the game again on the same data folder. Whichever panel the exit came from,
// the quit runs in full and the new start opens on the start screen with what the player earned
// (the guidance seen, the best score), and its start button plays.
#include <algorithm>
#include <ostream>
#include <string>

#include "data_fixture.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

struct ExitData {
    testdata::TempDir data;
};

struct ExitCase {
    const char* name;
    const char* exitButton;
    bool gameOver;  // the exit comes from the game-over panel, else from the pause panel
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitAgain : private ExitData, public UiTest, public testing::WithParamInterface<ExitCase> {
  protected:
    ExitAgain() : UiTest(Options()) {}
    SessionOptions Options() const {
        SessionOptions o;
        o.dataDir = data.Path();
        return o;
    }
    std::string ShownPanelsText() {
        std::string shown;
        for (const char* p : {"Canvas/PanelStart", "Canvas/PanelMain", "Canvas/PanelPush",
                              "Canvas/PanelGameOver", "Canvas/PanelGuidance"})
            if (Shown(p)) shown += std::string(shown.empty() ? "" : " ") + p;
        return shown;
    }
};

TEST_P(ExitAgain, TheNewStartOpensOnTheStartScreenWithTheProgressAndPlays) {
    const ExitCase& c = GetParam();
    StartAndCloseGuidance();
    constexpr int kScore = 1230;
    if (c.gameOver) {
        Lay(testui::StuckBoard());
        player().ReduceHammerNumber(player().HammerNumber());
        player().ReduceColorNumber(player().ColorNumber());
        player().ReduceMoveNumber(player().MoveNumber());
        player().ScoreNumber(kScore);
        controller().OnEndGame();
        ASSERT_TRUE(Shown("Canvas/PanelGameOver"));
    } else {
        Tap("Canvas/PanelMain/HUD/PauseButton");
        ASSERT_TRUE(Shown("Canvas/PanelPush"));
    }
    {
        engine::LogCapture log;
        Tap(c.exitButton);
        ASSERT_TRUE(world().QuitRequested());
        EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string& l) {
            return l.starts_with("[engine] application quit: ");
        })) << "the quit did not run in full";
    }

    Launch(Options());  // what the page does once the quit has run
    session->StepFrames(2);
    EXPECT_EQ(ShownPanelsText(), "Canvas/PanelStart");
    EXPECT_FALSE(world().QuitRequested());
    engine::Preferences stored(Options().dataDir);
    EXPECT_EQ(stored.GetInt("GuidanceIndex_6"), 1);
    if (c.gameOver) {
        EXPECT_EQ(stored.GetInt("HeightScore_3"), kScore);
    }

    StartFromStartScreen();
    if (!c.gameOver) {
        // The pause's exit kept the game: a new one asks before it replaces it.
        ASSERT_TRUE(Shown("Canvas/PanelStart/NewGameConfirm"));
        Tap("Canvas/PanelStart/NewGameConfirm/YesButton");
        ASSERT_TRUE(session->Settle());
    }
    EXPECT_EQ(ShownPanelsText(), "Canvas/PanelMain") << "the guidance came again, or no game";
    Lay(testui::BoardWithOneGroup());
    const int32_t steps = player().StepNumber();
    TapCell(0, 5);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), steps + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, ExitAgain,
    testing::Values(ExitCase{"FromThePause", "Canvas/PanelPush/ExitButton", false},
                    ExitCase{"FromGameOver", "Canvas/PanelGameOver/ExitButton", true}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}  // namespace
