// The advertising vocabulary: ad kinds, the states a request goes through, the ad platforms and
// the ad-id file names, with the callback through which a request reports its states.
//
// Values are stored and compared as integers (ToInt). ToString gives the member name, which the
// ad-id file, its file name and the log lines use; a value that is not a member prints as its
// decimal number.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace Ad::Tool {

enum class AdType : int32_t {
    Null = -1,
    Reward = 0,
    Banner = 1,
    Interstitial = 2,
    RewardedInterstitial = 3,
    Count = 4,
};

enum class AdState : int32_t {
    Null = -1,
    NoNetwork = 0,
    AdEnter = 1,
    AdSucceed = 2,
    AdPlaying = 3,
    AdDefeated = 4,
    AdExit = 5,
    Count = 6,
};

enum class PlatformType : int32_t {
    Null = -1,
    Google = 0,
    TouTiao = 1,
    Count = 2,
};

enum class AdIDFileName : int32_t {
    Null = 0,
    AndroidAdID = 1,
    iOSAdID = 2,
    Count = 3,
};

/// Hears each state change of one ad request.
using AdStateCallback = std::function<void(AdState)>;

constexpr int32_t ToInt(AdType v) {
    return static_cast<int32_t>(v);
}
constexpr int32_t ToInt(AdState v) {
    return static_cast<int32_t>(v);
}
constexpr int32_t ToInt(PlatformType v) {
    return static_cast<int32_t>(v);
}
constexpr int32_t ToInt(AdIDFileName v) {
    return static_cast<int32_t>(v);
}

std::string ToString(AdType v);
std::string ToString(AdState v);
std::string ToString(PlatformType v);
std::string ToString(AdIDFileName v);

// Member names in test failure messages and streams.
std::ostream& operator<<(std::ostream& os, AdType v);
std::ostream& operator<<(std::ostream& os, AdState v);
std::ostream& operator<<(std::ostream& os, PlatformType v);
std::ostream& operator<<(std::ostream& os, AdIDFileName v);

}  // namespace Ad::Tool
