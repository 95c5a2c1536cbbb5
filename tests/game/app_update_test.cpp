// A new version the platform offers: the start screen shows its button only while one waits and
// only there; a tap keeps the game and the files, then asks the platform once to switch.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "data_fixture.h"
#include "engine/log.h"
#include "game/board/game_in_progress.h"
#include "test_files.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

constexpr const char* kUpdate = "Canvas/PanelStart/UpdateButton";
constexpr const char* kContinue = "Canvas/PanelStart/ContinueButton";
constexpr const char* kOffered = "a new version is ready: the start screen offers it";
constexpr const char* kTaking =
    "taking the new version: the game in progress and the files are kept first";

using testsupport::Bytes;

// Made before the game that runs on it.
struct UpdateData {
    testdata::TempDir data;
};

class NewVersion : private UpdateData, public UiTest {
  protected:
    NewVersion() : UiTest(Options()) {}
    SessionOptions Options() const {
        SessionOptions o;
        o.dataDir = data.Path();
        o.mute = true;
        return o;
    }
    /// Offers a new version whose taking records what the data folder held at that moment.
    void Offer() {
        world().appUpdate().Offer([this] {
            ++takes;
            keptAtTake = Bytes(data.File(kept::kFileName));
        });
    }
    using UpdateData::data;
    int takes = 0;
    std::optional<std::string> keptAtTake;
};

TEST_F(NewVersion, TheStartScreenOffersItAndATapKeepsTheGameThenTakesItOnce) {
    // An earlier run left a game in progress.
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    TapCell(0, 5);
    ASSERT_TRUE(session->Settle());
    Launch(Options());
    const std::optional<std::string> kept = Bytes(data.File(kept::kFileName));
    ASSERT_TRUE(kept.has_value());
    ASSERT_TRUE(Shown(kContinue));

    engine::LogCapture log;
    session->StepFrames(3);
    EXPECT_FALSE(Shown(kUpdate)) << "no new version is offered yet";
    Offer();
    session->StepFrames(1);
    ASSERT_TRUE(Shown(kUpdate));
    EXPECT_EQ(TextOf(std::string(kUpdate) + "/Text"), "有新版本，点击更新");
    EXPECT_EQ(log.Count(kOffered), 1u);
    session->StepFrames(5);
    EXPECT_EQ(log.Count(kOffered), 1u) << "the offer is logged once, not every frame";
    EXPECT_EQ(takes, 0) << "the offer alone switches nothing";

    Tap(kUpdate);
    EXPECT_EQ(takes, 1);
    EXPECT_EQ(keptAtTake, kept) << "the game in progress is in its file when the switch begins";
    EXPECT_EQ(log.Count(kTaking), 1u);
    EXPECT_FALSE(Shown(kUpdate)) << "the button goes once the new version is taken";
    EXPECT_TRUE(Shown(kContinue)) << "the game in progress is still there to continue";
    Press(kUpdate);
    EXPECT_EQ(takes, 1) << "a second press does not ask again";
}

TEST_F(NewVersion, IsNotOfferedDuringAGame) {
    StartAndCloseGuidance();
    Offer();
    session->StepFrames(3);
    EXPECT_FALSE(Shown(kUpdate));
    EXPECT_TRUE(world().appUpdate().Offered()) << "it still waits, for the next start screen";
    EXPECT_EQ(takes, 0);
}

}  // namespace
