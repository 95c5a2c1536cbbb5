// The skills on the board: picking and refusing tiles, the three effects, the counters and the
// skill bar's buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/ui/panel_buttom.h"
#include "skill_steps.h"

namespace {

using testboard::BoardTest;
using testskills::Cell;
using testskills::CellOf;
using testskills::Confirm;
using testskills::EnterSkill;

// No merge anywhere; a white and a gold tile side by side in row 2, a yellow tile in row 0.
const std::vector<std::string> kBoard{"l1 d1 y3 d1 l1", "d1 l1 d1 l1 d1", "W10 G11 l1 d1 l1",
                                      "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1"};

constexpr int kHammer = 1, kColour = 2, kMove = 3;

class Skills : public BoardTest {
  protected:
    void Touch(int x, int y) { testskills::Touch(session, x, y); }
    Cell Entered() { return CellOf(board().enteredSoil); }
    Cell Pressed() { return CellOf(board().pressedSoil); }
};

// ---- picking tiles ----

struct Step {
    std::pair<int, int> touch;  // x = -1: a point of the screen beside the board
    Cell entered;
    Cell pressed;
};

struct PickCase {
    const char* name;
    int skill;
    std::vector<Step> steps;
};

class SkillPick : public Skills, public testing::WithParamInterface<PickCase> {};

TEST_P(SkillPick, RefusedTilesAreNotTaken) {
    Lay(kBoard);
    EnterSkill(GetParam().skill);
    int i = 0;
    for (const Step& s : GetParam().steps) {
        Touch(s.touch.first, s.touch.second);
        EXPECT_EQ(Entered(), s.entered) << "after touch " << i;
        EXPECT_EQ(Pressed(), s.pressed) << "after touch " << i;
        ++i;
    }
    EXPECT_TRUE(board().IsUsingSkills());
    EXPECT_EQ(board().SkillIndex(), GetParam().skill);
    // Touches in skill mode never merge or count.
    EXPECT_EQ(player().StepNumber(), 0);
    EXPECT_FALSE(board().IsPlayEquipAni());
}

const Cell kNone = std::nullopt;
constexpr std::pair<int, int> kOff{-1, 0};

INSTANTIATE_TEST_SUITE_P(
    Refusals, SkillPick,
    testing::Values(
        PickCase{
            "hammer_white_then_anew", kHammer, {{{0, 2}, kNone, kNone}, {{0, 0}, {{0, 0}}, kNone}}},
        PickCase{
            "hammer_gold_then_anew", kHammer, {{{1, 2}, kNone, kNone}, {{0, 0}, {{0, 0}}, kNone}}},
        PickCase{"colour_white_first_then_anew",
                 kColour,
                 {{{0, 2}, kNone, kNone}, {{0, 0}, {{0, 0}}, kNone}, {{2, 0}, {{0, 0}}, {{2, 0}}}}},
        PickCase{"colour_gold_first_then_anew",
                 kColour,
                 {{{1, 2}, kNone, kNone}, {{0, 0}, {{0, 0}}, kNone}}},
        PickCase{
            "colour_second_itself",
            kColour,
            {{{0, 0}, {{0, 0}}, kNone}, {{0, 0}, {{0, 0}}, kNone}, {{2, 0}, {{0, 0}}, {{2, 0}}}}},
        PickCase{
            "colour_second_same_colour",
            kColour,
            {{{0, 0}, {{0, 0}}, kNone}, {{1, 1}, {{0, 0}}, kNone}, {{2, 0}, {{0, 0}}, {{2, 0}}}}},
        PickCase{
            "colour_second_white",
            kColour,
            {{{0, 0}, {{0, 0}}, kNone}, {{0, 2}, {{0, 0}}, kNone}, {{2, 0}, {{0, 0}}, {{2, 0}}}}},
        PickCase{
            "colour_second_gold",
            kColour,
            {{{0, 0}, {{0, 0}}, kNone}, {{1, 2}, {{0, 0}}, kNone}, {{2, 0}, {{0, 0}}, {{2, 0}}}}},
        PickCase{
            "colour_second_beside_the_board",
            kColour,
            {{{0, 0}, {{0, 0}}, kNone}, {kOff, {{0, 0}}, kNone}, {{2, 0}, {{0, 0}}, {{2, 0}}}}},
        PickCase{"colour_touch_beside_the_board_first", kColour, {{kOff, kNone, kNone}}},
        PickCase{
            "move_diagonal",
            kMove,
            {{{0, 0}, {{0, 0}}, kNone}, {{1, 1}, {{0, 0}}, kNone}, {{1, 0}, {{0, 0}}, {{1, 0}}}}},
        PickCase{
            "move_two_cells_away",
            kMove,
            {{{0, 0}, {{0, 0}}, kNone}, {{2, 0}, {{0, 0}}, kNone}, {{0, 1}, {{0, 0}}, {{0, 1}}}}},
        PickCase{
            "move_itself",
            kMove,
            {{{0, 0}, {{0, 0}}, kNone}, {{0, 0}, {{0, 0}}, kNone}, {{1, 0}, {{0, 0}}, {{1, 0}}}}},
        PickCase{"move_white_with_gold",
                 kMove,
                 {{{0, 2}, {{0, 2}}, kNone}, {{1, 2}, {{0, 2}}, {{1, 2}}}}},
        PickCase{"once_both_are_held_touches_change_nothing",
                 kMove,
                 {{{0, 0}, {{0, 0}}, kNone},
                  {{1, 0}, {{0, 0}}, {{1, 0}}},
                  {{0, 1}, {{0, 0}}, {{1, 0}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Skills, FirstPickIsLoggedAndPlaysTheChosenClip) {
    Lay(kBoard);
    EnterSkill(kHammer);
    engine::LogCapture log;
    Touch(0, 2);  // white: refused, not logged
    EXPECT_FALSE(log.Contains("原始赋值"));
    Touch(2, 0);
    EXPECT_EQ(log.Count("原始赋值"), 1u);
    EXPECT_EQ(At(2, 0)->gameObject().Get<engine::AnimationPlayer>()->LastStarted(), "SoilChoose");
}

// ---- the effects ----

TEST_F(Skills, ColourChangesOnlyTheColourAndStartsNoRefill) {
    Lay(kBoard);
    EnterSkill(kColour);
    Touch(0, 0);
    Touch(2, 0);
    engine::LogCapture log;
    const auto r = Confirm(session);
    EXPECT_TRUE(r.used);
    EXPECT_FALSE(r.fillRightAfter);
    EXPECT_TRUE(log.Contains("交换颜色技能"));
    EXPECT_EQ(ColourAt(0, 0)->color, ColorType::Yellow);
    EXPECT_EQ(LevelAt(0, 0), 1);
    EXPECT_EQ(At(0, 0)->type, SoilType::NORMAL);
    EXPECT_EQ(ColourAt(2, 0)->color, ColorType::Yellow);
    EXPECT_EQ(LevelAt(2, 0), 3);
    EXPECT_EQ(player().ColorNumber(), 1);
    EXPECT_EQ(player().HammerNumber(), 2);
    EXPECT_EQ(player().MoveNumber(), 2);
    EXPECT_FALSE(board().IsUsingSkills());
    EXPECT_EQ(board().SkillIndex(), 0);
    EXPECT_EQ(player().StepNumber(), 0);
    ExpectInvariants();
}

TEST_F(Skills, MoveSwapsTheCellsAndTheCoordinates) {
    Lay(kBoard);
    SoilItemData* white = At(0, 2);
    SoilItemData* gold = At(1, 2);
    EnterSkill(kMove);
    Touch(0, 2);
    Touch(1, 2);
    engine::LogCapture log;
    const auto r = Confirm(session);
    EXPECT_TRUE(r.used);
    EXPECT_FALSE(r.fillRightAfter);
    EXPECT_TRUE(log.Contains("移动技能"));
    EXPECT_EQ(At(0, 2), gold);
    EXPECT_EQ(At(1, 2), white);
    EXPECT_EQ(white->x, 1);
    EXPECT_EQ(white->y, 2);
    EXPECT_EQ(gold->x, 0);
    EXPECT_EQ(gold->y, 2);
    EXPECT_EQ(player().MoveNumber(), 1);
    session.StepFrames(30);  // the slides end where the cells are
    EXPECT_NEAR(white->transform().Position().x, board().CorrectPosition(1, 2).x, 1e-4);
    EXPECT_NEAR(gold->transform().Position().x, board().CorrectPosition(0, 2).x, 1e-4);
    ExpectInvariants();
}

TEST_F(Skills, HammerRemovesTheTileAndRefills) {
    Lay(kBoard);
    const SoilLink target = board().arrSoil.LinkAt(2, 0);
    EnterSkill(kHammer);
    Touch(2, 0);
    engine::LogCapture log;
    const auto r = Confirm(session);
    EXPECT_TRUE(r.used);
    EXPECT_TRUE(r.fillRightAfter);
    EXPECT_TRUE(log.Contains("锤子既能"));
    EXPECT_EQ(player().HammerNumber(), 1);
    EXPECT_FALSE(board().IsUsingSkills());
    ASSERT_TRUE(session.Settle());
    EXPECT_FALSE(target);
    EXPECT_EQ(player().ScoreNumber(), 10);  // scored like any removed tile
    EXPECT_EQ(player().StepNumber(), 0);
    ExpectInvariants();
}

// ---- counters and the skill bar ----

class SkillCounters : public Skills {
  protected:
    void SetUp() override {
        auto& w = session.world();
        auto& obj = w.CreateObject("PanelButtom");
        bar = &obj.Add<PanelButtom>();
        for (auto* b : {&bar->HammerButton, &bar->ColorButton, &bar->MoveButton})
            *b = engine::LinkTo(&w.CreateObject("Button", &obj).Add<engine::Button>());
        for (auto* t : {&bar->HammerNumberText, &bar->ColorNumberText, &bar->MoveNumberText})
            *t = engine::LinkTo(&w.CreateObject("Text", &obj).Add<engine::Text>());
        UIMangger::Instance()->panelButton = engine::LinkTo(bar);
        session.StepFrames(1);  // the bar subscribes before its first frame
    }
    PanelButtom* bar = nullptr;
};

struct UseCase {
    const char* name;
    int skill;
    std::pair<int, int> first;
    Cell second;
};

class SkillUses : public SkillCounters, public testing::WithParamInterface<UseCase> {};

TEST_P(SkillUses, EachUseCostsOneUntilTheButtonCloses) {
    const UseCase& c = GetParam();
    auto counter = [&](int skill) {
        return skill == kHammer   ? player().HammerNumber()
               : skill == kColour ? player().ColorNumber()
                                  : player().MoveNumber();
    };
    auto button = [&](int skill) {
        return (skill == kHammer   ? bar->HammerButton
                : skill == kColour ? bar->ColorButton
                                   : bar->MoveButton)
            .get();
    };
    auto label = [&](int skill) {
        return (skill == kHammer   ? bar->HammerNumberText
                : skill == kColour ? bar->ColorNumberText
                                   : bar->MoveNumberText)
            ->text;
    };
    for (int left : {1, 0}) {
        Lay(kBoard);
        ASSERT_TRUE(testskills::ButtonAccepts(c.skill));
        EnterSkill(c.skill);
        Touch(c.first.first, c.first.second);
        if (c.second) Touch(c.second->first, c.second->second);
        ASSERT_TRUE(Confirm(session).used);
        ASSERT_TRUE(session.Settle());
        EXPECT_EQ(counter(c.skill), left);
        EXPECT_EQ(label(c.skill), std::to_string(left));
        EXPECT_EQ(button(c.skill)->interactable, left > 0);
    }
    EXPECT_FALSE(testskills::ButtonAccepts(c.skill));
    for (int other : {kHammer, kColour, kMove}) {
        if (other == c.skill) continue;
        EXPECT_EQ(counter(other), 2);
        EXPECT_TRUE(button(other)->interactable);
    }
    // Never below 0.
    if (c.skill == kHammer) player().ReduceHammerNumber(1);
    if (c.skill == kColour) player().ReduceColorNumber(1);
    if (c.skill == kMove) player().ReduceMoveNumber(1);
    EXPECT_EQ(counter(c.skill), 0);
    EXPECT_FALSE(button(c.skill)->interactable);
    // Uses added open the button again.
    if (c.skill == kHammer) player().AddHammerNumber(1);
    if (c.skill == kColour) player().AddColorNumber(1);
    if (c.skill == kMove) player().AddMoveNumber(1);
    EXPECT_EQ(counter(c.skill), 1);
    EXPECT_TRUE(button(c.skill)->interactable);
    EXPECT_EQ(label(c.skill), "1");
}

INSTANTIATE_TEST_SUITE_P(Skills, SkillUses,
                         testing::Values(UseCase{"hammer", kHammer, {2, 0}, std::nullopt},
                                         UseCase{"colour", kColour, {0, 0}, {{2, 0}}},
                                         UseCase{"move", kMove, {0, 0}, {{1, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkillCounters, AddingStopsAt999) {
    Lay(kBoard);
    player().HammerNumber(997);
    player().ColorNumber(997);
    player().MoveNumber(997);
    player().AddHammerNumber(5);
    player().AddColorNumber(5);
    player().AddMoveNumber(5);
    EXPECT_EQ(player().HammerNumber(), 999);
    EXPECT_EQ(player().ColorNumber(), 999);
    EXPECT_EQ(player().MoveNumber(), 999);
    EXPECT_EQ(bar->HammerNumberText->text, "999");
    EXPECT_EQ(bar->ColorNumberText->text, "999");
    EXPECT_EQ(bar->MoveNumberText->text, "999");
    player().AddColorNumber(1);
    EXPECT_EQ(player().ColorNumber(), 999);
}

// ---- a confirmed skill that its effect refuses ----

struct RefusedCase {
    const char* name;
    std::pair<int, int> first, second;  // set as the chosen tiles directly
};

class RefusedMove : public Skills, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedMove, EndsSkillModeWithoutSpendingAUse) {
    // Row 0 has a free cell beside the first tile: a tile with neither colour nor slide.
    Lay({"l1 . y3 d1 l1", "d1 l1 d1 l1 d1", "W10 G11 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
         "d1 l1 d1 l1 d1"});
    const auto before = session.BoardRows();
    EnterSkill(kMove);
    const auto [f, s] = std::pair{GetParam().first, GetParam().second};
    board().hitSoil = board().arrSoil.LinkAt(f.first, f.second);
    board().enteredSoil = board().arrSoil.LinkAt(f.first, f.second);
    board().pressedSoil = board().arrSoil.LinkAt(s.first, s.second);
    UIMangger::Instance()->ShowTipButtonPanel();  // as the board does once a second cell is picked
    engine::LogCapture log;
    EXPECT_FALSE(Confirm(session).used);
    EXPECT_FALSE(log.Contains("移动技能"));
    EXPECT_FALSE(board().IsUsingSkills());
    EXPECT_EQ(board().SkillIndex(), 0);
    EXPECT_EQ(player().MoveNumber(), 2);
    EXPECT_EQ(session.BoardRows(), before);
    EXPECT_EQ(ColourAt(f.first, f.second)->ani->LastStarted(), "SoilIdle");
    // A later touch is an ordinary tap again: nothing is picked.
    UIMangger::Instance()->HidePanelMask();
    Touch(4, 5);
    EXPECT_FALSE(board().enteredSoil);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedMove,
                         testing::Values(RefusedCase{"not_neighbours", {0, 0}, {2, 0}},
                                         RefusedCase{"partner_without_slide", {0, 0}, {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
