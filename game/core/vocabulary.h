// The tile vocabulary: kinds, colours, equipment levels and the board's direction enums.
//
// Values are stored and compared as integers and used as indexes, hence the ToInt / ...FromInt
// helpers. A FromInt conversion keeps any value, as arithmetic on levels can step past the
// listed members (Twenty + 1 is COUNT, and beyond). ToString gives the member name, which log
// lines print; a value that is not a member prints as its decimal number.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

/// The kind of a cell's tile.
enum class SoilType : int32_t {
    NULL_ = -1,  // no kind
    EMPTYE = 0,  // placeholder: the cell is free
    NORMAL = 1,
    WRITE = 2,  // white tile
    GOLD = 3,
    COUNT = 4,
};

/// The colour of a playable tile.
enum class ColorType : int32_t {
    Null = -1,
    Brown = 0,
    Green_Light = 1,
    Green_Bottle = 2,
    Yellow = 3,
    Gold = 4,
    White = 5,
    COUNT = 6,
};

/// The equipment level index of a playable tile; the player sees index + 1.
enum class EquipType : int32_t {
    Null = -1,
    One = 0,
    Two = 1,
    Three = 2,
    Four = 3,
    Five = 4,
    Six = 5,
    Seven = 6,
    Eight = 7,
    Nine = 8,
    Ten = 9,
    Eleven = 10,
    Twelve = 11,
    Thirteen = 12,
    Fourteen = 13,
    Fifteen = 14,
    Sixteen = 15,
    Seventeen = 16,
    Eighteen = 17,
    Nineteen = 18,
    Twenty = 19,
    COUNT = 20,
};

enum class DirectionType : int32_t {
    Null = -1,
    Up = 0,
    Buttom = 1,
    Left = 2,
    Right = 3,
    Count = 4,
};

enum class OneSoilType : int32_t {
    Null = -1,
    One_0 = 0,
    One_1 = 1,
    One_2 = 2,
    One_3 = 3,
    One_4 = 4,
};

/// Part of the vocabulary without members.
enum class GoldSoilType : int32_t {};

constexpr int32_t ToInt(SoilType v) {
    return static_cast<int32_t>(v);
}
constexpr int32_t ToInt(ColorType v) {
    return static_cast<int32_t>(v);
}
constexpr int32_t ToInt(EquipType v) {
    return static_cast<int32_t>(v);
}
constexpr int32_t ToInt(DirectionType v) {
    return static_cast<int32_t>(v);
}
constexpr int32_t ToInt(OneSoilType v) {
    return static_cast<int32_t>(v);
}
constexpr int32_t ToInt(GoldSoilType v) {
    return static_cast<int32_t>(v);
}

constexpr SoilType SoilTypeFromInt(int32_t v) {
    return static_cast<SoilType>(v);
}
constexpr ColorType ColorTypeFromInt(int32_t v) {
    return static_cast<ColorType>(v);
}
constexpr EquipType EquipTypeFromInt(int32_t v) {
    return static_cast<EquipType>(v);
}
constexpr DirectionType DirectionTypeFromInt(int32_t v) {
    return static_cast<DirectionType>(v);
}
constexpr OneSoilType OneSoilTypeFromInt(int32_t v) {
    return static_cast<OneSoilType>(v);
}
constexpr GoldSoilType GoldSoilTypeFromInt(int32_t v) {
    return static_cast<GoldSoilType>(v);
}

std::string ToString(SoilType v);
std::string ToString(ColorType v);
std::string ToString(EquipType v);
std::string ToString(DirectionType v);
std::string ToString(OneSoilType v);
std::string ToString(GoldSoilType v);

// Member names in test failure messages and streams.
std::ostream& operator<<(std::ostream& os, SoilType v);
std::ostream& operator<<(std::ostream& os, ColorType v);
std::ostream& operator<<(std::ostream& os, EquipType v);
std::ostream& operator<<(std::ostream& os, DirectionType v);
std::ostream& operator<<(std::ostream& os, OneSoilType v);
std::ostream& operator<<(std::ostream& os, GoldSoilType v);
