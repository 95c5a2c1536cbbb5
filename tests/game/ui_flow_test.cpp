// The flow between the screens, driven through the controls: start, pause and continue,
// restart, game over and play again, the stored best score, the mask, ranking and quitting.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "data_fixture.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "game/ads/google_manager.h"
#include "game/ui/flow_panels.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

constexpr const char* kPanels[] = {
    "Canvas/PanelStart",    "Canvas/PanelMain",    "Canvas/PanelPush",        "Canvas/PanelMask",
    "Canvas/PanelGameOver", "Canvas/PanelTip",     "Canvas/PanelGuidance",    "Canvas/PanelTask",
    "Canvas/PanelEquip",    "Canvas/PanelRanking", "Canvas/PanelSplashscreen"};

class Flow : public UiTest {
  protected:
    using UiTest::UiTest;

    std::vector<std::string> ShownPanels() {
        std::vector<std::string> shown;
        for (const char* p : kPanels)
            if (Shown(p)) shown.push_back(p);
        return shown;
    }
    void NoSkillsLeft() {
        player().ReduceHammerNumber(player().HammerNumber());
        player().ReduceColorNumber(player().ColorNumber());
        player().ReduceMoveNumber(player().MoveNumber());
    }
    /// A started game driven to its end: a stuck board and no skill left.
    void EndTheGame(int score) {
        StartAndCloseGuidance();
        Lay(testui::StuckBoard());
        NoSkillsLeft();
        player().ScoreNumber(score);
        controller().OnEndGame();  // what the board runs after every move
    }
    PanelGameOver& GameOverPanel() { return *Obj("Canvas/PanelGameOver")->Get<PanelGameOver>(); }
};

TEST_F(Flow, TheApplicationOpensOnTheStartScreenWithTheBottomBanner) {
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Canvas/PanelStart"});
    EXPECT_TRUE(controller().IsGameOver());
    // The in-game screen hides itself (and the banner) before the start screen asks for its
    // banner, so the bottom banner "B1" is the one the back end holds.
    auto* google = dynamic_cast<Ad::Google::GoogleManager*>(AdBackEnd());
    ASSERT_TRUE(google);
    auto* banner = dynamic_cast<Ad::Google::GoogleBanner*>(google->banner.get());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adkey, "B1");
    EXPECT_EQ(banner->pos, engine::ads::AdPosition::Bottom);
    EXPECT_EQ(TextOf("Canvas/PanelStart/Title"), "田园锻造");
    EXPECT_EQ(TextOf("Canvas/PanelStart/StartButton/Text"), "开始游戏");
}

TEST_F(Flow, TheStartButtonStartsAGameWithTheCountersShownFromTheFirstFrame) {
    ads->calls.clear();
    const unsigned plays = EffectPlays();
    StartFromStartScreen();
    EXPECT_FALSE(Shown("Canvas/PanelStart"));
    EXPECT_TRUE(Shown("Canvas/PanelMain"));
    EXPECT_FALSE(Shown("Canvas/PanelGameOver"));
    EXPECT_FALSE(controller().IsGameOver());
    EXPECT_EQ(EffectPlays(), plays + 1);
    EXPECT_EQ(EffectClip(), "按钮点击");
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"HideBanner", "ShowBanner B1 Top"}));
    // The labels sit on a screen that was hidden until this game: they still got the counters.
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/ScoreMenu/Value"), "0");
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/StepNumberMenu/Value"), "0");
    for (const char* skill : {"HammerButton", "ColorButton", "MoveButton"})
        EXPECT_EQ(TextOf(std::string("Canvas/PanelMain/PanelButtom/") + skill + "/Count/Text"),
                  "2");
    for (int32_t x = 0; x < board().xCol; ++x)
        for (int32_t y = 0; y < board().yRow; ++y)
            ASSERT_TRUE(board().arrSoil.At(x, y) && board().arrSoil.At(x, y)->CanColor());
}

TEST_F(Flow, PauseStopsTimeAndTouchesUntilContinue) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    ASSERT_TRUE(AllBoxesOn());
    engine::LogCapture log;
    unsigned plays = EffectPlays();
    Tap("Canvas/PanelMain/HUD/PauseButton");
    EXPECT_TRUE(controller().IsStop());
    EXPECT_EQ(world().time().timeScale, 0.f);
    EXPECT_TRUE(Shown("Canvas/PanelPush"));
    EXPECT_TRUE(AllBoxesOff());
    EXPECT_TRUE(log.Contains("暂停按钮"));
    EXPECT_EQ(EffectPlays(), plays + 1);

    // Tasks, collection and rules open over the pause and keep the game paused.
    Tap("Canvas/PanelPush/TaskButton");
    EXPECT_TRUE(Shown("Canvas/PanelTask"));
    Tap("Canvas/PanelTask/CloseButton");
    Tap("Canvas/PanelPush/EquipButton");
    EXPECT_TRUE(Shown("Canvas/PanelEquip"));
    Tap("Canvas/PanelEquip/CloseButton");
    Tap("Canvas/PanelPush/RegulationButton");
    EXPECT_TRUE(Shown("Canvas/PanelGuidance/TipMenuEquip"));
    CloseGuidance();
    EXPECT_FALSE(Shown("Canvas/PanelGuidance"));
    EXPECT_TRUE(Shown("Canvas/PanelPush"));
    EXPECT_TRUE(controller().IsStop());
    EXPECT_EQ(world().time().timeScale, 0.f);
    // Closing the rules turned the hit boxes on, but touches still reach nothing.
    EXPECT_TRUE(AllBoxesOn());
    session->TapCell(1, 5);
    session->StepFrames(3);
    EXPECT_EQ(player().StepNumber(), 0);
    EXPECT_FALSE(board().hitSoil);

    plays = EffectPlays();
    Tap("Canvas/PanelPush/ContinueButton");
    EXPECT_FALSE(controller().IsStop());
    EXPECT_EQ(world().time().timeScale, 1.f);
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
    EXPECT_TRUE(AllBoxesOn());
    EXPECT_EQ(EffectPlays(), plays + 1);
    session->TapCell(1, 5);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 1);
    EXPECT_EQ(player().ScoreNumber(), 20);
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/ScoreMenu/Value"), "20");
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/StepNumberMenu/Value"), "1");
}

TEST_F(Flow, APausedCascadeStandsStillUntilContinue) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    session->TapCell(1, 5);
    session->StepFrames(3);
    ASSERT_TRUE(session->Busy());
    Tap("Canvas/PanelMain/HUD/PauseButton");
    const auto before = session->BoardRows();
    session->StepSeconds(3.0);
    EXPECT_EQ(session->BoardRows(), before);
    EXPECT_TRUE(session->Busy());
    Tap("Canvas/PanelPush/ContinueButton");
    ASSERT_TRUE(session->Settle());
    for (const auto& row : session->BoardRows())
        EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

TEST_F(Flow, RestartFromThePauseStartsANewGameWithoutTheStartScreen) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    session->TapCell(1, 5);
    ASSERT_TRUE(session->Settle());
    ASSERT_EQ(player().ScoreNumber(), 20);
    player().ReduceHammerNumber(player().HammerNumber());
    ASSERT_FALSE(ButtonAt("Canvas/PanelMain/PanelButtom/HammerButton")->interactable);

    Tap("Canvas/PanelMain/HUD/PauseButton");
    const unsigned plays = EffectPlays();
    Tap("Canvas/PanelPush/RestartButton");
    Tap("Canvas/PanelPush/RestartConfirm/YesButton");  // it asks first
    EXPECT_EQ(EffectPlays(), plays + 1);
    EXPECT_FALSE(controller().IsStop());
    EXPECT_FALSE(controller().IsGameOver());
    EXPECT_EQ(world().time().timeScale, 1.f);
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Canvas/PanelMain"});
    EXPECT_TRUE(ButtonAt("Canvas/PanelMain/PanelButtom/HammerButton")->interactable);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().ScoreNumber(), 0);
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/ScoreMenu/Value"), "0");
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/StepNumberMenu/Value"), "0");
    EXPECT_TRUE(AllBoxesOn());
    for (const auto& row : session->BoardRows())
        EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

TEST_F(Flow, GameOverRequestsTheInterstitialAndPlayAgainStartsANewGame) {
    StartAndCloseGuidance();
    Lay(testui::StuckBoard());
    NoSkillsLeft();
    player().ScoreNumber(120);
    ads->calls.clear();
    controller().OnEndGame();
    EXPECT_TRUE(controller().IsGameOver());
    EXPECT_TRUE(Shown("Canvas/PanelGameOver"));
    EXPECT_TRUE(Shown("Canvas/PanelMain"));
    EXPECT_TRUE(AllBoxesOff());
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowInterstitial I1"});
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/TipText"), "提示语");
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/CurrentScore"), "120");
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/BestScore"), "120");

    engine::LogCapture log;
    const unsigned plays = EffectPlays();
    Tap("Canvas/PanelGameOver/OneOnceButton");
    EXPECT_TRUE(log.Contains("再来一局"));
    EXPECT_EQ(EffectPlays(), plays + 1);
    EXPECT_FALSE(controller().IsGameOver());
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Canvas/PanelMain"});
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/ScoreMenu/Value"), "0");
    for (const auto& row : session->BoardRows())
        EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

struct PictureCase {
    int score;
    size_t picture;  // position in "WinLevel"
};

class GameOverPicture : public Flow, public testing::WithParamInterface<PictureCase> {};

TEST_P(GameOverPicture, FollowsTheScore) {
    const auto& pictures = world().resources().LoadSprites("WinLevel");
    ASSERT_EQ(pictures.size(), 3u);
    EndTheGame(GetParam().score);
    EXPECT_EQ(GameOverPanel().levelImg->sprite, pictures[GetParam().picture])
        << "score " << GetParam().score;
}

INSTANTIATE_TEST_SUITE_P(Thresholds, GameOverPicture,
                         testing::Values(PictureCase{0, 2}, PictureCase{8000, 2},
                                         PictureCase{8001, 1}, PictureCase{10000, 1},
                                         PictureCase{10001, 0}));

struct BestCase {
    const char* name;
    std::optional<int> stored;  // "HeightScore_3" before the game over
    int highest;                // the player's HighestScore
    int score;
    std::optional<int> storedAfter;
    int shown;  // the best-score label
    int highestAfter;
};

class BestScore : public Flow, public testing::WithParamInterface<BestCase> {};

TEST_P(BestScore, IsStoredOnlyWhenReachedOrEqualled) {
    const BestCase& c = GetParam();
    StartAndCloseGuidance();
    engine::Preferences& prefs = world().prefs();
    if (c.stored) prefs.SetInt("HeightScore_3", *c.stored);
    Lay(testui::StuckBoard());
    NoSkillsLeft();
    player().HighestScore(c.highest);
    player().ScoreNumber(c.score);
    controller().OnEndGame();
    ASSERT_TRUE(Shown("Canvas/PanelGameOver"));
    if (c.storedAfter) {
        ASSERT_TRUE(prefs.HasKey("HeightScore_3"));
        EXPECT_EQ(prefs.GetInt("HeightScore_3"), *c.storedAfter);
    } else {
        EXPECT_FALSE(prefs.HasKey("HeightScore_3"));
    }
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/BestScore"), std::to_string(c.shown));
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/CurrentScore"), std::to_string(c.score));
    EXPECT_EQ(player().HighestScore(), c.highestAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestScore,
    testing::Values(BestCase{"first_equal_to_player_best", std::nullopt, 300, 300, 300, 300, 300},
                    BestCase{"first_above_player_best", std::nullopt, 300, 500, 500, 500, 500},
                    BestCase{"first_below_player_best", std::nullopt, 900, 500, std::nullopt, 900,
                             900},
                    BestCase{"equal_to_stored", 1000, 0, 1000, 1000, 1000, 1000},
                    BestCase{"below_stored", 1000, 0, 400, 1000, 1000, 0},
                    BestCase{"above_stored", 1000, 0, 1500, 1500, 1500, 1500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Flow, TheMaskCoversAStuckBoardUntilASkillOrAMergeFreesIt) {
    StartAndCloseGuidance();
    Lay(testui::StuckBoard());
    controller().OnEndGame();
    EXPECT_FALSE(controller().IsGameOver());
    EXPECT_TRUE(Shown("Canvas/PanelMask"));
    EXPECT_TRUE(AllBoxesOff());
    EXPECT_EQ(TextOf("Canvas/PanelMask/Card/Message"), "没有可以合成的方块了，请使用技能");

    // Continue turns every hit box on, even with the mask shown beneath.
    Tap("Canvas/PanelMain/HUD/PauseButton");
    Tap("Canvas/PanelPush/ContinueButton");
    EXPECT_TRUE(Shown("Canvas/PanelMask"));
    EXPECT_TRUE(AllBoxesOn());

    // The skill bar stays usable beside the mask, and a skill button takes the mask away.
    controller().OnEndGame();
    ASSERT_TRUE(AllBoxesOff());
    Tap("Canvas/PanelMain/PanelButtom/HammerButton");
    EXPECT_FALSE(Shown("Canvas/PanelMask"));
    EXPECT_TRUE(AllBoxesOn());
    EXPECT_TRUE(Shown("Canvas/PanelTip"));

    // An end-of-move test that finds a merge hides it too.
    screens().ShowPanelMask();
    Lay(testui::BoardWithOneGroup());
    controller().OnEndGame();
    EXPECT_FALSE(Shown("Canvas/PanelMask"));
}

TEST_F(Flow, RankingHandlersOnlySetTheFlagAndTheControlsOpenAnEmptyList) {
    // The handlers themselves change no screen.
    Obj("Canvas/PanelStart")->Get<PanelStart>()->OnRankingButtonClick();
    EXPECT_TRUE(player().IsOpenRank());
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Canvas/PanelStart"});
    player().IsOpenRank(false);
    const unsigned plays = EffectPlays();
    Tap("Canvas/PanelStart/RankingButton");
    EXPECT_TRUE(player().IsOpenRank());
    EXPECT_EQ(EffectPlays(), plays);  // no sound for ranking, tasks or collection
    EXPECT_TRUE(Shown("Canvas/PanelRanking"));
    EXPECT_TRUE(Shown("Canvas/PanelRanking/EmptyText"));
    Tap("Canvas/PanelRanking/CloseButton");
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Canvas/PanelStart"});

    StartAndCloseGuidance();
    Tap("Canvas/PanelMain/HUD/PauseButton");
    player().IsOpenRank(false);
    Obj("Canvas/PanelPush")->Get<PanelPush>()->OnRankingButtonClick();
    EXPECT_TRUE(player().IsOpenRank());
    EXPECT_FALSE(Shown("Canvas/PanelRanking"));
}

// The exit of the pause panel and of the game-over panel: the click's sound and the quit,
// whichever panel it came from; the game-over panel's also says so in the log.
struct ExitCase {
    const char* name;
    bool gameOver;  // from the game-over panel, else from the pause panel
    const char* exitButton;
    bool logsQuit;  // writes "退出游戏"
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitQuits : public Flow, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuits, WithTheClicksSound) {
    if (GetParam().gameOver) {
        EndTheGame(10);
    } else {
        StartAndCloseGuidance();
        Tap("Canvas/PanelMain/HUD/PauseButton");
    }
    const unsigned plays = EffectPlays();
    engine::LogCapture log;
    Press(GetParam().exitButton);
    EXPECT_TRUE(world().QuitRequested());
    if (GetParam().logsQuit) {
        EXPECT_TRUE(log.Contains("退出游戏"));
    }
    EXPECT_EQ(EffectPlays(), plays + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, ExitQuits,
    testing::Values(ExitCase{"FromThePause", false, "Canvas/PanelPush/ExitButton", false},
                    ExitCase{"FromGameOver", true, "Canvas/PanelGameOver/ExitButton", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- without the packaged pictures ----

/// A resource folder of the test's own in place of the generated one: empty, or with a single
/// "WinLevel" picture. Built before the session, which loads from it.
struct PictureFolder {
    explicit PictureFolder(bool oneWinLevel) {
        if (!oneWinLevel) return;
        std::filesystem::create_directories(dir.Path() + "/WinLevel");
        std::filesystem::copy_file(std::string(FF_RESOURCES_DIR) + "/WinLevel/1_legend.png",
                                   dir.Path() + "/WinLevel/1_legend.png");
    }
    SessionOptions Options() const {
        SessionOptions o;
        o.resourcesDir = dir.Path();
        return o;
    }
    testdata::TempDir dir;
};

class OneWinLevelPicture : protected PictureFolder,
                           public Flow,
                           public testing::WithParamInterface<std::pair<int, bool>> {
  protected:
    OneWinLevelPicture() : PictureFolder(true), Flow(Options()) {}
};

TEST_P(OneWinLevelPicture, AMissingPictureLeavesTheImageAsItIs) {
    const auto [score, first] = GetParam();
    const auto& pictures = world().resources().LoadSprites("WinLevel");
    ASSERT_EQ(pictures.size(), 1u);
    StartAndCloseGuidance();
    auto marker = std::make_shared<engine::Sprite>();
    GameOverPanel().levelImg->sprite = marker;
    Lay(testui::StuckBoard());
    NoSkillsLeft();
    player().ScoreNumber(score);
    controller().OnEndGame();
    ASSERT_TRUE(Shown("Canvas/PanelGameOver"));
    EXPECT_EQ(GameOverPanel().levelImg->sprite, first ? pictures[0] : engine::SpritePtr(marker));
    EXPECT_EQ(TextOf("Canvas/PanelGameOver/Card/CurrentScore"), std::to_string(score));
}

INSTANTIATE_TEST_SUITE_P(Scores, OneWinLevelPicture,
                         testing::Values(std::pair{10001, true}, std::pair{9000, false},
                                         std::pair{100, false}));

class NoPictures : protected PictureFolder, public Flow {
  protected:
    NoPictures() : PictureFolder(false), Flow(Options()) {}
};

TEST_F(NoPictures, EveryScreenWorksWithEmptyPictureFolders) {
    ASSERT_TRUE(world().resources().LoadSprites("技能").empty());
    Tap("Canvas/PanelStart/TaskButton");
    EXPECT_TRUE(Shown("Canvas/PanelTask"));
    Tap("Canvas/PanelTask/CloseButton");
    Tap("Canvas/PanelStart/EquipButton");
    EXPECT_TRUE(Shown("Canvas/PanelEquip"));
    Tap("Canvas/PanelEquip/CloseButton");
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    session->TapCell(1, 5);  // flying tiles without pictures
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 1);
    Tap("Canvas/PanelMain/PanelButtom/HammerButton");
    TapCell(2, 2);
    // Without a picture of the skill the confirmation keeps its content.
    EXPECT_TRUE(Shown("Canvas/PanelTip/ButtonTipMenu"));
    EXPECT_EQ(TextOf("Canvas/PanelTip/ButtonTipMenu/TipMenu/TipText"), "");
    Tap("Canvas/PanelTip/ButtonTipMenu/YesButton");
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().HammerNumber(), 1);
    Lay(testui::StuckBoard());
    NoSkillsLeft();
    controller().OnEndGame();
    EXPECT_TRUE(Shown("Canvas/PanelGameOver"));
    Tap("Canvas/PanelGameOver/OneOnceButton");
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(Shown("Canvas/PanelGameOver"));
}

}  // namespace
