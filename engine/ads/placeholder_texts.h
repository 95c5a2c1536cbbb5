// The words a back end writes on the ad network stand-in's placeholders. They are the
// application's (the engine speaks no language of its own); a text left empty is not drawn, so
// a placeholder given none shows only its ad unit and its close control.
#pragma once

#include <functional>
#include <string>

namespace engine::ads {

struct PlaceholderTexts {
    std::string banner;        // a banner strip's first line, above its ad unit
    std::string interstitial;  // a full-screen ad's title
    std::string rewarded;      // a rewarded ad's title
    /// A rewarded ad's line while it counts down, from the whole seconds left (1 or more).
    std::function<std::string(int secondsLeft)> rewardCountdown;
    std::string rewardReady;  // a rewarded ad's line once its reward is granted
};

}  // namespace engine::ads
