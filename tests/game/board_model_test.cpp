// The board's rules on the model alone: the upgrade target with its promotions and the cap, the
// new tiles of a refill drawn from a random stream, and the names of the connected pictures.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board_model_layout.h"

namespace {

using testboard::ModelOf;

// ---- merge and upgrade ----

struct UpgradeCase {
    const char* name;
    SoilType kind;
    int32_t lowest, highest;  // level indexes of the group
    size_t tiles;
    int32_t cap;
    UpgradeTarget want;
};

class UpgradeRule : public testing::TestWithParam<UpgradeCase> {};

TEST_P(UpgradeRule, TargetAndPromotion) {
    const UpgradeCase& c = GetParam();
    const UpgradeTarget got =
        UpgradeOf(c.kind, RateGroup(c.lowest, c.highest, c.tiles), c.tiles, c.cap);
    EXPECT_EQ(got.level, c.want.level);
    EXPECT_EQ(got.promotion, c.want.promotion);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeRule,
    testing::Values(
        UpgradeCase{"pair_at_one", SoilType::NORMAL, 0, 0, 2, 10, {1, Promotion::None}},
        UpgradeCase{"three_at_one", SoilType::NORMAL, 0, 0, 3, 10, {2, Promotion::None}},
        UpgradeCase{
            "pair_at_3_4_stays_normal", SoilType::NORMAL, 3, 4, 2, 10, {8, Promotion::None}},
        UpgradeCase{
            "pair_at_4_4_turns_white", SoilType::NORMAL, 4, 4, 2, 10, {9, Promotion::White}},
        UpgradeCase{
            "far_past_nine_is_still_ten", SoilType::NORMAL, 8, 8, 30, 19, {9, Promotion::White}},
        UpgradeCase{"lowest_and_highest_not_the_tapped",
                    SoilType::NORMAL,
                    0,
                    6,
                    2,
                    10,
                    {7, Promotion::None}},
        UpgradeCase{"white_pair_cap_10", SoilType::WRITE, 9, 9, 2, 10, {10, Promotion::GoldEleven}},
        UpgradeCase{
            "five_whites_cap_15", SoilType::WRITE, 9, 9, 5, 15, {13, Promotion::GoldBySize}},
        UpgradeCase{
            "five_whites_cap_12", SoilType::WRITE, 9, 9, 5, 12, {12, Promotion::GoldBySize}},
        UpgradeCase{
            "white_pair_cap_below_ten", SoilType::WRITE, 9, 9, 2, 5, {10, Promotion::GoldEleven}},
        UpgradeCase{"white_below_ten_stays", SoilType::WRITE, 4, 4, 2, 19, {9, Promotion::None}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rating, LowestPlusOneHighestAndTheSizeBonus) {
    const GroupRating r = RateGroup(3, 7, 9);
    EXPECT_EQ(r.minEquipIndex, 4);
    EXPECT_EQ(r.maxEquipIndex, 7);
    EXPECT_EQ(r.clearSoilNumber, 3);
    EXPECT_EQ(r.Target(), 14);
}

// ---- the refill's new tiles ----

// Answers from a list and records what was asked.
class ScriptedRandom final : public RandomStream {
  public:
    explicit ScriptedRandom(std::vector<int32_t> answers) : answers_(std::move(answers)) {}
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        asked.emplace_back(minInclusive, maxExclusive);
        return answers_.at(asked.size() - 1);
    }
    std::vector<std::pair<int32_t, int32_t>> asked;

  private:
    std::vector<int32_t> answers_;
};

TEST(NewTile, ColourThenLevelFromTheStream) {
    // Six colours and twenty levels, as configured: yellow only when allowed, One or Two.
    ScriptedRandom early({2, 1});
    const NewTile a = DrawNewTile(early, false, 6, 20);
    EXPECT_EQ(early.asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {0, 2}}));
    EXPECT_EQ(a.colour, 2);
    EXPECT_EQ(a.level, 1);
    ScriptedRandom late({3, 0});
    const NewTile b = DrawNewTile(late, true, 6, 20);
    EXPECT_EQ(late.asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {0, 2}}));
    EXPECT_EQ(b.colour, 3);
    EXPECT_EQ(b.level, 0);
}

TEST(NewTile, YellowFromFiftyStepsOrWhileAWhiteTileStands) {
    const BoardModel plain = ModelOf({"b1 l1 d1", "l1 d1 b1"});
    EXPECT_FALSE(plain.YellowAllowed(49));
    EXPECT_TRUE(plain.YellowAllowed(50));
    EXPECT_TRUE(ModelOf({"b1 l1 d1", "l1 W10 b1"}).YellowAllowed(0));
    // The white tile's row is cut before it by a free cell: the scan does not see it.
    EXPECT_FALSE(ModelOf({"b1 l1 d1", ". W10 b1"}).YellowAllowed(0));
}

// ---- connected pictures ----

TEST(PictureName, PrefixOfTheColourAndTheNeighboursUpRightDownLeft) {
    const BoardModel m = ModelOf({"b1 b1 l1 G11 G11", "b1 d1 y1 W10 l1", "y1 y1 y1 W10 ."});
    EXPECT_EQ(m.PictureName(0, 0), "1_0110");  // top-left brown: brown right and below
    EXPECT_EQ(m.PictureName(1, 0), "1_0001");
    EXPECT_EQ(m.PictureName(2, 0), "2_0000");
    EXPECT_EQ(m.PictureName(1, 1), "4_0000");  // green-bottle is "4_"
    EXPECT_EQ(m.PictureName(2, 2), "3_1001");  // yellow is "3_": yellow above and to the left
    EXPECT_EQ(m.PictureName(3, 1), "5_0010");  // white below; gold above is another colour
    EXPECT_EQ(m.PictureName(3, 0), "");        // gold has no connected picture
    EXPECT_EQ(m.PictureName(4, 2), "");        // nor has a free cell
    EXPECT_EQ(m.PictureName(4, 1), "2_0000");  // a free cell below is no neighbour
}

// ---- the model is a value ----

TEST(BoardModelValue, ComparesByItsCellsAndCopiesIndependently) {
    BoardModel a = ModelOf({"b1 l1", "d1 y1"});
    BoardModel b = a;
    EXPECT_EQ(a, b);
    b.SetLevel(1, 1, EquipType::Five);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Level(a.Index(1, 1)), 0);
    EXPECT_EQ(b.Level(b.Index(1, 1)), 4);
    EXPECT_EQ(BoardModel(-3, 4).CellCount(), 0u);
}

}  // namespace
