// The sounds of a move and the two sound switches: a merge and each level step play their own
// effect; the music and the effects switch off and on from the start screen and the pause
// panel, at once and for the next launches; --mute starts silent and leaves the choice alone.
#include <algorithm>
#include <map>
#include <optional>

#include "data_fixture.h"
#include "engine/prefs.h"
#include "game/board/soil_item.h"
#include "game/ui/flow_panels.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

const engine::AudioSource& Music() {
    return *AudioManager::Instance()->BGAudio.get();
}
const engine::AudioSource& Effect() {
    return *AudioManager::Instance()->EffectAudio.get();
}
const engine::AudioSource& Tip() {
    return *AudioManager::Instance()->TipAudio.get();
}

// Made before the game that runs on it.
struct SoundData {
    testdata::TempDir data;
};

class Sounds : private SoundData, public UiTest {
  protected:
    Sounds() : UiTest(Options()) {}
    SessionOptions Options(bool mute = false) const {
        SessionOptions o;
        o.dataDir = data.Path();
        o.mute = mute;
        return o;
    }
    /// The stored preference, as the next launch reads it from the file.
    std::optional<int> Stored(const std::string& key) {
        engine::Preferences fresh(data.Path());
        if (!fresh.HasKey(key)) return std::nullopt;
        return fresh.GetInt(key);
    }
    /// Counts the plays of each effect clip over the frames until the board settles.
    std::map<std::string, int> EffectsUntilSettled() {
        std::map<std::string, int> plays;
        unsigned last = Effect().PlayCount();
        for (int frame = 0; frame < 600; ++frame) {
            if (Effect().PlayCount() != last) {
                // One frame at a time: at most one effect starts in a frame of a move.
                EXPECT_EQ(Effect().PlayCount(), last + 1) << "frame " << frame;
                ++plays[Effect().clip->name];
                last = Effect().PlayCount();
            }
            if (frame > 0 && !session->Busy()) break;
            session->StepFrames(1);
        }
        return plays;
    }
    using SoundData::data;
};

TEST_F(Sounds, AMergeAndEachLevelStepPlayTheirOwnEffect) {
    StartAndCloseGuidance();
    // Three brown tiles of levels 1, 1 and 3: the tapped one rises from level 1 to level 5 in
    // four steps (the group's highest level index 2, its lowest plus one, one for its size).
    Lay({"l1 d1 y1 b1 l1", "d1 y1 b1 l1 d1", "y1 b1 l1 d1 y1", "b1 l1 d1 y1 b1", "l1 d1 y1 b1 l1",
         "b1 b1 b3 l1 d1"});
    unsigned before = Effect().PlayCount();
    session->TapCell(0, 5);
    const auto plays = EffectsUntilSettled();
    EXPECT_EQ(plays, (std::map<std::string, int>{{"合成", 1}, {"升级", 4}}));
    EXPECT_EQ(Effect().PlayCount(), before + 5);
    EXPECT_EQ(ToInt(board().arrSoil.At(0, 5)->SoilItemColorCommponent()->equipColor), 4);

    // A tap that merges nothing is silent.
    Lay(testui::StuckBoard());
    before = Effect().PlayCount();
    TapCell(2, 2);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(Effect().PlayCount(), before);
}

struct SwitchPlace {
    const char* name;
    const char* panel;
};

class SoundSwitches : public Sounds, public testing::WithParamInterface<SwitchPlace> {
  protected:
    /// On the start screen, or paused in a game.
    void OpenPanel() {
        if (std::string(GetParam().panel) == "Canvas/PanelPush") {
            StartAndCloseGuidance();
            Tap("Canvas/PanelMain/HUD/PauseButton");
        }
        ASSERT_TRUE(Shown(GetParam().panel));
    }
    std::string Path(const char* control) { return std::string(GetParam().panel) + "/" + control; }
};

TEST_P(SoundSwitches, TheMusicStopsAndStartsAgainFromTheTopOfItsLoop) {
    OpenPanel();
    ASSERT_TRUE(Music().IsPlaying());
    EXPECT_EQ(TextOf(Path("MusicButton/Text")), "音乐：开");
    session->StepSeconds(1);
    Tap(Path("MusicButton"));
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(TextOf(Path("MusicButton/Text")), "音乐：关");
    EXPECT_EQ(Stored("MusicOn"), 0);
    EXPECT_TRUE(Effect().IsPlaying()) << "the switch's click, with the sound on";
    session->StepSeconds(1);
    EXPECT_FALSE(Music().IsPlaying());

    Tap(Path("MusicButton"));
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().clip->name, "BG");
    EXPECT_LT(Music().PlaybackTime(), 0.1f);
    EXPECT_EQ(TextOf(Path("MusicButton/Text")), "音乐：开");
    EXPECT_EQ(Stored("MusicOn"), 1);
}

TEST_P(SoundSwitches, EffectsAreSilentWhileTheSoundIsOff) {
    OpenPanel();
    Tap(Path("SoundButton"));
    EXPECT_EQ(TextOf(Path("SoundButton/Text")), "音效：关");
    EXPECT_EQ(Stored("SoundOn"), 0);
    EXPECT_FALSE(Effect().IsPlaying()) << "its own click is cut off with the rest";
    EXPECT_TRUE(Music().IsPlaying()) << "the music has a switch of its own";
    if (Shown("Canvas/PanelPush")) Tap("Canvas/PanelPush/ContinueButton");
    if (Shown("Canvas/PanelStart")) StartAndCloseGuidance();

    // A button's click, a merge and its level steps, the game-over tune: nothing plays.
    Lay(testui::BoardWithOneGroup());
    Tap("Canvas/PanelMain/HUD/PauseButton");
    Tap("Canvas/PanelPush/ContinueButton");
    session->TapCell(1, 5);
    for (int frame = 0; frame < 120; ++frame) {
        session->StepFrames(1);
        ASSERT_FALSE(Effect().IsPlaying()) << "frame " << frame;
    }
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 1);
    Lay(testui::StuckBoard());
    player().ReduceHammerNumber(player().HammerNumber());
    player().ReduceColorNumber(player().ColorNumber());
    player().ReduceMoveNumber(player().MoveNumber());
    controller().OnEndGame();
    ASSERT_TRUE(Shown("Canvas/PanelGameOver"));
    EXPECT_FALSE(Tip().IsPlaying());

    // Back on: the next click is heard.
    screens().panelGameOver.get()->Hide();
    Tap("Canvas/PanelMain/HUD/PauseButton");
    Tap("Canvas/PanelPush/SoundButton");
    EXPECT_EQ(Stored("SoundOn"), 1);
    EXPECT_TRUE(Effect().IsPlaying());
    EXPECT_EQ(Effect().clip->name, "按钮点击");
}

INSTANTIATE_TEST_SUITE_P(Panels, SoundSwitches,
                         testing::Values(SwitchPlace{"start", "Canvas/PanelStart"},
                                         SwitchPlace{"pause", "Canvas/PanelPush"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sounds, TheChoiceHoldsAtTheNextLaunchAndBothPanelsShowIt) {
    Tap("Canvas/PanelStart/MusicButton");
    Tap("Canvas/PanelStart/SoundButton");
    Launch(Options());
    EXPECT_EQ(Music().clip->name, "BG") << "the music is set, ready to play";
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(TextOf("Canvas/PanelStart/MusicButton/Text"), "音乐：关");
    EXPECT_EQ(TextOf("Canvas/PanelStart/SoundButton/Text"), "音效：关");
    StartAndCloseGuidance();
    Tap("Canvas/PanelMain/HUD/PauseButton");
    EXPECT_FALSE(Effect().IsPlaying());
    EXPECT_EQ(TextOf("Canvas/PanelPush/MusicButton/Text"), "音乐：关");
    EXPECT_EQ(TextOf("Canvas/PanelPush/SoundButton/Text"), "音效：关");
    Tap("Canvas/PanelPush/MusicButton");
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(Sounds, MuteStartsSilentAndLeavesTheSavedChoiceAlone) {
    Launch(Options(/*mute=*/true));
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(TextOf("Canvas/PanelStart/MusicButton/Text"), "音乐：关");
    EXPECT_EQ(TextOf("Canvas/PanelStart/SoundButton/Text"), "音效：关");
    Tap("Canvas/PanelStart/StartButton");
    EXPECT_FALSE(Effect().IsPlaying());
    EXPECT_EQ(Stored("MusicOn"), std::nullopt);
    EXPECT_EQ(Stored("SoundOn"), std::nullopt);
    // A launch without it plays as before.
    Launch(Options());
    EXPECT_TRUE(Music().IsPlaying());
    // Muted, a switch the player presses applies and is saved.
    Launch(Options(/*mute=*/true));
    Tap("Canvas/PanelStart/MusicButton");
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Stored("MusicOn"), 1);
    EXPECT_FALSE(AudioManager::Instance()->SoundOn());
}

TEST_F(Sounds, AStoredValueOtherThanZeroOrOneCountsAsOnWithALogLine) {
    {
        engine::Preferences prefs(data.Path());
        prefs.SetInt("MusicOn", 7);
        prefs.SetInt("SoundOn", 0);
    }
    std::vector<std::string> log;
    const int sink = engine::Log::AddSink([&log](const std::string& line) { log.push_back(line); });
    Launch(Options());
    engine::Log::RemoveSink(sink);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FALSE(AudioManager::Instance()->SoundOn());
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "preference MusicOn holds 7, not 0 or 1; it counts as on"),
              log.end());
    EXPECT_EQ(Stored("MusicOn"), 7) << "nothing is written until the player chooses";
}

}  // namespace
