/*
 * Pins the numbers and names of the game's enums, so that a reordered, renumbered or renamed
 * member fails a test. Tables of expected rows go through one shared check that converts each
 * member to its number, back again, and to its name. The remaining tests cover numbers that belong
 * to no member, which must survive the conversion and print as digits, and output through a
 * stream. Nothing is shared between the tests, so they can run in any order.
 */
#include "game/core/vocabulary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// One expected row. Number and name are written out by hand rather than derived from the enum,
// since a derived value would change along with a mistake.
template <class E>
struct Member {
    E value;
    int32_t number;
    const char* name;
};

// Callers name E themselves because it cannot be deduced from a braced list; the type of fromInt
// is deduced from the function passed. Only listed members are checked, so a new enum member needs
// a new row.
template <class E, class FromInt>
void CheckMembers(const std::vector<Member<E>>& members, FromInt fromInt) {
    for (const auto& m : members) {
        // Adds the member's name to a failure, which would otherwise point only at this shared
        // loop.
        SCOPED_TRACE(m.name);
        EXPECT_EQ(ToInt(m.value), m.number);
        // The way back: for GOLD, 3 must give GOLD again.
        EXPECT_EQ(fromInt(m.number), m.value);
        EXPECT_EQ(ToString(m.value), m.name);
    }
}

// Real values start at 0 and the null member sits at -1, so COUNT equals the number of real
// values: 0 to 3 makes 4. COUNT is a member itself and prints its name.
TEST(Vocabulary, SoilType) {
    CheckMembers<SoilType>({{SoilType::NULL_, -1, "NULL"},
                            {SoilType::EMPTYE, 0, "EMPTYE"},
                            {SoilType::NORMAL, 1, "NORMAL"},
                            {SoilType::WRITE, 2, "WRITE"},
                            {SoilType::GOLD, 3, "GOLD"},
                            {SoilType::COUNT, 4, "COUNT"}},
                           SoilTypeFromInt);
}

TEST(Vocabulary, ColorType) {
    CheckMembers<ColorType>({{ColorType::Null, -1, "Null"},
                             {ColorType::Brown, 0, "Brown"},
                             {ColorType::Green_Light, 1, "Green_Light"},
                             {ColorType::Green_Bottle, 2, "Green_Bottle"},
                             {ColorType::Yellow, 3, "Yellow"},
                             {ColorType::Gold, 4, "Gold"},
                             {ColorType::White, 5, "White"},
                             {ColorType::COUNT, 6, "COUNT"}},
                            ColorTypeFromInt);
}

// Names run one ahead of numbers: One is 0 and Twenty is 19, so a level's number is its name less
// one.
TEST(Vocabulary, EquipType) {
    CheckMembers<EquipType>({{EquipType::Null, -1, "Null"},
                             {EquipType::One, 0, "One"},
                             {EquipType::Two, 1, "Two"},
                             {EquipType::Three, 2, "Three"},
                             {EquipType::Four, 3, "Four"},
                             {EquipType::Five, 4, "Five"},
                             {EquipType::Six, 5, "Six"},
                             {EquipType::Seven, 6, "Seven"},
                             {EquipType::Eight, 7, "Eight"},
                             {EquipType::Nine, 8, "Nine"},
                             {EquipType::Ten, 9, "Ten"},
                             {EquipType::Eleven, 10, "Eleven"},
                             {EquipType::Twelve, 11, "Twelve"},
                             {EquipType::Thirteen, 12, "Thirteen"},
                             {EquipType::Fourteen, 13, "Fourteen"},
                             {EquipType::Fifteen, 14, "Fifteen"},
                             {EquipType::Sixteen, 15, "Sixteen"},
                             {EquipType::Seventeen, 16, "Seventeen"},
                             {EquipType::Eighteen, 17, "Eighteen"},
                             {EquipType::Nineteen, 18, "Nineteen"},
                             {EquipType::Twenty, 19, "Twenty"},
                             {EquipType::COUNT, 20, "COUNT"}},
                            EquipTypeFromInt);
}

// The spelling in the rows is part of the check: this enum has Count where others have COUNT, and
// Buttom must print just so.
TEST(Vocabulary, DirectionAndOneSoilType) {
    CheckMembers<DirectionType>({{DirectionType::Null, -1, "Null"},
                                 {DirectionType::Up, 0, "Up"},
                                 {DirectionType::Buttom, 1, "Buttom"},
                                 {DirectionType::Left, 2, "Left"},
                                 {DirectionType::Right, 3, "Right"},
                                 {DirectionType::Count, 4, "Count"}},
                                DirectionTypeFromInt);
    // The rows end at One_4 with no count member, which is why 5 prints as a number in the test
    // below.
    CheckMembers<OneSoilType>({{OneSoilType::Null, -1, "Null"},
                               {OneSoilType::One_0, 0, "One_0"},
                               {OneSoilType::One_1, 1, "One_1"},
                               {OneSoilType::One_2, 2, "One_2"},
                               {OneSoilType::One_3, 3, "One_3"},
                               {OneSoilType::One_4, 4, "One_4"}},
                              OneSoilTypeFromInt);
}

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
