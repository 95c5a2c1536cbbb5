// The upgrade hint: which tiles are in the hint set, in what order, and what they play.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board_fixture.h"
#include "board_model_layout.h"
#include "engine/animation.h"

namespace {

using testboard::BoardTest;
using CellList = std::vector<std::pair<int, int>>;

// Rows 1 to 5 of a checkerboard of two colours, which never joins anything in row 0.
std::vector<std::string> WithRow0(const std::string& row0) {
    return {row0,
            "d1 l1 d1 l1 d1",
            "l1 d1 l1 d1 l1",
            "d1 l1 d1 l1 d1",
            "l1 d1 l1 d1 l1",
            "d1 l1 d1 l1 d1"};
}

class Hints : public BoardTest {
  protected:
    CellList Set() { return Cells(board().matchTenClassEquip); }
    std::string ClipAt(int x, int y) {
        return At(x, y)->gameObject().Get<engine::AnimationPlayer>()->LastStarted();
    }

    // Two qualifying groups: a yellow column in x = 1 and a brown row starting at x = 2. The
    // scan meets the column first although the row lies higher; each group is listed from its
    // lowest level up, equal levels in the order the search found them.
    const std::vector<std::string> twoGroups{"l1 d1 b5 b6 b5", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
                                             "d1 y6 d1 l1 d1", "l1 y5 l1 d1 l1", "d1 y5 d1 l1 d1"};
    const CellList twoGroupsSet{{1, 4}, {1, 5}, {1, 3}, {2, 0}, {4, 0}, {3, 0}};
};

struct QualifyCase {
    const char* name;
    std::string row0;
    CellList hinted;
};

class HintQualification : public testing::TestWithParam<QualifyCase> {};

TEST_P(HintQualification, GroupsThatWouldTurnATileWhite) {
    const BoardModel model = testboard::ModelOf(WithRow0(GetParam().row0));
    GroupSearch search;
    std::vector<size_t> hints;
    model.AddHints(hints, search);
    EXPECT_EQ(testboard::XY(model, hints), GetParam().hinted);
    // Rebuilding on top of the set adds nothing twice.
    model.AddHints(hints, search);
    model.AddHints(hints, search);
    EXPECT_EQ(testboard::XY(model, hints), GetParam().hinted);
}

// Levels in the layout are the player's (index + 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, HintQualification,
    testing::Values(
        // indices 4, 3, 3: 4 + 3 + 1 + 1 = 9 > 8, listed from the lowest level
        QualifyCase{"three_at_4_3_3", "y5 y4 y4 d1 l1", {{1, 0}, {2, 0}, {0, 0}}},
        // indices 3 and 4: 4 + 3 + 0 + 1 = 8
        QualifyCase{"pair_at_3_4", "y4 y5 l1 d1 l1", {}},
        // indices 3 x 5: 3 + 3 + 2 + 1 = 9; a pair of them would give 7
        QualifyCase{"five_at_3", "y4 y4 y4 y4 y4", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        QualifyCase{"pair_at_3_3", "y4 y4 l1 d1 l1", {}},
        QualifyCase{"white_pair_gets_none", "W10 W10 y5 y5 y5", {{2, 0}, {3, 0}, {4, 0}}},
        QualifyCase{"gold_pair_gets_none", "G20 G20 l1 d1 l1", {}},
        QualifyCase{"no_group", "y9 l1 y9 d1 y9", {}},
        // a free cell joins nothing: the row is two groups, of which one qualifies
        QualifyCase{"free_cell_splits", "y5 y5 . y4 y4", {{0, 0}, {1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A tile already in the set keeps its place; what the rebuild finds new comes after it.
TEST(HintSet, KeepsWhatItHoldsAndAddsTheRestInOrder) {
    const BoardModel model = testboard::ModelOf(WithRow0("y5 y4 y4 d1 l1"));
    GroupSearch search;
    std::vector<size_t> hints{model.Index(0, 0), model.Index(3, 5)};
    model.AddHints(hints, search);
    EXPECT_EQ(testboard::XY(model, hints), (CellList{{0, 0}, {3, 5}, {1, 0}, {2, 0}}));
}

TEST_F(Hints, OrderIsGroupsInScanOrderThenAscendingLevel) {
    GroupSearch search;
    std::vector<size_t> hints;
    const BoardModel model = testboard::ModelOf(twoGroups);
    model.AddHints(hints, search);
    EXPECT_EQ(testboard::XY(model, hints), twoGroupsSet);
    // The board's set holds the tiles of those cells, rebuilt on top of itself unchanged.
    Lay(twoGroups);
    EXPECT_EQ(Set(), twoGroupsSet);
    board().GetTenSoilTipGradualChange();
    EXPECT_EQ(Set(), twoGroupsSet);
    EXPECT_TRUE(board().finishmachingEquips.empty());
}

TEST_F(Hints, PlayStartsTheHintClipAndStopReturnsToIdle) {
    Lay(twoGroups);
    const std::set<std::pair<int, int>> hinted(twoGroupsSet.begin(), twoGroupsSet.end());
    board().StopTenSoilTipGradualChange();
    EXPECT_EQ(Set(), twoGroupsSet);  // the rebuilt set stays filled
    for (auto [x, y] : twoGroupsSet)
        EXPECT_EQ(ClipAt(x, y), "SoilIdle") << x << "," << y;
    board().PlayTenSoilTipGradualChange();
    EXPECT_EQ(Set(), twoGroupsSet);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(ClipAt(x, y) == "SoilHint", hinted.count({x, y}) == 1) << x << "," << y;
}

TEST_F(Hints, PlayOnAnEmptySetPlaysNothing) {
    Lay(WithRow0("l1 d1 l1 d1 l1"));
    board().PlayTenSoilTipGradualChange();
    EXPECT_TRUE(Set().empty());
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 6; ++y)
            EXPECT_NE(ClipAt(x, y), "SoilHint") << x << "," << y;
}

TEST_F(Hints, AChosenSkillTileOfAnotherColourReturnsToIdle) {
    Lay(twoGroups);
    board().enteredSoil = board().arrSoil.LinkAt(0, 0);  // green-light; the set starts yellow
    ColourAt(0, 0)->PlaySoilByChooseAnimation();
    board().PlayTenSoilTipGradualChange();
    EXPECT_EQ(ClipAt(0, 0), "SoilIdle");
    // With an empty set it returns only while the touched tile is held too.
    Lay(WithRow0("l1 d1 l1 d1 l1"));
    board().enteredSoil = board().arrSoil.LinkAt(0, 0);
    ColourAt(0, 0)->PlaySoilByChooseAnimation();
    board().PlayTenSoilTipGradualChange();
    EXPECT_EQ(ClipAt(0, 0), "SoilChoose");
    board().hitSoil = board().arrSoil.LinkAt(0, 0);
    board().PlayTenSoilTipGradualChange();
    EXPECT_EQ(ClipAt(0, 0), "SoilIdle");
    board().ClearSoilInfo();
}

TEST_F(Hints, DuringARefillStopAndPlayLeaveTheSetEmpty) {
    Lay(twoGroups);
    ASSERT_FALSE(Set().empty());
    board().IsFill(true);
    board().StopTenSoilTipGradualChange();
    EXPECT_TRUE(Set().empty());
    board().IsFill(false);
    board().GetTenSoilTipGradualChange();
    ASSERT_EQ(Set(), twoGroupsSet);
    board().IsFill(true);
    board().PlayTenSoilTipGradualChange();
    EXPECT_TRUE(Set().empty());
    board().IsFill(false);
}

struct ColourScanCase {
    const char* name;
    std::vector<std::string> rows;
    bool found;
};

class WhiteOnBoard : public testing::TestWithParam<ColourScanCase> {};

TEST_P(WhiteOnBoard, ACellWithoutColourEndsItsRow) {
    EXPECT_EQ(testboard::ModelOf(GetParam().rows).AnyOfColourInRows(ColorType::White),
              GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhiteOnBoard,
    testing::Values(ColourScanCase{"right_of_a_free_cell", WithRow0("b1 . W10 d1 l1"), false},
                    ColourScanCase{"left_of_a_free_cell", WithRow0("W10 . l1 d1 l1"), true},
                    ColourScanCase{"in_a_full_row", WithRow0("l1 d1 W10 d1 l1"), true},
                    ColourScanCase{"next_row_after_a_cut_row",
                                   {"b1 . W10 d1 l1", "d1 l1 d1 l1 W10", "l1 d1 l1 d1 l1",
                                    "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1"},
                                   true},
                    ColourScanCase{"none", WithRow0("l1 d1 l1 d1 l1"), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
