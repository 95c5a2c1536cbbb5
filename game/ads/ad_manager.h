// The front of the advertising subsystem: the screens ask it for banners, interstitials and
// rewarded ads by placement key; it drops a request when there is no platform back end or a
// suppression switch forbids the kind, and forwards it to the back end otherwise.
//
// Set-up (DataInit) reads the ad-id file, then calls `onfinish`, creates the back end and reads
// the suppression switches from the preference store. The switches are read only then; the
// switch operations change field and store together.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/ad_sdk.h"
#include "game/ads/ad_types.h"
#include "game/ads/i_ad_manager.h"
#include "game/core/singleton.h"

namespace Ad::Tool {

class AdManager : public SingletonClass<AdManager> {
  public:
    // Preference keys of the switches.
    static constexpr const char* ISCLEARADBANNER = "isClearAdBanner";
    static constexpr const char* ISCLEARADREWARD = "isClearAdReward";
    static constexpr const char* ISCLEARADINTERSTITIAL = "isClearAdInterstitial";
    static constexpr const char* ISCLEARALLAD = "isClearAllAd";
    static constexpr const char* ISCLEARADREWARDEDINTERSTITIAL = "isClearAdRewardedInterstitial";

    bool isTest = false;
    PlatformType platformType = PlatformType::Google;
    /// The platform back end; none until set-up has created it.
    std::unique_ptr<IAdManager> iad;
    // Suppression switches: only 1 suppresses.
    int32_t isClearAdBanner = 0;
    int32_t isClearAdReward = 0;
    int32_t isClearAdInterstitial = 0;
    int32_t isClearAdRewardedInterstitial = 0;
    int32_t isClearAllAd = 0;

    /// Starts the set-up with the ad-id file `name`; `index` is the platform's value. When the
    /// file cannot be read or parsed, only `onfinish` runs: no back end, nothing read.
    void DataInit(AdIDFileName name, int32_t index, bool isTest, std::function<void()> onfinish);
    void Init(int32_t index, bool isTest, std::function<void()> onfinish);
    /// Google: creates the back end. Any other platform leaves `iad` as it is.
    void PlatformTypeCheack(PlatformType type);
    /// True when ads must not be shown: no back end, or all ads cleared (each logged).
    bool CheackAdCondition();

    void ShowAdBanner(const std::string& key, engine::ads::AdPosition pos,
                      AdStateCallback callback = {});
    void HideAdBanner();
    void ShowAdReward(const std::string& key, AdStateCallback callback = {});
    void HideAdReward();
    void ShowAdInterstitial(const std::string& key, AdStateCallback callback = {});
    void HideAdInterstitial();
    void ShowRewardedInterstitial(const std::string& key, AdStateCallback callback = {});

    // Switches: each sets its field, stores it under its key, then calls onFinish.
    void ClearAdBanner(std::function<void()> onFinish = {});
    void ClearAdReward(std::function<void()> onFinish = {});
    void ClearAdInterstitial(std::function<void()> onFinish = {});
    void ClearAdRewardedInterstitial(std::function<void()> onFinish = {});
    /// Hides the rewarded ad, the banner and the interstitial, then clears the four kinds.
    void ClearAllAd(std::function<void()> onFinish = {});
    void RegainAdBanner(std::function<void()> onFinish = {});
    void RegainAdReward(std::function<void()> onFinish = {});
    void RegainAdInterstitial(std::function<void()> onFinish = {});
    void RegainAdRewardedInterstitial(std::function<void()> onFinish = {});
    void RegainAllAd(std::function<void()> onFinish = {});

  private:
    void Store(const char* key, int32_t& field, int32_t value);
    void ReadSwitches();
};

}  // namespace Ad::Tool
