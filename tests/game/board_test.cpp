// The board: cell geometry, set-up and refill, the group search, merging and upgrades.
#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "game/events/event_manager.h"
#include "game/ui/ui_mangger.h"
#include "quiet_log.h"

namespace {

using testboard::BoardTest;

// ---- cell geometry ----

class Board7x9 : public BoardTest {
  protected:
    // Seven columns by nine rows. The cell cases below reach (6, 8), the last cell, and the
    // opening fill is timed on the same nine rows.
    Board7x9() : BoardTest(7, 9) {}
};

TEST_F(Board7x9, CellPositions) {
    struct Case {
        int x, y;
        engine::Vec3 want;
    } cases[] = {{0, 0, {-3.f, 4.f, 0.f}},
                 {6, 8, {3.6f, -5.2f, 0.f}},
                 {0, -1, {-3.f, 5.15f, 0.f}},
                 {3, 4, {0.3f, -0.6f, 0.f}}};
    for (const auto& c : cases) {
        const engine::Vec3 p = board().CorrectPosition(c.x, c.y);
        // The x and y values come out of float sums, so they get a tolerance, while z is expected
        // to be exactly zero.
        EXPECT_NEAR(p.x, c.want.x, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.want.y, 1e-5) << c.x << "," << c.y;
        EXPECT_EQ(p.z, 0.f);
    }
}

class Board6x4 : public BoardTest {
  protected:
    Board6x4() : BoardTest(6, 4) {}
};

// Six columns keep the same -3 start and 1.1 pitch as seven. They therefore run from -3 to 2.5,
// with their middle at -0.25 instead of 0. Centring the columns would shift these positions and
// break the test.
TEST_F(Board6x4, ColumnsAreNotCentredOnTheBoard) {
    const float want[] = {-3.0f, -1.9f, -0.8f, 0.3f, 1.4f, 2.5f};
    for (int x = 0; x < 6; ++x)
        EXPECT_NEAR(board().CorrectPosition(x, 0).x, want[x], 1e-5);
}

// ---- set-up and refill ----

TEST_F(Board7x9, NewGameFillsInExactlyNineChangingStepsAndEndsOnTheTenth) {
    const float fill = board().fillTime;
    // Turns the seconds of a step into frames at 60 per second. Rounding matters: a float product
    // just below a whole number would lose a frame if it were cut off.
    const long long framesPerStep = static_cast<long long>(std::lround(fill * 60.f));
    // The first fill step runs inside this call. The checks below see tiles in row 0 before a
    // single frame has been stepped.
    session.StartGame();
    EXPECT_TRUE(board().IsFill());
    // After the first step only row 0 holds tiles, entering from above.
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(At(x, 0)->type, SoilType::NORMAL);
        EXPECT_EQ(At(x, 1)->type, SoilType::EMPTYE);
    }
    // Step one ran at the start, so the tenth step falls nine intervals later. Nine steps bring
    // tiles into nine rows, and the tenth finds nothing to change and ends the fill. One frame
    // before it the board must still report that it is filling.
    session.StepFrames(framesPerStep * 9 - 1);
    EXPECT_TRUE(board().IsFill());
    session.StepFrames(1);
    EXPECT_FALSE(board().IsFill());
    // CanColor must hold for each cell, which shows that no placeholder is left anywhere on the
    // board.
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y)
            EXPECT_TRUE(At(x, y)->CanColor()) << x << "," << y;
    ExpectInvariants();
}

TEST_F(BoardTest, FreeCellsFallOneRowPerStep) {
    Lay({"b1 l1 d1 b1 l1", "l1 d1 b1 l1 d1", "d1 b1 l1 d1 b1", "b1 l1 d1 b1 l1", "l1 d1 b1 l1 d1",
         "d1 b1 l1 d1 b1"});
    auto& b = board();
    // A single free cell at the bottom of column 0.
    SoilItemData* top = At(0, 0);
    ASSERT_TRUE(b.ClearSoil(0, 5));
    // Fill reports whether it changed the grid. One call shifts the five tiles above the hole and
    // adds one at the top, so the next call has nothing to do and returns false.
    EXPECT_TRUE(b.Fill());
    EXPECT_EQ(At(0, 1), top);                     // the whole column moved down one
    EXPECT_EQ(top->y, 1);                         // coordinates change at the start of the slide
    EXPECT_EQ(At(0, 0)->type, SoilType::NORMAL);  // a new tile entered the top
    EXPECT_FALSE(b.Fill());

    // Two free cells in one column, one of them at the bottom: two changing steps, then none.
    ASSERT_TRUE(b.ClearSoil(2, 5));
    // Column 2 now has holes in rows 2 and 5. The first step moves rows 3 and 4 down, and rows 0
    // and 1 down, which leaves one hole in row 3. The second step closes that one, and the third
    // finds a full column.
    ASSERT_TRUE(b.ClearSoil(2, 2));
    EXPECT_TRUE(b.Fill());
    EXPECT_TRUE(b.Fill());
    EXPECT_FALSE(b.Fill());
    // The grid changes when a slide starts, so it is already full here while the tiles are still
    // travelling. The frames let the slides end before the board is checked.
    session.StepFrames(30);
    ExpectInvariants();
}

TEST_F(BoardTest, NewTileColoursFollowStepsAndWhiteTiles) {
    Lay({"b1 l1 d1 b1 l1", "l1 d1 b1 l1 d1", "d1 b1 l1 d1 b1", "b1 l1 d1 b1 l1", "l1 d1 b1 l1 d1",
         "d1 b1 l1 d1 b1"});
    auto& b = board();
    // Puts placeholders into row 0 and lets Fill replace them, round after round. The rows below
    // are full, so nothing falls and the new tiles stay in row 0, where they can be read. Sixty
    // rounds give 300 tiles: with independent draws, a colour with a chance of 5% would be missed
    // about twice in ten million runs.
    auto spawnColours = [&](int rounds) {
        std::set<ColorType> seen;
        std::set<int> levels;
        for (int i = 0; i < rounds; ++i) {
            for (int x = 0; x < 5; ++x)
                b.CreatNewSoil(x, 0, SoilType::EMPTYE);
            b.Fill();
            for (int x = 0; x < 5; ++x) {
                seen.insert(ColourAt(x, 0)->color);
                levels.insert(LevelAt(x, 0));
            }
        }
        // Checked on each call of the helper, so the level range is tested for the early colours
        // and for the late ones. New tiles must show both levels, and no third one.
        EXPECT_EQ(levels, (std::set<int>{1, 2}));
        return seen;
    };
    const std::set<ColorType> early{ColorType::Brown, ColorType::Green_Light,
                                    ColorType::Green_Bottle};
    const std::set<ColorType> late{ColorType::Brown, ColorType::Green_Light,
                                   ColorType::Green_Bottle, ColorType::Yellow};
    EXPECT_EQ(spawnColours(60), early);
    player().StepNumber(50);
    // At 50 steps yellow joins the three early colours. The sets are compared whole, so a colour
    // that drops out fails the test just as an extra one does.
    EXPECT_EQ(spawnColours(60), late);
    player().StepNumber(10);
    Lay({"W10 l1 d1 b1 l1", "l1 d1 b1 l1 d1", "d1 b1 l1 d1 b1", "b1 l1 d1 b1 l1", "l1 d1 b1 l1 d1",
         "d1 b1 l1 d1 b1"});
    // The spawn replaces row 0, where the white tile stands; keep it below instead.
    Lay({"b1 l1 d1 b1 l1", "W10 d1 b1 l1 d1", "d1 b1 l1 d1 b1", "b1 l1 d1 b1 l1", "l1 d1 b1 l1 d1",
         "d1 b1 l1 d1 b1"});
    // The white tile in row 1 stays in place through the 60 rounds, because the full column
    // beneath it gives it nowhere to fall. Yellow must therefore be among the new tiles while it
    // stands there.
    EXPECT_EQ(spawnColours(60), late);
}

// ---- group search ----

struct ShapeCase {
    const char* name;
    // Board rows from top to bottom, with the cells from left to right. The letter picks the
    // colour or kind of a tile and the number is its level as the player sees it, counted from 1.
    std::vector<std::string> rows;
    // Column first, then row, as in the cells of the group.
    std::pair<int, int> tap;
    std::set<std::pair<int, int>> group;  // empty: no group
};

// The fixture already brings the test base class, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second test base.
class GroupSearch : public BoardTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(GroupSearch, FindsExactlyTheConnectedTilesOfTheColour) {
    const ShapeCase& c = GetParam();
    Lay(c.rows);
    // Twice: the list emptied by hand in between must not leave the first search's marks behind.
    for (int round = 0; round < 2; ++round) {
        auto* found = board().MathSoil(At(c.tap.first, c.tap.second), c.tap.first, c.tap.second);
        // A search that finds nothing returns null and leaves the board's list empty, so this
        // branch has nothing to clear before the second round.
        if (c.group.empty()) {
            EXPECT_EQ(found, nullptr);
            EXPECT_TRUE(board().finishmachingEquips.empty());
            continue;
        }
        ASSERT_NE(found, nullptr);
        // The coordinates are copied out here, before the list is cleared at the end of the round.
        const auto cells = Cells(*found);
        const std::set<std::pair<int, int>> got(cells.begin(), cells.end());
        EXPECT_EQ(got, c.group) << "round " << round;
        // The set above hides repeats, so the count is compared as well. In the ring, the far side
        // from the tap can be reached both ways round, yet its eight tiles must be listed once
        // each.
        EXPECT_EQ(cells.size(), c.group.size()) << "a tile listed twice";
        EXPECT_EQ(cells.front(), c.tap);
        board().finishmachingEquips.clear();
    }
}

// Background of alternating colours that never join the shapes (y).
INSTANTIATE_TEST_SUITE_P(
    Shapes, GroupSearch,
    testing::Values(ShapeCase{"row",
                              {"y1 y1 y1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1"},
                              {1, 0},
                              {{0, 0}, {1, 0}, {2, 0}}},
                    ShapeCase{"column",
                              {"y1 l1 d1 l1 d1", "y1 d1 l1 d1 l1", "y1 l1 d1 l1 d1",
                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1"},
                              {0, 1},
                              {{0, 0}, {0, 1}, {0, 2}}},
                    ShapeCase{"L",
                              {"y1 l1 d1 l1 d1", "y1 d1 l1 d1 l1", "y1 y1 y1 l1 d1",
                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1"},
                              {0, 0},
                              {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
                    ShapeCase{"T",
                              {"y1 y1 y1 l1 d1", "l1 y1 l1 d1 l1", "d1 y1 d1 l1 d1",
                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1"},
                              {1, 2},
                              {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}},
                    ShapeCase{"plus",
                              {"l1 y1 l1 d1 l1", "y1 y1 y1 l1 d1", "l1 y1 l1 d1 l1",
                               "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1"},
                              {1, 1},
                              {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
                    ShapeCase{"ring",
                              {"y1 y1 y1 l1 d1", "y1 l1 y1 d1 l1", "y1 y1 y1 l1 d1",
                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1"},
                              {2, 1},
                              {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
                    ShapeCase{"snake",
                              {"y1 y1 l1 d1 l1", "l1 y1 d1 l1 d1", "d1 y1 y1 y1 l1",
                               "l1 d1 l1 y1 d1", "y1 y1 y1 y1 l1", "y1 d1 l1 d1 l1"},
                              {0, 0},
                              {{0, 0},
                               {1, 0},
                               {1, 1},
                               {1, 2},
                               {2, 2},
                               {3, 2},
                               {3, 3},
                               {3, 4},
                               {2, 4},
                               {1, 4},
                               {0, 4},
                               {0, 5}}},
                    ShapeCase{"diagonal only",
                              {"y1 l1 d1 l1 d1", "l1 y1 l1 d1 l1", "d1 l1 y1 l1 d1",
                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1"},
                              {1, 1},
                              {}},
                    ShapeCase{"gold never joins",
                              {"G11 G11 l1 d1 l1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1"},
                              {0, 0},
                              {}},
                    ShapeCase{"whites join",
                              {"W10 W10 l1 d1 l1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1"},
                              {1, 0},
                              {{0, 0}, {1, 0}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "diagonal only" becomes
        // "diagonal_only".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(BoardTest, GroupOrderStartsWithTheTappedTileThenNearestFirstLeftBeforeRight) {
    Lay({"y1 y1 y1 y1 l1", "l1 d1 l1 d1 b1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    auto* found = board().MathSoil(At(1, 0), 1, 0);
    ASSERT_NE(found, nullptr);
    // From column 1 the order is the tapped tile, then column 0 and column 2 at distance one, then
    // column 3 at distance two. The comparison uses vectors because the order itself is under
    // test.
    EXPECT_EQ(Cells(*found), (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}, {2, 0}, {3, 0}}));
    board().finishmachingEquips.clear();
    // A vertical pair: the horizontal run has one tile, so the vertical run is used.
    Lay({"y1 l1 d1 l1 d1", "y1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    found = board().MathSoil(At(0, 1), 0, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Cells(*found), (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}}));
    board().finishmachingEquips.clear();
}

// The search's steps one at a time show the board's lists as the rules describe them; the
// whole search leaves them empty.
TEST_F(BoardTest, SearchStepsFillTheRowColumnAndGroupLists) {
    Lay({"y1 y1 y1 y1 l1", "l1 y1 l1 d1 b1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    using Group = std::vector<std::pair<int, int>>;
    const Group row{{1, 0}, {0, 0}, {2, 0}, {3, 0}};
    board().RowMath(At(1, 0), 1, 0);
    EXPECT_EQ(Cells(board().matchRowEquip), row);
    EXPECT_EQ(Cells(board().finishmachingEquips), row);
    EXPECT_TRUE(board().matchColEquip.empty());
    board().T_and_L_RowLookFor(At(1, 0), 1, 0);  // down from (1, 0): the yellow tile below
    EXPECT_EQ(Cells(board().matchColEquip), (Group{{1, 1}}));
    EXPECT_EQ(Cells(board().finishmachingEquips), (Group{{1, 0}, {0, 0}, {2, 0}, {3, 0}, {1, 1}}));
    auto* found = board().MathSoil(At(1, 0), 1, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Cells(*found), (Group{{1, 0}, {0, 0}, {2, 0}, {3, 0}, {1, 1}}));
    EXPECT_TRUE(board().matchRowEquip.empty());
    EXPECT_TRUE(board().matchColEquip.empty());
    board().finishmachingEquips.clear();
}

// The search and the hints read the grid's own copy of colours and levels: it must follow a
// colour or level set on a tile in place, a swap of two tiles, and a tile destroyed in its cell.
TEST_F(BoardTest, SearchFollowsColoursLevelsSwapsAndDestroyedTiles) {
    Lay({"y1 l1 y1 d1 l1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    using Group = std::vector<std::pair<int, int>>;
    // Copies the cells out before emptying the board's list, so the result outlives the clearing
    // and the next search starts with an empty list. No group is returned as an empty vector.
    auto search = [&](int x, int y) {
        auto* found = board().MathSoil(At(x, y), x, y);
        const Group cells = found ? Cells(*found) : Group{};
        board().finishmachingEquips.clear();
        return cells;
    };
    // The two yellow tiles in row 0 are split by the tile in column 1. Once that tile turns
    // yellow, the three form one run.
    EXPECT_EQ(search(0, 0), Group{});
    ColourAt(1, 0)->SetColor(ColorType::Yellow);
    EXPECT_EQ(search(0, 0), (Group{{0, 0}, {1, 0}, {2, 0}}));
    board().GetTenSoilTipGradualChange();
    EXPECT_TRUE(board().matchTenClassEquip.empty());  // 0 + 0 + 0 + 1 is not above 8
    // Level index 8 lifts the sum to 0 + 0 + 8 + 1 = 9, which is above 8, so the same three tiles
    // now appear as a hint. The 1 is the size bonus for three tiles.
    ColourAt(2, 0)->SetEquipClor(static_cast<EquipType>(8));
    board().GetTenSoilTipGradualChange();
    EXPECT_EQ(Cells(board().matchTenClassEquip), (Group{{0, 0}, {1, 0}, {2, 0}}));
    board().matchTenClassEquip.clear();
    board().ClearHitSoil();

    // The swap breaks the run in row 0 and leaves the moved yellow tile with no yellow neighbour
    // in row 1. Both searches would still find a group if the grid kept the old colours.
    ASSERT_TRUE(board().Skill_Move(At(1, 0), At(1, 1)));  // the yellow tile goes down a row
    EXPECT_EQ(search(0, 0), Group{});
    EXPECT_EQ(search(1, 1), Group{});
    // This cell touches (0, 0) above it and (1, 1) beside it, so it links the two. The yellow tile
    // at (2, 0) stays out, since it meets the others only at a corner.
    ColourAt(0, 1)->SetColor(ColorType::Yellow);
    EXPECT_EQ(search(1, 1), (Group{{1, 1}, {0, 1}, {0, 0}}));
    // The swapped tiles are still sliding. They have to arrive before the board is checked and a
    // tile is destroyed.
    session.Settle();
    ExpectInvariants();

    session.world().Destroy(At(0, 1)->gameObject());
    // The destroyed object leaves its cell when the frame runs, and the cell then reads null
    // instead of holding a placeholder. The search must treat such a cell as a gap: (0, 0) and (1,
    // 1) now touch only at a corner, so neither has a group.
    session.StepFrames(1);
    ASSERT_EQ(At(0, 1), nullptr);
    EXPECT_EQ(search(1, 1), Group{});
    EXPECT_EQ(search(0, 0), Group{});
}

TEST_F(BoardTest, ClearSoilOnAPlaceholderOrTwiceInAFrame) {
    Lay({"y1 y1 l1 d1 l1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    // No frame runs between the two calls. The second can return false only because the
    // placeholder is put into the cell at once.
    EXPECT_TRUE(board().ClearSoil(4, 5));
    EXPECT_FALSE(board().ClearSoil(4, 5));  // the cell holds the new placeholder
    EXPECT_EQ(At(4, 5)->type, SoilType::EMPTYE);
}

// ---- merge and upgrade ----

TEST(SizeBonus, Table) {
    // Most steps are tested at both ends: 3 to 4 tiles give 1, 5 to 8 give 2, 9 to 12 give 3, 13
    // to 16 give 4, 17 to 20 give 5, 21 and 22 give 6, 23 and 24 give 7. From 25 on the bonus
    // stays at 8, up to the 63 tiles of a full 7 by 9 board.
    const std::pair<size_t, int> cases[] = {{2, 0},  {3, 1},  {4, 1},  {5, 2},  {8, 2},  {9, 3},
                                            {12, 3}, {13, 4}, {16, 4}, {17, 5}, {20, 5}, {21, 6},
                                            {22, 6}, {23, 7}, {24, 7}, {25, 8}, {63, 8}};
    for (auto [n, bonus] : cases)
        EXPECT_EQ(EliminateManager::SizeBonus(n), bonus) << n;
}

struct UpgradeCase {
    const char* name;
    std::string row0;  // the rest of the board never joins
    int tapX;
    int cap;        // the player's level cap index for the game
    int wantLevel;  // the level the player sees afterwards
    SoilType wantKind;
    // The change in the board's white count. It is no tally of whites standing on the board: two
    // whites that merge into a gold tile leave it unchanged.
    int whites;
};

// For coloured groups the wanted level index is the sum of the tiles' indexes, plus the size
// bonus, plus one. Three tiles at level one give 0 + 0 + 0 + 1 + 1 = 2, shown as level 3. A y4
// with a y5 gives 3 + 4 + 0 + 1 = 8, shown as level 9, and two y5 reach index 9, level 10, where
// the tile turns white. Five whites show the cap at work: cap 15 lets them reach index 13, cap 12
// holds them at 12.
class Upgrade : public BoardTest, public testing::WithParamInterface<UpgradeCase> {};

TEST_P(Upgrade, EndsAtTheTargetLevelAndKind) {
    const UpgradeCase& c = GetParam();
    Lay({c.row0, "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    // The cap has to be set before the tap, since the merge runs under it.
    player().EquipMaxLevel(c.cap);
    const SoilLink tapped = board().arrSoil.LinkAt(c.tapX, 0);
    // Taken before the tap, so that the check measures what this merge adds and not what the
    // layout brought.
    const int whitesBefore = board().WhiteSoilNumber();
    session.TapCell(c.tapX, 0);
    ASSERT_TRUE(session.Settle());
    ASSERT_TRUE(tapped);  // links read none once a tile is gone: the tapped one must stay
    EXPECT_EQ(ToInt(tapped->SoilItemColorCommponent()->equipColor) + 1, c.wantLevel);
    EXPECT_EQ(tapped->type, c.wantKind);
    EXPECT_EQ(board().WhiteSoilNumber() - whitesBefore, c.whites);
    // A finished merge must leave neither the animation flag nor a tapped tile behind.
    EXPECT_FALSE(board().IsPlayEquipAni());
    EXPECT_FALSE(board().hitSoil);
    ExpectInvariants();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Upgrade,
    testing::Values(
        UpgradeCase{"two_at_One", "y1 y1 l1 d1 l1", 0, 10, 2, SoilType::NORMAL, 0},
        UpgradeCase{"three_at_One", "y1 y1 y1 d1 l1", 1, 10, 3, SoilType::NORMAL, 0},
        UpgradeCase{"pair_3_4_stays_normal_at_Nine", "y4 y5 l1 d1 l1", 0, 10, 9, SoilType::NORMAL,
                    0},
        UpgradeCase{"pair_4_4_turns_white", "y5 y5 l1 d1 l1", 1, 10, 10, SoilType::WRITE, 1},
        UpgradeCase{"pair_0_6_whichever_tapped_a", "y1 y7 l1 d1 l1", 0, 10, 8, SoilType::NORMAL, 0},
        UpgradeCase{"pair_0_6_whichever_tapped_b", "y1 y7 l1 d1 l1", 1, 10, 8, SoilType::NORMAL, 0},
        UpgradeCase{"two_whites_cap_10_gold_at_Eleven", "W10 W10 l1 d1 l1", 0, 10, 11,
                    SoilType::GOLD, 0},
        UpgradeCase{"five_whites_cap_15", "W10 W10 W10 W10 W10", 2, 15, 14, SoilType::GOLD, 0},
        UpgradeCase{"five_whites_cap_12", "W10 W10 W10 W10 W10", 2, 12, 13, SoilType::GOLD, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, TapWithoutGroupCountsNoStepAndEndsTheTap) {
    Lay({"y1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    // The yellow tile has no yellow neighbour, so the tap must leave the step count, the tapped
    // tile, the animation flag and the fill as they were.
    session.TapCell(0, 0);
    session.StepFrames(2);
    EXPECT_EQ(player().StepNumber(), 0);
    EXPECT_FALSE(board().hitSoil);
    EXPECT_FALSE(board().IsPlayEquipAni());
    EXPECT_FALSE(board().IsFill());
}

TEST_F(BoardTest, PairMergeCountsAStepRemovesTheOtherTileAndScores) {
    Lay({"y1 y1 l1 d1 l1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    // The link is taken before the tap because the cell passes to a placeholder on the first
    // frame, while the old tile lives a little longer. The order checked below is: step counted
    // and cell freed on frame one, score on frame two, tile gone by frame three.
    const SoilLink other = board().arrSoil.LinkAt(1, 0);
    session.TapCell(0, 0);
    session.StepFrames(1);
    EXPECT_EQ(player().StepNumber(), 1);
    EXPECT_EQ(At(1, 0)->type, SoilType::EMPTYE);  // a placeholder holds the cell at once
    EXPECT_TRUE(board().IsPlayEquipAni());
    session.StepFrames(1);
    EXPECT_EQ(player().ScoreNumber(), 10);  // credited one frame later
    session.StepFrames(1);
    EXPECT_FALSE(other);  // the removed tile is gone and its links read none
    ASSERT_TRUE(session.Settle());
    // The refill after the merge must not add to the score.
    EXPECT_EQ(player().ScoreNumber(), 10);
}

TEST_F(BoardTest, LevelStepPausesDependOnTheColour) {
    struct Case {
        const char* row0;
        float pause;
    } cases[] = {{"b1 b1 b1 l2 d2", 0.2f}, {"y1 y1 y1 l2 d2", 0.17f}};
    for (const auto& c : cases) {
        Lay({c.row0, "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
             "l1 d1 l1 d1 l1"});
        SoilItemData* tapped = At(1, 0);
        session.TapCell(1, 0);
        session.StepFrames(1);  // the tap: the level sequence starts and waits its first pause
        // Rounds the pause up to whole frames. For 0.2 s the float product may land a hair above
        // 12, and taking off the small amount first keeps it at 12 instead of 13. For 0.17 s the
        // product is 10.2, which gives 11 frames.
        const long long frames = static_cast<long long>(std::ceil(c.pause * 60.f - 1e-3f));
        // Stops one frame short of the pause, where the level must still be 1. The next frame must
        // raise it, which pins the pause to a single frame.
        session.StepFrames(frames - 1);
        EXPECT_EQ(LevelAt(1, 0), 1) << c.row0;
        session.StepFrames(1);
        EXPECT_EQ(ToInt(tapped->SoilItemColorCommponent()->equipColor) + 1, 2) << c.row0;
        // The rest of the upgrade and the refill must be over before the next round lays a new
        // board.
        ASSERT_TRUE(session.Settle());
    }
}

TEST_F(BoardTest, SlidesAndWaitsStandStillWhilePausedAndResume) {
    session.StartGame();
    session.StepFrames(2);
    SoilItemData* sliding = At(0, 0);
    ASSERT_TRUE(sliding && sliding->CanMove());
    // Taken two frames into the opening fill, while the tile is still on its way down.
    const engine::Vec3 before = sliding->transform().Position();
    // Frames go on running at scale zero, but no game time passes in them. The 120 frames would be
    // two seconds of play, far more than the slide needs, so any movement shows up in the exact
    // comparison.
    session.world().time().timeScale = 0.f;
    session.StepFrames(120);
    EXPECT_EQ(sliding->transform().Position(), before);
    EXPECT_TRUE(board().IsFill());
    session.world().time().timeScale = 1.f;
    // With the scale back at one, the fill has to carry on from where it stood and reach its end.
    ASSERT_TRUE(session.Settle());
    ExpectInvariants();
}

TEST_F(BoardTest, GoldTapOnlyLogsAndLeavesTheSkillsUsable) {
    Lay({"G11 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    engine::LogCapture log;
    session.TapCell(0, 0);
    session.StepFrames(1);
    EXPECT_TRUE(log.Contains("如果点击了金色地面"));
    EXPECT_FALSE(board().hitSoil);
    EXPECT_FALSE(board().IsPlayEquipAni());
}

// ---- restarts in the middle of a move ----

TEST_F(BoardTest, RestartInTheMiddleOfACascadeGivesOneCleanBoard) {
    session.StartGame();
    session.StepFrames(10);
    // Makes sure that the restart really hits a running fill. Without this, a faster fill would
    // turn the test into a plain restart.
    ASSERT_TRUE(board().IsFill());
    GameController::Instance()->ResetData();
    ASSERT_TRUE(session.Settle());
    ExpectInvariants();
    // One child for each of the 5 * 6 cells. A tile left over from the first board, or a second
    // fill running beside the new one, would raise the count.
    EXPECT_EQ(board().gameObject().ChildCount(), static_cast<size_t>(5 * 6));
}

TEST_F(BoardTest, RestartInTheMiddleOfAnUpgradeStopsIt) {
    Lay({"y1 y1 y1 y1 y1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
         "l1 d1 l1 d1 l1"});
    session.TapCell(2, 0);
    // Twenty frames lie past the first level step of a yellow group, which comes 11 frames after
    // the tap. The target index for five tiles is 0 + 2 + 1 = 3, so the upgrade still has steps to
    // go.
    session.StepFrames(20);
    ASSERT_TRUE(board().IsPlayEquipAni());
    GameController::Instance()->ResetData();
    // Checked before another frame runs: the reset itself has to stop the upgrade.
    EXPECT_FALSE(board().IsPlayEquipAni());
    EXPECT_FALSE(board().hitSoil);
    EXPECT_EQ(board().addEquipIndex, 0);
    ASSERT_TRUE(session.Settle());
    ExpectInvariants();
    // The tap had counted a step and earned a score by now, so zeros here show that the reset
    // clears both and that nothing of the old move is credited afterwards.
    EXPECT_EQ(player().StepNumber(), 0);
    EXPECT_EQ(player().ScoreNumber(), 0);
    EXPECT_EQ(board().gameObject().ChildCount(), static_cast<size_t>(5 * 6));
}

// ---- a whole game ----

TEST(WholeGame, SimplePolicyPlaysToGameOverKeepingTheBoardWhole) {
    const testsupport::QuietLog quiet;
    GameSession session(testboard::Options(5, 6, 99));
    session.StartGame();
    auto* board = EliminateManager::Instance();
    auto* controller = GameController::Instance();
    ASSERT_TRUE(session.Settle());
    UIMangger::Instance()->HidePanelGuidance();  // the player closes the first game's guidance
    int moves = 0;
    while (!controller->IsGameOver() && moves < 500) {
        ASSERT_TRUE(session.Settle());
        if (controller->IsGameOver()) break;
        bool tapped = false;
        for (int x = 0; x < board->xCol && !tapped; ++x) {
            for (int y = 0; y < board->yRow && !tapped; ++y) {
                SoilItemData* t = board->arrSoil.At(x, y);
                if (!board->MathSoil(t, x, y)) continue;
                board->finishmachingEquips.clear();
                session.TapCell(x, y);
                tapped = true;
            }
        }
        if (!tapped) {
            // No merge but skills left: the mask is shown; spend the skills by giving them up.
            auto* p = playerInfo::Instance();
            p->HammerNumber(0);
            p->ColorNumber(0);
            p->MoveNumber(0);
            controller->OnEndGame();
            continue;
        }
        session.StepFrames(1);
        ++moves;
    }
    EXPECT_TRUE(controller->IsGameOver()) << moves << " moves";
    EXPECT_GT(moves, 3);
    EXPECT_GT(playerInfo::Instance()->ScoreNumber(), 0);
}

}  // namespace
