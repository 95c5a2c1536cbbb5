#include "game/ads/google_manager.h"

#include "engine/log.h"
#include "engine/world.h"

namespace Ad::Google {

using engine::Log;

namespace {

// Puts a new unit in the slot unless the one there has not ended. The unit is held here too
// while it loads: the requester's callback may empty the slot meanwhile.
template <class Unit, class... Args>
void Request(std::shared_ptr<IGoogleAd>& slot, const char* refusedLine, AdStateCallback callback,
             Args&&... args) {
    if (slot && !slot->IsSuccessPlay()) {
        Log::Write(refusedLine);
        return;
    }
    const auto unit = std::make_shared<Unit>(std::forward<Args>(args)...);
    slot = unit;
    unit->Load(std::move(callback));
}

// Hides the unit and empties the slot, unless a callback put a new unit there meanwhile.
void HideAndEmpty(std::shared_ptr<IGoogleAd>& slot, const char* emptyLine) {
    if (!slot) {
        Log::Write(emptyLine);
        return;
    }
    const auto unit = slot;
    unit->Hide();
    if (slot == unit) slot.reset();
}

}  // namespace

GoogleManager::GoogleManager(bool istest) : isTest(istest) {
    engine::ads::AdSdk::Shared().Initialize([](const engine::ads::InitializationStatus&) {});
    if (engine::World* world = engine::World::Current()) engine::ads::AdSdkDriver::EnsureIn(*world);
}

void GoogleManager::ShowBanner(const std::string& key, engine::ads::AdPosition pos,
                               AdStateCallback callback) {
    Request<GoogleBanner>(banner, "谷歌Banner已经打开", std::move(callback), key, pos, isTest);
}

void GoogleManager::ShowInterstitial(const std::string& key, AdStateCallback callback) {
    Request<GoogleInterstitial>(interstitial, "谷歌Interstitial广告已经打开", std::move(callback),
                                key, isTest);
}

void GoogleManager::ShowReward(const std::string& key, AdStateCallback callback) {
    Request<GoogleReward>(reward, "谷歌Reward已经打开", std::move(callback), key, isTest);
}

void GoogleManager::ShowRewardedInterstitial(const std::string& key, AdStateCallback callback) {
    Request<GoogleRewardedInterstitial>(rewardedInterstitial, "谷歌RewardedInterstitial已经打开",
                                        std::move(callback), key, isTest);
}

void GoogleManager::HideBanner() {
    HideAndEmpty(banner, "谷歌Banner对象为空");
}

void GoogleManager::HideInterstitial() {
    HideAndEmpty(interstitial, "谷歌Interstitial对象为空");
}

void GoogleManager::HideReward() {
    if (!reward) {
        Log::Write("谷歌Reward对象为空");
        return;
    }
    const auto unit = reward;  // stays in the slot
    unit->Hide();
}

void GoogleManager::HideRewardedInterstitial() {}

}  // namespace Ad::Google
