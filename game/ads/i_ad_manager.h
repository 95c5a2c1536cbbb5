// The interface of an ad platform back end, through which AdManager forwards the requests it
// lets pass.
#pragma once

#include <string>

#include "engine/ads/ad_sdk.h"
#include "game/ads/ad_types.h"

namespace Ad::Tool {

class IAdManager {
  public:
    virtual ~IAdManager() = default;

    /// `key` is a placement key of the ad-id file; an empty callback hears nothing.
    virtual void ShowBanner(const std::string& key, engine::ads::AdPosition pos,
                            AdStateCallback callback) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowReward(const std::string& key, AdStateCallback callback) = 0;
    virtual void HideReward() = 0;
    virtual void ShowInterstitial(const std::string& key, AdStateCallback callback) = 0;
    virtual void HideInterstitial() = 0;
    virtual void ShowRewardedInterstitial(const std::string& key, AdStateCallback callback) = 0;
    virtual void HideRewardedInterstitial() = 0;
};

}  // namespace Ad::Tool
