// The ad units of the Google ad network back end, one per request: a unit looks its placement
// key up in the ad-id file, asks the SDK for an ad, shows it once loaded and reports each state
// change through the requester's callback.
//
// Units are held by std::shared_ptr (GoogleManager makes them so): the SDK's notifications
// reach a unit through a weak reference, which keeps it alive while a handler runs even when
// the requester's callback replaces it meanwhile.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/ads/ad_sdk.h"
#include "game/ads/ad_types.h"

namespace Ad::Google {

using Ad::Tool::AdState;
using Ad::Tool::AdStateCallback;
using Ad::Tool::AdType;

class IGoogleAd {
  public:
    virtual ~IGoogleAd() = default;
    virtual void Load(AdStateCallback callback) = 0;
    virtual void Hide() = 0;
    virtual AdState GetAdState() = 0;
    /// Whether the unit's ad has ended; the manager refuses a new request of the kind until it
    /// has.
    virtual bool IsSuccessPlay() = 0;
};

class GoogleAdBase : public std::enable_shared_from_this<GoogleAdBase> {
  public:
    virtual ~GoogleAdBase() = default;

    bool isCurrentAdEnd = false;
    bool isTest = false;
    std::string adkey;
    AdState adState = AdState::NoNetwork;
    AdStateCallback callback;
    /// Placement key to ad unit id, for this unit's kind.
    std::map<std::string, std::string> dictID;
    AdType adtype = AdType::Null;

    /// Reads the entries of the ad-id file's member named after `type`; the first entry of a
    /// key counts. A missing or unreadable member, or an entry that is not two strings, is
    /// logged and skipped, so the request stops at the missing key.
    virtual void Init(AdType type);
    /// Records the state, tells the callback, logs it.
    virtual void SetAdState(AdState state);

  protected:
    GoogleAdBase() = default;
    /// Sets adkey ("Test" in test mode, else the key, trimmed) and isTest.
    void SetKey(const std::string& key, bool test);
    /// The network and key checks of a load; false when the load stops there.
    bool CheckNetworkAndKey(const char* noNetworkLine, const std::string& missingKeyLine);
    /// The unit id for adkey, trimmed.
    std::string UnitId() const;

    /// A handler for an SDK notification that calls `method` while the unit is alive.
    template <class U, class... A>
    auto Handler(void (U::*method)(A...)) {
        return [weak = weak_from_this(), method](const std::remove_cvref_t<A>&... args) {
            if (const auto self = weak.lock()) (static_cast<U*>(self.get())->*method)(args...);
        };
    }
};

class GoogleBanner : public GoogleAdBase, public IGoogleAd {
  public:
    GoogleBanner(const std::string& key, engine::ads::AdPosition pos, bool isTest);

    std::unique_ptr<engine::ads::BannerView> bannerView;
    engine::ads::AdPosition pos;

    void Load(AdStateCallback callback) override;
    void Hide() override;
    AdState GetAdState() override { return adState; }
    bool IsSuccessPlay() override { return isCurrentAdEnd; }
    /// Shows the banner view again when there is one.
    void Show();

  private:
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);
    void OnOpening();
    void OnClosed();
    void OnLeavingApplication();
};

class GoogleInterstitial : public GoogleAdBase, public IGoogleAd {
  public:
    GoogleInterstitial(const std::string& key, bool isTest);

    std::unique_ptr<engine::ads::InterstitialAd> interstitial;

    void Load(AdStateCallback callback) override;
    void Hide() override;
    AdState GetAdState() override { return adState; }
    bool IsSuccessPlay() override { return isCurrentAdEnd; }

  private:
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);
    void OnOpening();
    void OnClosed();
    void OnLeavingApplication();
    void OnPaid(const engine::ads::AdValue& value);
};

class GoogleReward : public GoogleAdBase, public IGoogleAd {
  public:
    GoogleReward(const std::string& key, bool isTest);

    std::unique_ptr<engine::ads::RewardedAd> rewardedAd;

    void Load(AdStateCallback callback) override;
    void Hide() override;
    AdState GetAdState() override { return adState; }
    bool IsSuccessPlay() override { return isCurrentAdEnd; }

  private:
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);
    void OnOpening();
    void OnFailedToShow(const std::string& message);
    void OnEarnedReward(const engine::ads::Reward& reward);
    void OnClosed();
};

class GoogleRewardedInterstitial : public GoogleAdBase, public IGoogleAd {
  public:
    GoogleRewardedInterstitial(const std::string& key, bool isTest);

    std::unique_ptr<engine::ads::RewardedInterstitialAd> rewardedInterstitial;

    void Load(AdStateCallback callback) override;
    void Hide() override;
    AdState GetAdState() override { return adState; }
    bool IsSuccessPlay() override { return isCurrentAdEnd; }

  private:
    void OnLoadCompleted(std::unique_ptr<engine::ads::RewardedInterstitialAd> ad,
                         std::optional<std::string> error);
    void OnReward(const engine::ads::Reward& reward);
    void OnFailedToPresent(const std::string& message);
    void OnPresented();
    void OnDismissed();
    void OnPaid(const engine::ads::AdValue& value);
};

/// App-open ads are not used: nothing creates this unit.
class GoogleAppOpen : public GoogleAdBase, public IGoogleAd {
  public:
    void Load(AdStateCallback) override {}
    void Hide() override {}
    AdState GetAdState() override { return adState; }
    bool IsSuccessPlay() override { return isCurrentAdEnd; }
};

}  // namespace Ad::Google
