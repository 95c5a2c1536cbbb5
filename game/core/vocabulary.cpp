#include "game/core/vocabulary.h"

#include <array>
#include <ostream>
#include <span>

namespace {

// Member names of an enum whose members run from `first` upward without gaps.
std::string NameOf(int32_t value, int32_t first, std::span<const char* const> names) {
    const int64_t index = static_cast<int64_t>(value) - first;
    if (index >= 0 && index < static_cast<int64_t>(names.size()))
        return names[static_cast<size_t>(index)];
    return std::to_string(value);
}

constexpr std::array<const char*, 6> kSoilNames = {"NULL",  "EMPTYE", "NORMAL",
                                                   "WRITE", "GOLD",   "COUNT"};
constexpr std::array<const char*, 8> kColorNames = {
    "Null", "Brown", "Green_Light", "Green_Bottle", "Yellow", "Gold", "White", "COUNT"};
constexpr std::array<const char*, 22> kEquipNames = {
    "Null",    "One",       "Two",      "Three",    "Four",   "Five",     "Six",      "Seven",
    "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve", "Thirteen", "Fourteen", "Fifteen",
    "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty", "COUNT"};
constexpr std::array<const char*, 6> kDirectionNames = {"Null", "Up",    "Buttom",
                                                        "Left", "Right", "Count"};
constexpr std::array<const char*, 6> kOneSoilNames = {"Null",  "One_0", "One_1",
                                                      "One_2", "One_3", "One_4"};

}  // namespace

std::string ToString(SoilType v) {
    return NameOf(ToInt(v), -1, kSoilNames);
}
std::string ToString(ColorType v) {
    return NameOf(ToInt(v), -1, kColorNames);
}
std::string ToString(EquipType v) {
    return NameOf(ToInt(v), -1, kEquipNames);
}
std::string ToString(DirectionType v) {
    return NameOf(ToInt(v), -1, kDirectionNames);
}
std::string ToString(OneSoilType v) {
    return NameOf(ToInt(v), -1, kOneSoilNames);
}
std::string ToString(GoldSoilType v) {
    return std::to_string(ToInt(v));
}

std::ostream& operator<<(std::ostream& os, SoilType v) {
    return os << ToString(v);
}
std::ostream& operator<<(std::ostream& os, ColorType v) {
    return os << ToString(v);
}
std::ostream& operator<<(std::ostream& os, EquipType v) {
    return os << ToString(v);
}
std::ostream& operator<<(std::ostream& os, DirectionType v) {
    return os << ToString(v);
}
std::ostream& operator<<(std::ostream& os, OneSoilType v) {
    return os << ToString(v);
}
std::ostream& operator<<(std::ostream& os, GoldSoilType v) {
    return os << ToString(v);
}
