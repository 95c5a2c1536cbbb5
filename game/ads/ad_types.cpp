/*
 * Turns the advertising enums into text through one lookup: each ToString overload hands NameOf
 * its enum's lowest value and a name table, and the stream operators print what ToString returns.
 * The position in a table alone picks the name, so a table must follow the order of its enum's
 * members.
 */
#include "game/ads/ad_types.h"

#include <array>
#include <ostream>
#include <span>

namespace Ad::Tool {

namespace {

// Member names of an enum whose members run from `first` upward without gaps.
std::string NameOf(int32_t value, int32_t first, std::span<const char* const> names) {
    // Widened to 64 bits so the subtraction cannot overflow. AdState::AdSucceed is 2, and 2 - (-1)
    // gives index 3.
    const int64_t index = static_cast<int64_t>(value) - first;
    if (index >= 0 && index < static_cast<int64_t>(names.size()))
        return names[static_cast<size_t>(index)];
    return std::to_string(value);
}

constexpr std::array<const char*, 6> kAdTypeNames = {
    "Null", "Reward", "Banner", "Interstitial", "RewardedInterstitial", "Count"};
constexpr std::array<const char*, 8> kAdStateNames = {
    "Null", "NoNetwork", "AdEnter", "AdSucceed", "AdPlaying", "AdDefeated", "AdExit", "Count"};
constexpr std::array<const char*, 4> kPlatformNames = {"Null", "Google", "TouTiao", "Count"};
constexpr std::array<const char*, 4> kFileNames = {"Null", "AndroidAdID", "iOSAdID", "Count"};

}  // namespace

std::string ToString(AdType v) {
    return NameOf(ToInt(v), -1, kAdTypeNames);
}
std::string ToString(AdState v) {
    return NameOf(ToInt(v), -1, kAdStateNames);
}
std::string ToString(PlatformType v) {
    return NameOf(ToInt(v), -1, kPlatformNames);
}
std::string ToString(AdIDFileName v) {
    // This enum starts at 0 instead of -1, so AndroidAdID (1) is index 1.
    return NameOf(ToInt(v), 0, kFileNames);
}

std::ostream& operator<<(std::ostream& os, AdType v) {
    return os << ToString(v);
}
std::ostream& operator<<(std::ostream& os, AdState v) {
    return os << ToString(v);
}
std::ostream& operator<<(std::ostream& os, PlatformType v) {
    return os << ToString(v);
}
std::ostream& operator<<(std::ostream& os, AdIDFileName v) {
    return os << ToString(v);
}

}  // namespace Ad::Tool
