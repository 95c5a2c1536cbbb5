/*
 * Gates ad requests between the screens and one platform back end. Set-up goes through the ad-id
 * file loader, whose completion fills the singleton's state: platform, test flag, back end, then
 * the suppression switches. Show and hide calls test that state and return without a callback when
 * it forbids them. The clear and regain calls change switches in memory and in the running world's
 * preferences, so they need a world.
 */
#include "game/ads/ad_manager.h"

#include <stdexcept>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game/ads/google_manager.h"
#include "game/ads/load_json_file.h"

namespace Ad::Tool {

namespace {

// Looks the world up on each call and keeps no reference, so a later world is served from its own
// preferences.
engine::Preferences& Prefs() {
    engine::World* world = engine::World::Current();
    if (!world)
        throw std::logic_error("AdManager: no world is running; create an engine::World first");
    return world->prefs();
}

// The switch operations default onFinish to an empty function, and calling an empty std::function
// would throw.
void Finish(const std::function<void()>& onFinish) {
    if (onFinish) onFinish();
}

}  // namespace

void AdManager::DataInit(AdIDFileName name, int32_t index, bool isTest,
                         std::function<void()> onfinish) {
    // Checked before any loading starts, because the completion calls onfinish unconditionally.
    if (!onfinish) throw std::invalid_argument("AdManager::DataInit: onfinish must be given");
    // The completion reaches the manager through Instance(): it runs frames later.
    auto completion = [index, isTest, onfinish] {
        // Runs ahead of the back end's creation: on a first set-up, an ad requested from inside
        // onfinish still finds iad null and is dropped.
        onfinish();
        AdManager* self = AdManager::Instance();
        self->platformType = static_cast<PlatformType>(index);
        engine::Log::Write("1类型：" + ToString(self->platformType));
        // Must precede PlatformTypeCheack, which hands this member to the new back end.
        self->isTest = isTest;
        self->PlatformTypeCheack(self->platformType);
        self->ReadSwitches();
    };
    // Without the file the game still starts; with no back end every request is refused.
    LoadJsonFile::Instance()->InitJson(ToString(name), std::move(completion), onfinish);
}

void AdManager::Init(int32_t index, bool isTest, std::function<void()> onfinish) {
    DataInit(AdIDFileName::AndroidAdID, index, isTest, std::move(onfinish));
}

void AdManager::PlatformTypeCheack(PlatformType type) {
    // Running set-up again replaces the previous back end and destroys it.
    if (type == PlatformType::Google) iad = std::make_unique<Ad::Google::GoogleManager>(isTest);
}

void AdManager::ReadSwitches() {
    engine::Preferences& prefs = Prefs();
    // A key that was never stored reads as 0, so that kind of ad stays allowed.
    isClearAdBanner = prefs.GetInt(ISCLEARADBANNER, 0);
    isClearAdInterstitial = prefs.GetInt(ISCLEARADINTERSTITIAL, 0);
    isClearAdReward = prefs.GetInt(ISCLEARADREWARD, 0);
    isClearAllAd = prefs.GetInt(ISCLEARALLAD, 0);
    isClearAdRewardedInterstitial = prefs.GetInt(ISCLEARADREWARDEDINTERSTITIAL, 0);
}

bool AdManager::CheackAdCondition() {
    if (!iad) {
        engine::Log::Write("平台对象为空");
        return true;
    }
    if (isClearAllAd == 1) {
        engine::Log::Write("充值去除广告了，不再显示广告");
        return true;
    }
    return false;
}

// ---- gated requests ----

void AdManager::ShowAdBanner(const std::string& key, engine::ads::AdPosition pos,
                             AdStateCallback callback) {
    // CheackAdCondition comes first, so a missing back end is logged and iad is known to be set on
    // the next line. The reward and interstitial calls test the same conditions without logging.
    if (CheackAdCondition() || isClearAdBanner == 1) return;
    iad->ShowBanner(key, pos, std::move(callback));
}

void AdManager::HideAdBanner() {
    if (!iad || isClearAdBanner == 1 || isClearAllAd == 1) return;
    iad->HideBanner();
}

void AdManager::ShowAdReward(const std::string& key, AdStateCallback callback) {
    if (!iad || isClearAdReward == 1 || isClearAllAd == 1) return;
    iad->ShowReward(key, std::move(callback));
}

void AdManager::HideAdReward() {
    if (!iad || isClearAdReward == 1 || isClearAllAd == 1) return;
    iad->HideReward();
}

void AdManager::ShowAdInterstitial(const std::string& key, AdStateCallback callback) {
    if (!iad || isClearAdInterstitial == 1 || isClearAllAd == 1) return;
    iad->ShowInterstitial(key, std::move(callback));
}

void AdManager::HideAdInterstitial() {
    if (!iad || isClearAdInterstitial == 1 || isClearAllAd == 1) return;
    iad->HideInterstitial();
}

void AdManager::ShowRewardedInterstitial(const std::string& key, AdStateCallback callback) {
    if (CheackAdCondition() || isClearAdRewardedInterstitial == 1) return;
    iad->ShowRewardedInterstitial(key, std::move(callback));
}

// ---- switches ----

void AdManager::Store(const char* key, int32_t& field, int32_t value) {
    // The field is a reference to the member, so requests see the new value at once. Prefs()
    // throws when no world runs, and the caller's Finish is then not reached.
    field = value;
    Prefs().SetInt(key, value);
}

void AdManager::ClearAdBanner(std::function<void()> onFinish) {
    // Hiding has to come before the switch is set: with isClearAdBanner already 1, HideAdBanner
    // returns early and the back end is never told to hide.
    HideAdBanner();
    Store(ISCLEARADBANNER, isClearAdBanner, 1);
    Finish(onFinish);
}

void AdManager::ClearAdReward(std::function<void()> onFinish) {
    HideAdReward();
    Store(ISCLEARADREWARD, isClearAdReward, 1);
    Finish(onFinish);
}

void AdManager::ClearAdInterstitial(std::function<void()> onFinish) {
    HideAdInterstitial();
    Store(ISCLEARADINTERSTITIAL, isClearAdInterstitial, 1);
    Finish(onFinish);
}

void AdManager::ClearAdRewardedInterstitial(std::function<void()> onFinish) {
    // No hide step here, as this class offers none for rewarded interstitials; only later requests
    // are affected.
    Store(ISCLEARADREWARDEDINTERSTITIAL, isClearAdRewardedInterstitial, 1);
    Finish(onFinish);
}

void AdManager::ClearAllAd(std::function<void()> onFinish) {
    // All hides run before the first Store, for the same reason as in ClearAdBanner. A kind whose
    // switch is already 1 skips its hide, and the others still run.
    HideAdReward();
    HideAdBanner();
    HideAdInterstitial();
    Store(ISCLEARADBANNER, isClearAdBanner, 1);
    Store(ISCLEARADREWARD, isClearAdReward, 1);
    Store(ISCLEARADINTERSTITIAL, isClearAdInterstitial, 1);
    Store(ISCLEARADREWARDEDINTERSTITIAL, isClearAdRewardedInterstitial, 1);
    Finish(onFinish);
}

void AdManager::RegainAdBanner(std::function<void()> onFinish) {
    // Shows nothing by itself; the screen has to request a banner again. With isClearAllAd at 1,
    // that request is still refused.
    Store(ISCLEARADBANNER, isClearAdBanner, 0);
    Finish(onFinish);
}

void AdManager::RegainAdReward(std::function<void()> onFinish) {
    Store(ISCLEARADREWARD, isClearAdReward, 0);
    Finish(onFinish);
}

void AdManager::RegainAdInterstitial(std::function<void()> onFinish) {
    Store(ISCLEARADINTERSTITIAL, isClearAdInterstitial, 0);
    Finish(onFinish);
}

void AdManager::RegainAdRewardedInterstitial(std::function<void()> onFinish) {
    Store(ISCLEARADREWARDEDINTERSTITIAL, isClearAdRewardedInterstitial, 0);
    Finish(onFinish);
}

void AdManager::RegainAllAd(std::function<void()> onFinish) {
    Store(ISCLEARADBANNER, isClearAdBanner, 0);
    Store(ISCLEARADREWARD, isClearAdReward, 0);
    Store(ISCLEARADINTERSTITIAL, isClearAdInterstitial, 0);
    Store(ISCLEARADREWARDEDINTERSTITIAL, isClearAdRewardedInterstitial, 0);
    Finish(onFinish);
}

}  // namespace Ad::Tool
