// The Google ad network back end of AdManager: one unit slot per ad kind; a new request of a
// kind is refused while the unit in its slot has not ended.
#pragma once

#include <memory>
#include <string>

#include "game/ads/google_ads.h"
#include "game/ads/i_ad_manager.h"

namespace Ad::Google {

class GoogleManager : public Ad::Tool::IAdManager {
  public:
    /// Starts the SDK's initialisation and hooks the SDK to the running world's frame loop.
    explicit GoogleManager(bool istest);

    bool isTest = false;
    std::shared_ptr<IGoogleAd> banner;
    std::shared_ptr<IGoogleAd> reward;
    std::shared_ptr<IGoogleAd> interstitial;
    std::shared_ptr<IGoogleAd> appOpen;  // never filled
    std::shared_ptr<IGoogleAd> rewardedInterstitial;

    void ShowBanner(const std::string& key, engine::ads::AdPosition pos,
                    AdStateCallback callback) override;
    void HideBanner() override;
    void ShowReward(const std::string& key, AdStateCallback callback) override;
    void HideReward() override;
    void ShowInterstitial(const std::string& key, AdStateCallback callback) override;
    void HideInterstitial() override;
    void ShowRewardedInterstitial(const std::string& key, AdStateCallback callback) override;
    void HideRewardedInterstitial() override;
};

}  // namespace Ad::Google
