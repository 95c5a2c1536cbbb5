// The skill bar, the skill tip panel and the guidance panel, pressed as a player presses them.
#include <algorithm>

#include "data_fixture.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "game/ui/panel_guidance.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

const std::string kBar = "Canvas/PanelMain/PanelButtom/";
const std::string kTip = "Canvas/PanelTip";

struct SkillCase {
    const char* name;
    int32_t index;
    const char* button;
    const char* adKey;
    const char* guidance;
    const char* question;
    std::vector<std::pair<int, int>> tiles;  // what the player picks
};

const SkillCase kHammer{
    "hammer", 1, "HammerButton", "R1", "1、请选择一个需要拆除的方块", "你确定销毁该对象？",
    {{2, 2}}};
const SkillCase kColour{"colour",
                        2,
                        "ColorButton",
                        "R2",
                        "1、请先选择一个需要变色的方块\n2、再选择一个变色的对象",
                        "你确定要改变该对象的颜色？",
                        {{0, 0}, {1, 0}}};
const SkillCase kMove{"move",
                      3,
                      "MoveButton",
                      "R3",
                      "1、请先选择一个需要交换的方块\n2、再选择一个需要交换的对象",
                      "你确定要交换这两个对象？",
                      {{0, 0}, {1, 0}}};

class SkillBar : public UiTest {
  protected:
    int32_t Uses(int32_t index) {
        return index == 1   ? player().HammerNumber()
               : index == 2 ? player().ColorNumber()
                            : player().MoveNumber();
    }
    void ExpectChoosing(const std::string& guidance) {
        EXPECT_TRUE(Shown(kTip));
        EXPECT_TRUE(Shown(kTip + "/TextTipMenu"));
        EXPECT_FALSE(Shown(kTip + "/ButtonTipMenu"));
        EXPECT_TRUE(Shown(kTip + "/CloseButton"));
        EXPECT_EQ(TextOf(kTip + "/TextTipMenu/TipText"), guidance);
    }
};

class EachSkill : public SkillBar, public testing::WithParamInterface<SkillCase> {};

TEST_P(EachSkill, APressAsksForItsRewardedAdThenTheTilesThenConfirmsOverTwoFrames) {
    const SkillCase& c = GetParam();
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    ads->calls.clear();
    unsigned plays = EffectPlays();
    Tap(kBar + c.button);
    EXPECT_EQ(ads->calls, std::vector<std::string>{std::string("ShowReward ") + c.adKey});
    // The ad is asked for before the skill starts; the skill does not wait for it.
    EXPECT_EQ(ads->skillModeAtReward, std::vector<bool>{false});
    EXPECT_EQ(EffectPlays(), plays + 1);
    EXPECT_EQ(board().SkillIndex(), c.index);
    EXPECT_TRUE(board().IsUsingSkills());
    ExpectChoosing(c.guidance);

    for (const auto& [x, y] : c.tiles)
        TapCell(x, y);
    EXPECT_FALSE(Shown(kTip + "/TextTipMenu"));
    EXPECT_TRUE(Shown(kTip + "/ButtonTipMenu"));
    EXPECT_FALSE(Shown(kTip + "/CloseButton"));  // only yes remains
    EXPECT_EQ(TextOf(kTip + "/ButtonTipMenu/TipMenu/TipText"), c.question);
    const auto* image = Obj(kTip + "/ButtonTipMenu/TipMenu/SkillImage")->Get<engine::Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name, std::to_string(c.index));

    plays = EffectPlays();
    Tap(kTip + "/ButtonTipMenu/YesButton");
    // The frame of the press: the skill is applied, the panel still open.
    EXPECT_EQ(EffectPlays(), plays + 1);
    EXPECT_EQ(Uses(c.index), 1);
    EXPECT_FALSE(board().IsUsingSkills());
    EXPECT_TRUE(Shown(kTip));
    // The next frame: the panel closes and the move is over.
    session->StepFrames(1);
    EXPECT_FALSE(Shown(kTip));
    EXPECT_FALSE(board().hitSoil);
    EXPECT_FALSE(board().pressedSoil);
    EXPECT_FALSE(board().enteredSoil);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(TextOf(kBar + c.button + "/Count/Text"), "1");
    // The panel opens on its text part next time.
    Tap(kBar + c.button);
    ExpectChoosing(c.guidance);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EachSkill, testing::Values(kHammer, kColour, kMove),
                         [](const auto& info) { return std::string(info.param.name); });

struct GuardCase {
    const char* name;
    enum { NoUses, Upgrade, Refill } when;
};

class SkillGuard : public SkillBar, public testing::WithParamInterface<GuardCase> {};

TEST_P(SkillGuard, APressThatFailsItsGuardChangesNothing) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    switch (GetParam().when) {
        case GuardCase::NoUses:
            player().ReduceHammerNumber(player().HammerNumber());
            ASSERT_FALSE(ButtonAt(kBar + "HammerButton")->interactable);
            // A restart opens every skill button, uses or not.
            screens().OnRmrematchGameControllerPanel();
            ASSERT_TRUE(ButtonAt(kBar + "HammerButton")->interactable);
            break;
        case GuardCase::Upgrade:
            TapCell(1, 5);
            ASSERT_TRUE(board().IsPlayEquipAni());
            break;
        case GuardCase::Refill:
            TapCell(1, 5);
            ASSERT_TRUE(session->loop().RunUntil(
                [&] { return board().IsFill() && !board().IsPlayEquipAni(); }, 600));
            break;
    }
    ads->calls.clear();
    const unsigned plays = EffectPlays();
    Press(kBar + "HammerButton");
    EXPECT_TRUE(ads->calls.empty());
    EXPECT_EQ(EffectPlays(), plays);
    EXPECT_EQ(board().SkillIndex(), 0);
    EXPECT_FALSE(board().IsUsingSkills());
    EXPECT_FALSE(Shown(kTip));
}

INSTANTIATE_TEST_SUITE_P(Cases, SkillGuard,
                         testing::Values(GuardCase{"no_uses", GuardCase::NoUses},
                                         GuardCase{"during_an_upgrade", GuardCase::Upgrade},
                                         GuardCase{"during_a_refill", GuardCase::Refill}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkillBar, CancelLeavesSkillModeWithoutSpendingAUse) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    Tap(kBar + "ColorButton");
    TapCell(0, 0);
    ASSERT_TRUE(board().enteredSoil);
    const unsigned plays = EffectPlays();
    Tap(kTip + "/CloseButton");
    EXPECT_EQ(EffectPlays(), plays + 1);
    EXPECT_EQ(board().SkillIndex(), 0);
    EXPECT_FALSE(board().IsUsingSkills());
    EXPECT_FALSE(board().hitSoil);
    EXPECT_FALSE(board().enteredSoil);
    EXPECT_FALSE(board().pressedSoil);
    EXPECT_FALSE(Shown(kTip));
    EXPECT_EQ(player().ColorNumber(), 2);
    // A tap is an ordinary tap again.
    TapCell(1, 5);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(player().StepNumber(), 1);
}

TEST_F(SkillBar, CancellingOnAStuckBoardBringsTheMaskBack) {
    StartAndCloseGuidance();
    Lay(testui::StuckBoard());
    controller().OnEndGame();
    ASSERT_TRUE(Shown("Canvas/PanelMask"));
    Tap(kBar + "HammerButton");
    EXPECT_FALSE(Shown("Canvas/PanelMask"));
    Tap(kTip + "/CloseButton");
    EXPECT_TRUE(Shown("Canvas/PanelMask"));
    EXPECT_TRUE(AllBoxesOff());
    EXPECT_EQ(player().HammerNumber(), 2);
}

TEST_F(SkillBar, AnotherSkillWhileTheTipIsOpenStartsOverOnTheTextPart) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    Tap(kBar + "HammerButton");
    TapCell(2, 2);
    ASSERT_TRUE(Shown(kTip + "/ButtonTipMenu"));
    // The tip lies over the skill bar; the press comes straight to the button.
    Press(kBar + "MoveButton");
    EXPECT_EQ(board().SkillIndex(), 3);
    ExpectChoosing(kMove.guidance);
}

// ---- the guidance ----

class Guidance : protected testui::DataFolder, public UiTest {
  protected:
    Guidance() : UiTest(Options()) {}
};

TEST_F(Guidance, ShowsOnceOnTheFirstGameOfTheDeviceAndClosesPageByPage) {
    StartFromStartScreen();
    EXPECT_TRUE(Shown("Canvas/PanelGuidance"));
    EXPECT_TRUE(Shown("Canvas/PanelGuidance/TipMenuEquip"));
    EXPECT_FALSE(Shown("Canvas/PanelGuidance/TipMenuSkill"));
    EXPECT_TRUE(AllBoxesOff());
    EXPECT_EQ(world().prefs().GetInt("GuidanceIndex_6", -1), 1);

    engine::LogCapture log;
    Tap("Canvas/PanelGuidance/TipMenuEquip/CloseButton");
    EXPECT_TRUE(log.Contains("下一个引导"));
    EXPECT_FALSE(Shown("Canvas/PanelGuidance/TipMenuEquip"));
    EXPECT_TRUE(Shown("Canvas/PanelGuidance/TipMenuSkill"));
    EXPECT_TRUE(AllBoxesOff());
    Tap("Canvas/PanelGuidance/TipMenuSkill/CloseButton");
    EXPECT_TRUE(log.Contains("关闭引导"));
    EXPECT_FALSE(Shown("Canvas/PanelGuidance"));
    EXPECT_TRUE(AllBoxesOn());

    // The skill page shows the three skill pictures.
    const auto* page = Obj("Canvas/PanelGuidance/TipMenuSkill")->Get<TipMenuSkill>();
    EXPECT_EQ(page->hammerImg->sprite->name, "1");
    EXPECT_EQ(page->colorImg->sprite->name, "2");
    EXPECT_EQ(page->moveImg->sprite->name, "3");

    // A restart shows no guidance, and neither does the next launch on this device.
    Tap("Canvas/PanelMain/HUD/PauseButton");
    Tap("Canvas/PanelPush/RestartButton");
    Tap("Canvas/PanelPush/RestartConfirm/YesButton");
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(Shown("Canvas/PanelGuidance"));
    EXPECT_TRUE(AllBoxesOn());
    Launch(Options());
    // The restarted game is kept, so a new one is asked for first.
    Tap("Canvas/PanelStart/StartButton");
    ASSERT_TRUE(Shown("Canvas/PanelStart/NewGameConfirm"));
    Tap("Canvas/PanelStart/NewGameConfirm/YesButton");
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(Shown("Canvas/PanelGuidance"));
    EXPECT_TRUE(AllBoxesOn());
}

TEST_F(Guidance, TheRulesAlwaysOpenOnPageOne) {
    StartAndCloseGuidance();
    Tap("Canvas/PanelMain/HUD/PauseButton");
    Tap("Canvas/PanelPush/RegulationButton");
    EXPECT_TRUE(Shown("Canvas/PanelGuidance/TipMenuEquip"));
    Tap("Canvas/PanelGuidance/TipMenuEquip/CloseButton");
    ASSERT_TRUE(Shown("Canvas/PanelGuidance/TipMenuSkill"));
    // Closed from outside while on page two, then opened again.
    screens().HidePanelGuidance();
    Tap("Canvas/PanelPush/RegulationButton");
    EXPECT_TRUE(Shown("Canvas/PanelGuidance/TipMenuEquip"));
    EXPECT_FALSE(Shown("Canvas/PanelGuidance/TipMenuSkill"));
    EXPECT_TRUE(AllBoxesOff());
}

}  // namespace
