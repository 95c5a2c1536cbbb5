// How the vocabulary prints. What its stored numbers mean is shown by the saves of the first
// release (first_release_saves_test.cpp); its names by the golden state lines.
#include "game/core/vocabulary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Vocabulary, ValuesOutsideTheMembersPrintAsNumbers) {
    // Level arithmetic steps past the list: the last level + 1 is COUNT, one more is a number.
    EXPECT_EQ(ToString(EquipTypeFromInt(ToInt(EquipType::Twenty) + 1)), "COUNT");
    // Twenty is 19 and COUNT is 20, so 21 is the first value above the list.
    EXPECT_EQ(ToString(EquipTypeFromInt(21)), "21");
    // Null takes -1, so -2 is the first value below the list.
    EXPECT_EQ(ToString(EquipTypeFromInt(-2)), "-2");
    EXPECT_EQ(ToString(SoilTypeFromInt(5)), "5");
    EXPECT_EQ(ToString(ColorTypeFromInt(7)), "7");
    EXPECT_EQ(ToString(DirectionTypeFromInt(-5)), "-5");
    // The same 5 would print as COUNT if this enum had one after One_4.
    EXPECT_EQ(ToString(OneSoilTypeFromInt(5)), "5");
    EXPECT_EQ(ToString(GoldSoilTypeFromInt(0)), "0");
    // The conversion keeps the number as it is.
    EXPECT_EQ(ToInt(GoldSoilTypeFromInt(3)), 3);
}

// Mixes four enums in one stream to show that each has its own output operator; NULL_ prints
// without its underscore, as in the table.
TEST(Vocabulary, StreamsMemberNames) {
    std::ostringstream os;
    os << SoilType::NULL_ << ' ' << ColorType::Green_Light << ' ' << EquipType::Twenty << ' '
       << DirectionType::Buttom;
    EXPECT_EQ(os.str(), "NULL Green_Light Twenty Buttom");
}

}  // namespace
