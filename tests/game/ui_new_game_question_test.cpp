// A new game from the start screen throws a kept game away, so while there is one the start
// button asks first: no keeps the kept game and the start screen, yes starts a new game; with
// nothing kept it starts at once. Continue and start look different, so one is not taken for
// the other.
#include <filesystem>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "game/board/game_in_progress.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

constexpr const char* kStart = "Canvas/PanelStart/StartButton";
constexpr const char* kContinue = "Canvas/PanelStart/ContinueButton";
constexpr const char* kBox = "Canvas/PanelStart/NewGameConfirm";
constexpr const char* kYes = "Canvas/PanelStart/NewGameConfirm/YesButton";
constexpr const char* kNo = "Canvas/PanelStart/NewGameConfirm/NoButton";

// Made before the game that runs on it.
struct QuestionData {
    testdata::TempDir data;
};

class NewGameQuestion : private QuestionData, public UiTest {
  protected:
    NewGameQuestion() : UiTest(Options()) {}
    SessionOptions Options() const {
        SessionOptions o;
        o.dataDir = data.Path();
        return o;
    }
    std::string KeptFile() const { return data.File(kept::kFileName); }

    /// An earlier run left a game with a score and a step; this run is on its start screen.
    void RelaunchWithAKeptGame() {
        StartAndCloseGuidance();
        Lay(testui::BoardWithOneGroup());
        TapCell(1, 5);
        ASSERT_TRUE(session->Settle());
        ASSERT_EQ(player().StepNumber(), 1);
        Launch(Options());
        ASSERT_TRUE(std::filesystem::exists(KeptFile()));
        ASSERT_TRUE(controller().HasGameToContinue());
        ASSERT_TRUE(Shown(kContinue));
    }
    void ExpectOnTheStartScreenWithTheKeptGame() {
        EXPECT_TRUE(Shown("Canvas/PanelStart"));
        EXPECT_FALSE(Shown("Canvas/PanelMain"));
        EXPECT_TRUE(Shown(kContinue));
        EXPECT_TRUE(controller().HasGameToContinue());
        EXPECT_TRUE(std::filesystem::exists(KeptFile()));
    }
    void ExpectANewGame() {
        EXPECT_FALSE(Shown("Canvas/PanelStart"));
        EXPECT_FALSE(Shown(kBox));
        EXPECT_TRUE(Shown("Canvas/PanelMain"));
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(player().ScoreNumber(), 0);
        EXPECT_EQ(player().StepNumber(), 0);
        EXPECT_FALSE(controller().HasGameToContinue()) << "the kept game is given up";
    }
    /// The colours of what the button draws: its face and its label.
    std::vector<engine::Color> Looks(const std::string& button) {
        std::vector<engine::Color> colours;
        std::vector<engine::Image*> face;
        Obj(button + "/Face")->GetAllInChildren(face);
        for (const engine::Image* i : face)
            colours.push_back(i->color);
        colours.push_back(Obj(button + "/Text")->Get<engine::Text>()->color);
        return colours;
    }
};

TEST_F(NewGameQuestion, WithAKeptGameStartAsksAndNoKeepsIt) {
    RelaunchWithAKeptGame();
    const unsigned plays = EffectPlays();
    Tap(kStart);
    ASSERT_TRUE(Shown(kBox));
    EXPECT_EQ(TextOf(std::string(kBox) + "/Card/Question"), "开始新游戏？\n当前进度将丢失");
    ExpectOnTheStartScreenWithTheKeptGame();  // asking changes nothing yet
    // The box takes the touches on the start screen's own controls under it.
    Tap(kContinue);
    EXPECT_TRUE(Shown(kBox));
    ExpectOnTheStartScreenWithTheKeptGame();

    Tap(kNo);
    EXPECT_FALSE(Shown(kBox));
    EXPECT_EQ(EffectPlays(), plays);
    session->StepFrames(10);
    ExpectOnTheStartScreenWithTheKeptGame();

    // The kept game is still the one that continues.
    Tap(kContinue);
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(Shown("Canvas/PanelMain"));
    EXPECT_EQ(player().StepNumber(), 1);
    EXPECT_EQ(player().ScoreNumber(), 20);
}

TEST_F(NewGameQuestion, WithAKeptGameYesStartsANewOne) {
    RelaunchWithAKeptGame();
    const unsigned plays = EffectPlays();
    Tap(kStart);
    ASSERT_TRUE(Shown(kBox));
    Tap(kYes);
    EXPECT_EQ(EffectPlays(), plays + 1);  // the start's click
    EXPECT_EQ(EffectClip(), "按钮点击");
    ExpectANewGame();
    for (const auto& row : session->BoardRows())
        EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

TEST_F(NewGameQuestion, WithoutAKeptGameStartStartsAtOnce) {
    ASSERT_FALSE(controller().HasGameToContinue());
    ASSERT_FALSE(Shown(kContinue));
    Tap(kStart);
    EXPECT_FALSE(Shown(kBox));
    ExpectANewGame();
}

TEST_F(NewGameQuestion, TheKeysAskAndAnswer) {
    RelaunchWithAKeptGame();
    auto key = [this](const char* k) {
        session->loop().Key(k);
        session->StepFrames(1);
    };
    // The focus shows on continue; down to start, and Enter asks.
    key("Down");
    key("Down");
    key("Return");
    ASSERT_TRUE(Shown(kBox));
    ExpectOnTheStartScreenWithTheKeptGame();
    // Enter on the question's first control, no, keeps the game.
    key("Return");
    EXPECT_FALSE(Shown(kBox));
    ExpectOnTheStartScreenWithTheKeptGame();
    // N and Escape answer no too.
    for (const char* no : {"N", "Escape"}) {
        SCOPED_TRACE(no);
        key("Return");  // the focus is back on the start button
        ASSERT_TRUE(Shown(kBox));
        key(no);
        EXPECT_FALSE(Shown(kBox));
        ExpectOnTheStartScreenWithTheKeptGame();
    }
    // Right to yes, and Enter starts the new game.
    key("Return");
    ASSERT_TRUE(Shown(kBox));
    key("Right");
    key("Space");
    ExpectANewGame();
}

TEST_F(NewGameQuestion, YAnswersYes) {
    RelaunchWithAKeptGame();
    Tap(kStart);
    ASSERT_TRUE(Shown(kBox));
    session->loop().Key("Y");
    session->StepFrames(1);
    ExpectANewGame();
}

TEST_F(NewGameQuestion, ContinueAndStartLookDifferent) {
    RelaunchWithAKeptGame();
    const auto resume = Looks(kContinue), start = Looks(kStart);
    ASSERT_FALSE(resume.empty());
    ASSERT_FALSE(start.empty());
    auto same = [](engine::Color a, engine::Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    // No face colour and not the label's colour of one is the other's.
    for (const engine::Color& a : resume)
        for (const engine::Color& b : start)
            EXPECT_FALSE(same(a, b)) << "both draw " << a.r << " " << a.g << " " << a.b;
}

}  // namespace
