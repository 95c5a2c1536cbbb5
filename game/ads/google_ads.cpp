/*
 * Carries one ad request from its placement key to the end of the ad. A unit's constructor fixes
 * the key and reads the ad-id entries of its kind; Load then checks network and key, keeps the
 * callback and asks the SDK for the ad. From there the SDK's notifications drive the unit through
 * its private handlers. They share two things: the state, which goes out through SetAdState, and
 * isCurrentAdEnd, which the manager reads before it lets a new request replace the unit. A
 * callback may call back into the ad code, so the order of flag, state and release matters in the
 * handlers.
 */
#include "game/ads/google_ads.h"

#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/number_text.h"
#include "game/ads/ad_tool.h"
#include "game/ads/load_json_file.h"

namespace Ad::Google {

using engine::Log;
namespace sdk = engine::ads;

namespace {

// Past the end this gives 0, which matches no white-space byte, so SpaceAt can look two bytes
// ahead without checking the length. The cast keeps bytes from 0x80 up positive where char is
// signed, as the comparisons with 0xC2 and the like need.
unsigned char Byte(std::string_view s, size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

// Length of the white-space character that starts at s[i] (UTF-8), or 0 when it is none.
size_t SpaceAt(std::string_view s, size_t i) {
    const unsigned char c = Byte(s, i);
    // The range covers tab, line feed, vertical tab, form feed and carriage return.
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    const unsigned char b1 = Byte(s, i + 1);
    const unsigned char b2 = Byte(s, i + 2);
    if (c == 0xC2 && (b1 == 0x85 || b1 == 0xA0)) return 2;  // U+0085, U+00A0
    if (c == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;    // U+1680
    if (c == 0xE2 && b1 == 0x80 &&
        ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
        return 3;                                         // U+2000..200A, 2028, 2029, 202F
    if (c == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000, the ideographic space
    return 0;
}

// Bytes of a UTF-8 character, told from its first byte. A stray continuation byte (0x80 to 0xBF)
// counts as one, so the loop in Trim moves forward even on malformed text.
size_t CharLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The text without surrounding white space, ASCII and Unicode alike.
std::string Trim(std::string_view s) {
    // npos means that no character other than white space has been met; a text that is empty or
    // all white space ends that way and gives an empty string.
    size_t begin = std::string_view::npos;
    size_t end = 0;
    for (size_t i = 0; i < s.size();) {
        if (const size_t space = SpaceAt(s, i)) {
            i += space;
            continue;
        }
        if (begin == std::string_view::npos) begin = i;
        i += CharLength(Byte(s, i));
        // Moves only past characters that are kept, so inner spaces stay and trailing ones fall
        // away: " a b " ends with begin 1 and end 4, which gives "a b". The min guards against a
        // character cut off at the end of the text, whose length would carry i beyond it.
        end = std::min(i, s.size());
    }
    return begin == std::string_view::npos ? std::string()
                                           : std::string(s.substr(begin, end - begin));
}

// Fills the first "{0}" of a log line with the key; a line without one comes back unchanged.
std::string WithKey(std::string_view line, const std::string& key) {
    std::string out(line);
    if (const size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, key);
    return out;
}

std::string BadEntryLine(const std::string& member, size_t index) {
    // Entries are counted from 1 in the log, so index 0 reads as entry 1.
    return "ad-id file: entry " + std::to_string(index + 1) + " of member \"" + member +
           "\" is not two strings; skipped";
}

// Whether the member is a list of lists of strings, which GetObjectsByKeys converts.
bool ListsOfStrings(const nlohmann::ordered_json& doc, const std::string& member) {
    // The order matters: at() throws on a missing member, so it is reached only once contains()
    // has found it. An empty list passes, and the number of strings in an entry is not looked at
    // here.
    if (!doc.is_object() || !doc.contains(member) || !doc.at(member).is_array()) return false;
    for (const auto& entry : doc.at(member)) {
        if (!entry.is_array()) return false;
        for (const auto& value : entry)
            if (!value.is_string()) return false;
    }
    return true;
}

// The entries of a member that GetObjectsByKeys could not convert: those that hold two strings
// first, each other one logged.
std::vector<std::vector<std::string>> ReadableEntries(const nlohmann::ordered_json& doc,
                                                      const std::string& member) {
    if (!doc.is_object() || !doc.contains(member)) {
        Log::Write("ad-id file: member \"" + member + "\" is missing");
        return {};
    }
    const auto& entries = doc.at(member);
    if (!entries.is_array()) {
        Log::Write("ad-id file: member \"" + member + "\" is not a list of entries");
        return {};
    }
    std::vector<std::vector<std::string>> out;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // The size is tested before the elements, since indexing a const JSON array past its end
        // is undefined. Values after the second are ignored: ["a", "b", 3] gives "a" and "b".
        if (e.is_array() && e.size() >= 2 && e[0].is_string() && e[1].is_string())
            out.push_back({e[0].get<std::string>(), e[1].get<std::string>()});
        else
            Log::Write(BadEntryLine(member, i));
    }
    return out;
}

}  // namespace

// ---- common ----

void GoogleAdBase::Init(AdType type) {
    adtype = type;
    dictID = {};
    const std::string member = Ad::Tool::ToString(type);
    const Ad::Tool::LoadJsonFile* file = Ad::Tool::LoadJsonFile::Instance();
    // Only a member that converts is handed to GetObjectsByKeys, which throws otherwise (and
    // the page cannot catch).
    const std::vector<std::vector<std::string>> entries =
        ListsOfStrings(file->jsonData, member) ? file->GetObjectsByKeys<std::string>(member)
                                               : ReadableEntries(file->jsonData, member);
    for (size_t i = 0; i < entries.size(); ++i) {
        // ListsOfStrings lets short entries through, such as ["a"], so the length has to be
        // checked before index 1 is read.
        if (entries[i].size() < 2) {
            Log::Write(BadEntryLine(member, i));
            continue;
        }
        // try_emplace leaves a key that is already there alone, which is what makes the first
        // entry count.
        dictID.try_emplace(entries[i][0], entries[i][1]);
    }
}

void GoogleAdBase::SetAdState(AdState state) {
    // Stored before the callback runs, so a callback that asks for the state gets the new one. The
    // log line comes after the callback, so a state set from inside it is logged ahead of this
    // one.
    adState = state;
    // A copy: the callback may start a request that replaces this unit's callback holder.
    if (const auto cb = callback) cb(state);
    Log::Write("广告当前状态:" + Ad::Tool::ToString(state));
}

void GoogleAdBase::SetKey(const std::string& key, bool test) {
    // In test mode the requested key is dropped, so the load passes only if the member of this ad
    // kind has an entry with the key "Test".
    adkey = Trim(test ? std::string("Test") : key);
    isTest = test;
}

bool GoogleAdBase::CheckNetworkAndKey(const char* noNetworkLine,
                                      const std::string& missingKeyLine) {
    if (!Ad::Tool::AdTool::Instance()->IsNetwork()) {
        SetAdState(AdState::NoNetwork);
        Log::Write(noNetworkLine);
        return false;
    }
    if (!dictID.contains(adkey)) {
        Log::Write(missingKeyLine);
        return false;
    }
    return true;
}

// Call only after CheckNetworkAndKey has returned true: at() throws when adkey has no entry.
std::string GoogleAdBase::UnitId() const {
    return Trim(dictID.at(adkey));
}

// ---- banner ----

GoogleBanner::GoogleBanner(const std::string& key, sdk::AdPosition position, bool test)
    : pos(position) {
    SetKey(key, test);
    Init(AdType::Banner);
}

void GoogleBanner::Load(AdStateCallback cb) {
    if (!CheckNetworkAndKey("GoogleBanner无网络连接，请稍后再试～",
                            WithKey("GoogleBanner广告位:{0}为空", adkey)))
        return;
    Log::Write("谷歌Banner广告初始化成功:" + adkey);
    // Kept before the first SetAdState, or the requester would not hear AdEnter.
    callback = std::move(cb);
    SetAdState(AdState::AdEnter);
    bannerView = std::make_unique<sdk::BannerView>(UnitId(), sdk::AdSize::Banner(), pos);
    // The handlers are made here and not in the constructor because weak_from_this() is empty
    // until a shared_ptr owns the unit; made earlier, they would never reach it.
    bannerView->OnAdLoaded.Subscribe(Handler(&GoogleBanner::OnLoaded));
    bannerView->OnAdFailedToLoad.Subscribe(Handler(&GoogleBanner::OnFailedToLoad));
    bannerView->OnAdOpening.Subscribe(Handler(&GoogleBanner::OnOpening));
    bannerView->OnAdClosed.Subscribe(Handler(&GoogleBanner::OnClosed));
    bannerView->OnAdLeavingApplication.Subscribe(Handler(&GoogleBanner::OnLeavingApplication));
    // Asked for last, so no notification can come before its handler is subscribed.
    bannerView->LoadAd(sdk::AdRequest::Builder().Build());
}

void GoogleBanner::Hide() {
    if (!bannerView) {
        Log::Write("GoogleBanner对象为空！");
        return;
    }
    bannerView->Hide();
    bannerView->Destroy();
    // Emptied before AdExit is reported, so a callback that calls Hide again finds no view and
    // only logs. isCurrentAdEnd keeps its value; the manager's HideBanner frees the slot itself.
    bannerView.reset();
    SetAdState(AdState::AdExit);
}

void GoogleBanner::Show() {
    // Without a view, as before Load or after Hide or a close, this does nothing.
    if (bannerView) bannerView->Show();
}

void GoogleBanner::OnLoaded() {
    Log::Write("Banner加载完成");
    // The requester hears two states from one notification, and AdSucceed is the later one. It
    // means loaded here, not ended: isCurrentAdEnd is not set, so a banner on display still makes
    // the manager refuse another.
    SetAdState(AdState::AdPlaying);
    SetAdState(AdState::AdSucceed);
}

void GoogleBanner::OnFailedToLoad(const std::string& message) {
    Log::Write("Banner加载失败" + message);
    // Set before the state is reported, so the callback can ask the manager for a new banner at
    // once; the other way round that request would be refused.
    isCurrentAdEnd = true;
    SetAdState(AdState::AdDefeated);
}

void GoogleBanner::OnOpening() {
    Log::Write("Banner广告被点击打开");
}

void GoogleBanner::OnClosed() {
    isCurrentAdEnd = true;
    SetAdState(AdState::AdExit);
    Log::Write("Banner被关闭");
    bannerView.reset();
}

void GoogleBanner::OnLeavingApplication() {
    Log::Write("Banner被点击，打开商城");
}

// ---- interstitial ----

GoogleInterstitial::GoogleInterstitial(const std::string& key, bool test) {
    SetKey(key, test);
    Init(AdType::Interstitial);
}

void GoogleInterstitial::Load(AdStateCallback cb) {
    if (!CheckNetworkAndKey("GoogleInterstitial无网络连接，请稍后再试～",
                            WithKey("Interstitial广告位:{0}为空", adkey)))
        return;
    callback = std::move(cb);
    SetAdState(AdState::AdEnter);
    Log::Write("谷歌插屏广告初始化成功:" + adkey);
    interstitial = std::make_unique<sdk::InterstitialAd>(UnitId());
    interstitial->OnAdLoaded.Subscribe(Handler(&GoogleInterstitial::OnLoaded));
    interstitial->OnAdFailedToLoad.Subscribe(Handler(&GoogleInterstitial::OnFailedToLoad));
    interstitial->OnAdOpening.Subscribe(Handler(&GoogleInterstitial::OnOpening));
    interstitial->OnAdClosed.Subscribe(Handler(&GoogleInterstitial::OnClosed));
    interstitial->OnAdLeavingApplication.Subscribe(
        Handler(&GoogleInterstitial::OnLeavingApplication));
    interstitial->OnPaidEvent.Subscribe(Handler(&GoogleInterstitial::OnPaid));
    interstitial->LoadAd(sdk::AdRequest::Builder().Build());
}

void GoogleInterstitial::Hide() {
    if (!interstitial) {
        Log::Write("GoogleInterstitial对象为空！");
        return;
    }
    SetAdState(AdState::AdExit);
    // Checked again because the callback just run may have called back in and emptied the pointer.
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
}

void GoogleInterstitial::OnLoaded() {
    Log::Write("插屏广告加载完成");
    // The ad is shown as soon as it has loaded, without a further call from the requester. After
    // Hide the pointer is empty, and a late notification then shows nothing.
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void GoogleInterstitial::OnFailedToLoad(const std::string& message) {
    Log::Write("插屏广告加载失败" + message);
    isCurrentAdEnd = true;
    SetAdState(AdState::AdDefeated);
}

void GoogleInterstitial::OnOpening() {
    Log::Write("插屏广告铺满全屏");
    SetAdState(AdState::AdPlaying);
}

void GoogleInterstitial::OnClosed() {
    // The end is marked before the callback, as in the banner, so a follow-up request made from it
    // is accepted. Any close counts as AdSucceed; unlike GoogleReward, this kind has no reward to
    // miss.
    isCurrentAdEnd = true;
    SetAdState(AdState::AdSucceed);
    Log::Write("关闭插屏广告");
    interstitial.reset();
}

void GoogleInterstitial::OnLeavingApplication() {
    Log::Write("插页广告播放完成，点击App后");
}

// The value is not used; the event leaves the state and the flag as they are.
void GoogleInterstitial::OnPaid(const sdk::AdValue&) {
    Log::Write("在广告预计可赚钱时调用");
}

// ---- rewarded ----

GoogleReward::GoogleReward(const std::string& key, bool test) {
    SetKey(key, test);
    Init(AdType::Reward);
}

void GoogleReward::Load(AdStateCallback cb) {
    // The missing-key line has no place for the key.
    if (!CheckNetworkAndKey("GoogleReward无网络连接，请稍后再试～",
                            "谷歌不存在位置：｛0｝的激励广告"))
        return;
    Log::Write("谷歌激励广告初始化成功：" + adkey);
    callback = std::move(cb);
    SetAdState(AdState::AdEnter);
    rewardedAd = std::make_unique<sdk::RewardedAd>(UnitId());
    rewardedAd->OnAdLoaded.Subscribe(Handler(&GoogleReward::OnLoaded));
    rewardedAd->OnAdFailedToLoad.Subscribe(Handler(&GoogleReward::OnFailedToLoad));
    rewardedAd->OnAdOpening.Subscribe(Handler(&GoogleReward::OnOpening));
    rewardedAd->OnAdFailedToShow.Subscribe(Handler(&GoogleReward::OnFailedToShow));
    rewardedAd->OnUserEarnedReward.Subscribe(Handler(&GoogleReward::OnEarnedReward));
    rewardedAd->OnAdClosed.Subscribe(Handler(&GoogleReward::OnClosed));
    rewardedAd->LoadAd(sdk::AdRequest::Builder().Build());
}

void GoogleReward::Hide() {
    if (!rewardedAd) {
        Log::Write("GoogleReward对象为空！");
        return;
    }
    SetAdState(AdState::AdExit);
    rewardedAd.reset();
}

void GoogleReward::OnLoaded() {
    // Hide may have released the ad while it was loading, in which case there is nothing to show.
    if (rewardedAd && rewardedAd->IsLoaded()) {
        Log::Write("谷歌激励广告加载成功");
        rewardedAd->Show();
    }
}

void GoogleReward::OnFailedToLoad(const std::string& message) {
    isCurrentAdEnd = false;
    SetAdState(AdState::AdDefeated);
    Log::Write("谷歌激励广告加载失败" + message);
}

void GoogleReward::OnOpening() {
    SetAdState(AdState::AdPlaying);
    Log::Write("谷歌激励广告铺满全屏");
}

void GoogleReward::OnFailedToShow(const std::string& message) {
    Log::Write("谷歌激励广告显示失败" + message);
    // Ends the unit before the callback runs, so that it can request another rewarded ad straight
    // away.
    isCurrentAdEnd = true;
    SetAdState(AdState::AdDefeated);
    rewardedAd.reset();
}

void GoogleReward::OnEarnedReward(const sdk::Reward&) {
    Log::Write("谷歌激励广告观看完毕，可领取奖励");
    // Notes that the reward was earned and reports no state; the requester learns the outcome from
    // OnClosed. This must come before the close, which otherwise counts as unfinished.
    isCurrentAdEnd = true;
}

void GoogleReward::OnClosed() {
    // The flag changes meaning here: up to now it says that the reward was earned, afterwards that
    // the ad has ended. Its old value is therefore saved first. A close after the reward finds
    // true and reports AdSucceed, an early close finds false and reports AdExit, and both leave
    // the flag true before the callback runs.
    const bool complete = isCurrentAdEnd;
    isCurrentAdEnd = true;
    if (complete) {
        Log::Write("显示完成，谷歌激励广告被关闭");
        SetAdState(AdState::AdSucceed);
    } else {
        Log::Write("显示未完成，谷歌激励广告被关闭");
        SetAdState(AdState::AdExit);
    }
    rewardedAd.reset();
}

// ---- rewarded interstitial ----

GoogleRewardedInterstitial::GoogleRewardedInterstitial(const std::string& key, bool test) {
    SetKey(key, test);
    Init(AdType::RewardedInterstitial);
}

void GoogleRewardedInterstitial::Load(AdStateCallback cb) {
    if (!CheckNetworkAndKey("GoogleRewardedInterstitial无网络连接，请稍后再试～",
                            WithKey("RewardedInterstitial广告位:{0}为空", adkey)))
        return;
    Log::Write("谷歌插页激励广告初始化成功：" + adkey);
    callback = std::move(cb);
    // This kind has no ad object to subscribe to yet: the SDK delivers it with the result. If the
    // unit is gone by then, the lock fails and the delivered ad is released along with the
    // lambda's parameter.
    sdk::RewardedInterstitialAd::LoadAd(
        UnitId(), sdk::AdRequest::Builder().Build(),
        [weak = weak_from_this()](std::unique_ptr<sdk::RewardedInterstitialAd> ad,
                                  std::optional<std::string> error) {
            if (const auto self = weak.lock())
                static_cast<GoogleRewardedInterstitial*>(self.get())
                    ->OnLoadCompleted(std::move(ad), std::move(error));
        });
}

void GoogleRewardedInterstitial::Hide() {
    // There is an ad to hide only once OnLoadCompleted has stored one; during the load this logs
    // and returns.
    if (!rewardedInterstitial) {
        Log::Write("RewardedInterstitialAd对象为空！");
        return;
    }
    SetAdState(AdState::AdExit);
    rewardedInterstitial.reset();
}

void GoogleRewardedInterstitial::OnLoadCompleted(std::unique_ptr<sdk::RewardedInterstitialAd> ad,
                                                 std::optional<std::string> error) {
    // A result without an ad is a failure even when it brings no error text; the log line then
    // ends after its prefix.
    if (error || !ad) {
        Log::Write("激励插页广告错误：" + error.value_or(""));
        rewardedInterstitial.reset();
        return;
    }
    Log::Write("激励插页广告事件注册");
    // The unit takes ownership before anything is subscribed or shown, since the handlers release
    // the ad through this member. Show comes last, so that its outcome finds the handlers in
    // place.
    rewardedInterstitial = std::move(ad);
    auto& ri = *rewardedInterstitial;
    ri.OnAdFailedToPresentFullScreenContent.Subscribe(
        Handler(&GoogleRewardedInterstitial::OnFailedToPresent));
    ri.OnAdDidPresentFullScreenContent.Subscribe(Handler(&GoogleRewardedInterstitial::OnPresented));
    ri.OnAdDidDismissFullScreenContent.Subscribe(Handler(&GoogleRewardedInterstitial::OnDismissed));
    ri.OnPaidEvent.Subscribe(Handler(&GoogleRewardedInterstitial::OnPaid));
    ri.Show(Handler(&GoogleRewardedInterstitial::OnReward));
}

void GoogleRewardedInterstitial::OnReward(const sdk::Reward& reward) {
    Log::Write("激励数量：" + engine::DoubleText(reward.amount));
    isCurrentAdEnd = true;
}

void GoogleRewardedInterstitial::OnFailedToPresent(const std::string&) {
    Log::Write("插屏激励广告显示失败");
    isCurrentAdEnd = false;
    SetAdState(AdState::AdDefeated);
    rewardedInterstitial.reset();
}

void GoogleRewardedInterstitial::OnPresented() {
    Log::Write("插屏激励广告显示完成");
    isCurrentAdEnd = true;
}

void GoogleRewardedInterstitial::OnDismissed() {
    if (isCurrentAdEnd) {
        SetAdState(AdState::AdSucceed);
        Log::Write("播放完成,关闭插屏激励广告");
    } else {
        SetAdState(AdState::AdExit);
        Log::Write("播放未完成,关闭插屏激励广告");
    }
    // Released after the requester has heard the outcome; if its callback already hid the ad, the
    // reset has no effect.
    rewardedInterstitial.reset();
}

// Only logs: the value is ignored, and neither the state nor the outcome depends on this event.
void GoogleRewardedInterstitial::OnPaid(const sdk::AdValue&) {
    Log::Write("插屏激励广告，有奖插播广告已收到付费活动");
}

}  // namespace Ad::Google
