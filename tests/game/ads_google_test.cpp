// The Google ad units behind the front: what each request reports, in which order, and when
// the next request of its kind is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads_fixture.h"

namespace {

using namespace adstest;
using engine::ads::AdSdkSettings;
using engine::ads::VisibleAdKind;
using Strings = std::vector<std::string>;

// Sends ad requests through AdManager, runs the headless loop for a set number of frames and
// compares the trace, where log lines and the states heard by the requester form one sequence.
// AdSdkSettings decide beforehand whether a load is filled, whether the ad can be shown and when
// its viewer closes it. Request() and Slot() turn a Kind into the front's call and the unit
// GoogleManager holds for it; a unit that has not ended keeps its slot and blocks its kind. A
// table follows single requests from start to end, and later tests cover refusals, hiding, nested
// requests and key lookup.
enum class Kind { Banner, Interstitial, Reward, RewardedInterstitial };

// The screens' request of each kind, through the front.
void Request(Kind kind, Ad::Tool::AdStateCallback cb, const std::string& key = "") {
    AdManager* ads = AdManager::Instance();
    // An empty key picks one that FullAdIds() lists for the kind. That file holds just "Test" for
    // rewarded interstitials, hence the different default there.
    switch (kind) {
        case Kind::Banner:
            ads->ShowAdBanner(key.empty() ? "B1" : key, AdPosition::Bottom, std::move(cb));
            break;
        case Kind::Interstitial:
            ads->ShowAdInterstitial(key.empty() ? "I1" : key, std::move(cb));
            break;
        case Kind::Reward:
            ads->ShowAdReward(key.empty() ? "R1" : key, std::move(cb));
            break;
        case Kind::RewardedInterstitial:
            ads->ShowRewardedInterstitial(key.empty() ? "Test" : key, std::move(cb));
            break;
    }
}

// Returns the manager's own slot by reference, so the caller sees it emptied or refilled later.
// The last kind leaves the switch to reach the return below it, which gives the function a value
// on the path after the switch too.
std::shared_ptr<Ad::Google::IGoogleAd>& Slot(Ad::Google::GoogleManager& g, Kind kind) {
    switch (kind) {
        case Kind::Banner:
            return g.banner;
        case Kind::Interstitial:
            return g.interstitial;
        case Kind::Reward:
            return g.reward;
        case Kind::RewardedInterstitial:
            break;
    }
    return g.rewardedInterstitial;
}

class GoogleUnitTest : public AdsTest {
  protected:
    // The base resets the singletons first. The file is then on disk before a test calls
    // StartAds(); a test that needs other ids overwrites it before that call.
    void SetUp() override {
        AdsTest::SetUp();
        WriteAdIds(FullAdIds());
    }
};

// ---- one request from start to end ----

enum class Then { Nothing, HideAfterLoad, TapBanner, PressClose, TapFullScreen };
// Ended means IsSuccessPlay() is true, which is also the case after some failures and early
// closes: it says that the next request may replace the unit, not that the ad was watched.
// SlotEmptied means the manager no longer holds a unit.
enum class Ends { Ended, NotEnded, SlotEmptied };

// One request under the given settings, at most one action three frames later, and the whole trace
// the two must leave.
struct UnitCase {
    const char* name;
    Kind kind;
    std::function<void(AdSdkSettings&)> settings;
    Then then;
    Strings expected;
    Ends ends;
};

void Defaults(AdSdkSettings&) {}
void NoFill(AdSdkSettings& s) {
    s.fill = false;
    s.loadError = "no fill";
}
void CannotShow(AdSdkSettings& s) {
    s.failToShow = true;
    s.showError = "cannot show";
}
// The viewer leaves after 1 frame of a 3-frame countdown, so the reward is not earned.
void ClosesEarly(AdSdkSettings& s) {
    s.rewardCountdownFrames = 3;
    s.viewerClosesAfterFrames = 1;
}
// With -1 the viewer does not close the ad, which stays up until a test closes or hides it.
void StaysOpen(AdSdkSettings& s) {
    s.viewerClosesAfterFrames = -1;
}
// A fraction shows that the amount is logged as 2.5 and not cut to a whole number.
void HalfReward(AdSdkSettings& s) {
    s.reward.amount = 2.5;
}

// These texts are compared byte for byte, including the colon, which is ASCII in some lines and
// full-width in others. The callback hears a state before the matching state line is logged.
const Strings kBannerStart = {"谷歌Banner广告初始化成功:B1", "heard AdEnter",
                              "广告当前状态:AdEnter"};
const Strings kBannerLoaded = {"Banner加载完成", "heard AdPlaying", "广告当前状态:AdPlaying",
                               "heard AdSucceed", "广告当前状态:AdSucceed"};
// AdEnter comes before the line that names the key here; for banners and rewarded ads it comes
// after.
const Strings kInterStart = {"heard AdEnter", "广告当前状态:AdEnter", "谷歌插屏广告初始化成功:I1"};
const Strings kInterOpened = {"插屏广告加载完成", "插屏广告铺满全屏", "heard AdPlaying",
                              "广告当前状态:AdPlaying", "在广告预计可赚钱时调用"};
const Strings kInterClosed = {"heard AdSucceed", "广告当前状态:AdSucceed", "关闭插屏广告"};
const Strings kRewardStart = {"谷歌激励广告初始化成功：R1", "heard AdEnter",
                              "广告当前状态:AdEnter"};
// AdPlaying is reported before the full-screen line here, while an interstitial logs that line
// first.
const Strings kRewardOpened = {"谷歌激励广告加载成功", "heard AdPlaying", "广告当前状态:AdPlaying",
                               "谷歌激励广告铺满全屏"};
// The requester of this kind hears neither AdEnter nor AdPlaying; the first state to reach it is
// the outcome.
const Strings kRiStart = {"谷歌插页激励广告初始化成功：Test"};
const Strings kRiShown = {"激励插页广告事件注册", "插屏激励广告显示完成",
                          "插屏激励广告，有奖插播广告已收到付费活动"};
const Strings kRiSucceeded = {"heard AdSucceed", "广告当前状态:AdSucceed",
                              "播放完成,关闭插屏激励广告"};

Strings Cat(std::initializer_list<Strings> parts) {
    Strings out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// gtest finds this overload by the argument's namespace and prints the case name in failures.
// Without it the struct would be dumped as raw bytes.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one from AdsTest.
class UnitSequenceTest : public GoogleUnitTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitSequenceTest, ReportsItsStatesAndLinesInOrder) {
    const UnitCase& c = GetParam();
    StartAds();
    // The settings go in before the request, so the load already runs under them.
    AdSdkSettings s;
    c.settings(s);
    Configure(s);
    Request(c.kind, Heard());
    Frames(3);  // loaded and, for full-screen ads, opened
    AdManager* ads = AdManager::Instance();
    // The SDK calls are asserted: if there is no ad to act on, the test stops here instead of
    // comparing a trace in which the action never happened.
    switch (c.then) {
        case Then::Nothing:
            break;
        case Then::HideAfterLoad:
            ads->HideAdBanner();
            break;
        case Then::TapBanner:
            ASSERT_TRUE(sdk().UserClicksBanner());
            break;
        case Then::PressClose:
            ASSERT_TRUE(sdk().UserClosesFullScreenAd());
            break;
        case Then::TapFullScreen:
            ASSERT_TRUE(sdk().UserClicksFullScreenAd());
            break;
    }
    // Gives the viewer time to close the ad by itself, and lets a late or repeated report show up
    // as an extra line in the trace.
    Frames(10);
    EXPECT_EQ(trace, c.expected);
    // Read after the last frame, when a hide or close has had its effect on the slot.
    const auto& slot = Slot(google(), c.kind);
    switch (c.ends) {
        case Ends::Ended:
            ASSERT_TRUE(slot);
            EXPECT_TRUE(slot->IsSuccessPlay());
            break;
        case Ends::NotEnded:
            ASSERT_TRUE(slot);
            EXPECT_FALSE(slot->IsSuccessPlay());
            break;
        case Ends::SlotEmptied:
            EXPECT_FALSE(slot);
            break;
    }
    // Only a loaded banner that nobody closed is still on screen.
    const bool bannerStays = c.kind == Kind::Banner && c.ends == Ends::NotEnded;
    // This expects 1 for banner_loads alone. An interstitial that failed to show has not ended
    // either, yet nothing of it is on screen.
    EXPECT_EQ(sdk().VisibleAds().size(), bannerStays ? 1u : 0u);
}

// Failures differ by kind. A failed load ends a banner or an interstitial but not the two rewarded
// kinds; a failed show ends a rewarded ad but neither kind of interstitial. An expected trace is
// the sum of its stages: banner_tapped_and_closed is 3 start lines, 5 load lines and 5 for the tap
// and close, 13 in all.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitSequenceTest,
    ::testing::Values(
        UnitCase{"banner_loads", Kind::Banner, Defaults, Then::Nothing,
                 Cat({kBannerStart, kBannerLoaded}), Ends::NotEnded},
        UnitCase{"banner_hidden", Kind::Banner, Defaults, Then::HideAfterLoad,
                 Cat({kBannerStart, kBannerLoaded, {"heard AdExit", "广告当前状态:AdExit"}}),
                 Ends::SlotEmptied},
        UnitCase{"banner_fails_to_load", Kind::Banner, NoFill, Then::Nothing,
                 Cat({kBannerStart,
                      {"Banner加载失败no fill", "heard AdDefeated", "广告当前状态:AdDefeated"}}),
                 Ends::Ended},
        UnitCase{"banner_tapped_and_closed", Kind::Banner, Defaults, Then::TapBanner,
                 Cat({kBannerStart,
                      kBannerLoaded,
                      {"Banner广告被点击打开", "Banner被点击，打开商城", "heard AdExit",
                       "广告当前状态:AdExit", "Banner被关闭"}}),
                 Ends::Ended},
        UnitCase{"interstitial_watched", Kind::Interstitial, Defaults, Then::Nothing,
                 Cat({kInterStart, kInterOpened, kInterClosed}), Ends::Ended},
        UnitCase{"interstitial_closed_early", Kind::Interstitial, StaysOpen, Then::PressClose,
                 Cat({kInterStart, kInterOpened, kInterClosed}), Ends::Ended},
        UnitCase{"interstitial_tapped", Kind::Interstitial, Defaults, Then::TapFullScreen,
                 Cat({kInterStart, kInterOpened, {"插页广告播放完成，点击App后"}, kInterClosed}),
                 Ends::Ended},
        UnitCase{"interstitial_fails_to_load", Kind::Interstitial, NoFill, Then::Nothing,
                 Cat({kInterStart,
                      {"插屏广告加载失败no fill", "heard AdDefeated", "广告当前状态:AdDefeated"}}),
                 Ends::Ended},
        // The SDK has no notification for it: the unit waits and blocks its kind.
        UnitCase{"interstitial_fails_to_show", Kind::Interstitial, CannotShow, Then::Nothing,
                 Cat({kInterStart, {"插屏广告加载完成"}}), Ends::NotEnded},
        UnitCase{"reward_watched", Kind::Reward, Defaults, Then::Nothing,
                 Cat({kRewardStart,
                      kRewardOpened,
                      {"谷歌激励广告观看完毕，可领取奖励", "显示完成，谷歌激励广告被关闭",
                       "heard AdSucceed", "广告当前状态:AdSucceed"}}),
                 Ends::Ended},
        UnitCase{"reward_closed_early", Kind::Reward, ClosesEarly, Then::Nothing,
                 Cat({kRewardStart,
                      kRewardOpened,
                      {"显示未完成，谷歌激励广告被关闭", "heard AdExit", "广告当前状态:AdExit"}}),
                 Ends::Ended},
        UnitCase{"reward_close_pressed_early", Kind::Reward, StaysOpen, Then::PressClose,
                 Cat({kRewardStart,
                      kRewardOpened,
                      {"显示未完成，谷歌激励广告被关闭", "heard AdExit", "广告当前状态:AdExit"}}),
                 Ends::Ended},
        UnitCase{
            "reward_fails_to_load", Kind::Reward, NoFill, Then::Nothing,
            Cat({kRewardStart,
                 {"heard AdDefeated", "广告当前状态:AdDefeated", "谷歌激励广告加载失败no fill"}}),
            Ends::NotEnded},
        UnitCase{"reward_fails_to_show", Kind::Reward, CannotShow, Then::Nothing,
                 Cat({kRewardStart,
                      {"谷歌激励广告加载成功", "谷歌激励广告显示失败cannot show",
                       "heard AdDefeated", "广告当前状态:AdDefeated"}}),
                 Ends::Ended},
        UnitCase{"rewarded_interstitial_watched", Kind::RewardedInterstitial, HalfReward,
                 Then::Nothing, Cat({kRiStart, kRiShown, {"激励数量：2.5"}, kRiSucceeded}),
                 Ends::Ended},
        // Being presented already counts as complete for this kind.
        UnitCase{"rewarded_interstitial_closed_early", Kind::RewardedInterstitial, ClosesEarly,
                 Then::Nothing, Cat({kRiStart, kRiShown, kRiSucceeded}), Ends::Ended},
        UnitCase{"rewarded_interstitial_fails_to_load", Kind::RewardedInterstitial, NoFill,
                 Then::Nothing, Cat({kRiStart, {"激励插页广告错误：no fill"}}), Ends::NotEnded},
        UnitCase{"rewarded_interstitial_fails_to_show", Kind::RewardedInterstitial, CannotShow,
                 Then::Nothing,
                 Cat({kRiStart,
                      {"激励插页广告事件注册", "插屏激励广告显示失败", "heard AdDefeated",
                       "广告当前状态:AdDefeated"}}),
                 Ends::NotEnded}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the front directly, because Request() asks for the bottom edge and this test needs the top
// one.
TEST_F(GoogleUnitTest, ABannerShowsItselfAtItsEdgeWithTheUnitIdOfItsKey) {
    StartAds();
    AdManager::Instance()->ShowAdBanner("B1", AdPosition::Top, Heard());
    EXPECT_TRUE(sdk().VisibleAds().empty());  // nothing before its load completes
    Frames(2);
    const auto visible = sdk().VisibleAds();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].kind, VisibleAdKind::BannerStrip);
    EXPECT_EQ(visible[0].position, AdPosition::Top);
    EXPECT_EQ(visible[0].adUnitId, kBannerB1);
}

// ---- refusals ----

TEST_F(GoogleUnitTest, ABannerRequestWhileOneIsOpenChangesNothingUntilItIsHidden) {
    // The tag "second" must not appear in the trace: a refused requester hears nothing, whether
    // the open banner is still loading or already shown. The refusal is just a log line, so it
    // stands twice in the expected trace.
    StartAds();
    AdManager* ads = AdManager::Instance();
    ads->ShowAdBanner("B1", AdPosition::Bottom, Heard("first"));
    ads->ShowAdBanner("B1", AdPosition::Top, Heard("second"));  // still loading
    Frames(3);
    ads->ShowAdBanner("B1", AdPosition::Top, Heard("second"));  // shown
    ASSERT_EQ(sdk().VisibleAds().size(), 1u);
    // The refused requests asked for Top; the banner must not have moved.
    EXPECT_EQ(sdk().VisibleAds()[0].position, AdPosition::Bottom);
    ads->HideAdBanner();
    // No frame runs after the hide, so the slot has to be free as soon as HideAdBanner() returns.
    ads->ShowAdBanner("B1", AdPosition::Top, Heard("third"));
    EXPECT_EQ(trace,
              (Strings{"谷歌Banner广告初始化成功:B1", "first AdEnter", "广告当前状态:AdEnter",
                       "谷歌Banner已经打开", "Banner加载完成", "first AdPlaying",
                       "广告当前状态:AdPlaying", "first AdSucceed", "广告当前状态:AdSucceed",
                       "谷歌Banner已经打开", "first AdExit", "广告当前状态:AdExit",
                       "谷歌Banner广告初始化成功:B1", "third AdEnter", "广告当前状态:AdEnter"}));
}

// The refusal line is the one logged when an ad is open; a unit stuck without network gets no text
// of its own.
struct NoNetworkCase {
    Kind kind;
    const char* noNetworkLine;
    const char* refusedLine;
};

// The unit takes its slot before it gives up for lack of network, and its state turns to
// NoNetwork. That state is logged but not passed to the callback, so no "heard" line is expected.
TEST_F(GoogleUnitTest, WithoutNetworkTheRequesterHearsNothingAndTheKindStaysBlocked) {
    const std::vector<NoNetworkCase> cases = {
        {Kind::Banner, "GoogleBanner无网络连接，请稍后再试～", "谷歌Banner已经打开"},
        {Kind::Interstitial, "GoogleInterstitial无网络连接，请稍后再试～",
         "谷歌Interstitial广告已经打开"},
        {Kind::Reward, "GoogleReward无网络连接，请稍后再试～", "谷歌Reward已经打开"},
        {Kind::RewardedInterstitial, "GoogleRewardedInterstitial无网络连接，请稍后再试～",
         "谷歌RewardedInterstitial已经打开"}};
    StartAds();
    for (const NoNetworkCase& c : cases) {
        SCOPED_TRACE(c.noNetworkLine);
        trace.clear();
        world->network().Override(engine::Reachability::NotReachable);
        Request(c.kind, Heard());
        Frames(3);
        EXPECT_EQ(trace, (Strings{"广告当前状态:NoNetwork", c.noNetworkLine}));
        EXPECT_EQ(Slot(google(), c.kind)->GetAdState(), AdState::NoNetwork);

        trace.clear();
        // The network is back, so a refusal now can come only from the unit left in the slot.
        world->network().Override(engine::Reachability::ViaCarrierDataNetwork);
        Request(c.kind, Heard());
        EXPECT_EQ(trace, (Strings{c.refusedLine}));
    }
    // The banner slot is emptied by its hide; the unit there has no view.
    trace.clear();
    AdManager::Instance()->HideAdBanner();
    Request(Kind::Banner, Heard());
    // The hide logs that the unit has no view, yet frees the slot, and the request after it starts
    // normally.
    EXPECT_EQ(trace, (Strings{"GoogleBanner对象为空！", "谷歌Banner广告初始化成功:B1",
                              "heard AdEnter", "广告当前状态:AdEnter"}));
}

// The block belongs to the kind and not to the key: R1 fails, and R2, R3 and R1 itself are then
// refused. Hiding does not lift it, because a rewarded unit stays in its slot.
TEST_F(GoogleUnitTest, ARewardedAdThatFailedToLoadBlocksEveryLaterRewardedRequest) {
    StartAds();
    AdSdkSettings s;
    NoFill(s);
    Configure(s);
    AdManager* ads = AdManager::Instance();
    ads->ShowAdReward("R1", Heard());
    Frames(3);
    // Loads would be filled again from here, so the refusals below do not come from the SDK.
    Configure(AdSdkSettings{});
    trace.clear();
    ads->ShowAdReward("R2", Heard());
    ads->HideAdReward();
    ads->ShowAdReward("R3", Heard());
    Frames(5);
    ads->ShowAdReward("R1", Heard());
    // The hide reaches the failed unit, which still holds its ad: the first requester hears
    // it; the unit has not ended all the same.
    EXPECT_EQ(trace, (Strings{"谷歌Reward已经打开", "heard AdExit", "广告当前状态:AdExit",
                              "谷歌Reward已经打开", "谷歌Reward已经打开"}));
    trace.clear();
    ads->HideAdReward();
    ads->ShowAdReward("R1", Heard());
    // The first hide let go of the ad, so the second finds none and the requester hears nothing
    // more. The unit is still in the slot and still blocks.
    EXPECT_EQ(trace, (Strings{"GoogleReward对象为空！", "谷歌Reward已经打开"}));
}

// Contrasts a failure that ends its unit, an interstitial's load, with one that does not, the
// showing of a rewarded interstitial.
TEST_F(GoogleUnitTest, AnEndedUnitIsReplacedByTheNextRequest) {
    StartAds();
    AdSdkSettings s;
    NoFill(s);
    Configure(s);
    AdManager* ads = AdManager::Instance();
    ads->ShowAdInterstitial("I1", Heard("first"));
    Frames(3);
    // Holding a copy keeps the first unit alive, so the new one cannot be given the same address
    // and the comparison below means something.
    const auto first = google().interstitial;
    ASSERT_TRUE(first->IsSuccessPlay());
    Configure(AdSdkSettings{});
    trace.clear();
    ads->ShowAdInterstitial("I1", Heard("second"));
    Frames(8);
    EXPECT_NE(google().interstitial, first);
    EXPECT_EQ(trace, (Strings{"second AdEnter", "广告当前状态:AdEnter", "谷歌插屏广告初始化成功:I1",
                              "插屏广告加载完成", "插屏广告铺满全屏", "second AdPlaying",
                              "广告当前状态:AdPlaying", "在广告预计可赚钱时调用",
                              "second AdSucceed", "广告当前状态:AdSucceed", "关闭插屏广告"}));

    // A rewarded interstitial that could not be presented has not ended.
    CannotShow(s);
    // NoFill() left fill at false in s. Without this line the ad would fail to load and never get
    // as far as failing to show.
    s.fill = true;
    Configure(s);
    ads->ShowRewardedInterstitial("Test", Heard());
    Frames(3);
    trace.clear();
    ads->ShowRewardedInterstitial("Test", Heard());
    EXPECT_EQ(trace, (Strings{"谷歌RewardedInterstitial已经打开"}));
}

// Two messages must be told apart: 谷歌Reward对象为空 is logged for an empty slot, while
// GoogleReward对象为空！ comes from a unit that is in its slot but has no ad left.
TEST_F(GoogleUnitTest, HidingAnEmptySlotSaysSo) {
    StartAds();
    AdManager* ads = AdManager::Instance();
    ads->HideAdBanner();
    ads->HideAdInterstitial();
    ads->HideAdReward();
    EXPECT_EQ(trace,
              (Strings{"谷歌Banner对象为空", "谷歌Interstitial对象为空", "谷歌Reward对象为空"}));
    // The rewarded ad stays in its slot after its hide; the others leave.
    AdSdkSettings s;
    // Keeps both full-screen ads up, so it is the hides that take them off the screen and not the
    // viewer.
    StaysOpen(s);
    Configure(s);
    ads->ShowAdReward("R1", Heard());
    ads->ShowAdInterstitial("I1", Heard());
    Frames(3);
    ads->HideAdReward();
    ads->HideAdInterstitial();
    EXPECT_TRUE(google().reward);
    EXPECT_FALSE(google().interstitial);
    EXPECT_TRUE(sdk().VisibleAds().empty());
    trace.clear();
    // The unit is still there without its ad, hence the unit's message and not the one for an
    // empty slot.
    ads->HideAdReward();
    EXPECT_EQ(trace, (Strings{"GoogleReward对象为空！"}));
}

TEST_F(GoogleUnitTest, RequestsMadeFromInsideACallbackAreSafe) {
    StartAds();
    AdManager* ads = AdManager::Instance();
    // Hidden from inside its own first state: the slot empties while the unit still loads.
    ads->ShowAdBanner("B1", AdPosition::Bottom, [&](AdState st) {
        trace.push_back("banner " + ToString(st));
        // AdEnter is heard during the ShowAdBanner() call itself, so this hide runs before that
        // call returns.
        if (st == AdState::AdEnter) ads->HideAdBanner();
    });
    // Each finished interstitial asks for the next one, twice, from inside its close.
    int requests = 1;
    // The function captures itself by reference so that it can pass itself on. The count goes from
    // 1 to 2 and 3 on the first two successes; the third finds requests < 3 false, which ends the
    // chain.
    std::function<void(AdState)> again = [&](AdState st) {
        if (st == AdState::AdSucceed && requests < 3) {
            ++requests;
            ads->ShowAdInterstitial("I1", again);
        }
    };
    ads->ShowAdInterstitial("I1", again);
    Frames(30);
    EXPECT_EQ(requests, 3);
    EXPECT_FALSE(google().banner);
    EXPECT_TRUE(google().interstitial->IsSuccessPlay());
    EXPECT_TRUE(sdk().VisibleAds().empty());
    // AdSucceed is heard before the closing line is logged, so the next request arrives in the
    // middle of the old unit's close. That unit must already count as ended: otherwise the request
    // would be refused and the chain would stop at one close.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "关闭插屏广告"), 3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "banner AdEnter"), 1);
    // The load was under way when the slot emptied, and it must not report completion afterwards.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Banner加载完成"), 0);
}

// ---- keys ----

TEST_F(GoogleUnitTest, InTestModeEveryKindLooksUpTest) {
    // The key passed in is replaced by "Test" for the four kinds. RI9 is not in the file at all,
    // so its request can succeed only through that replacement.
    StartAds(/*isTest=*/true);
    AdSdkSettings s;
    // The full-screen ads must still be up when the visible ads are listed below.
    StaysOpen(s);
    Configure(s);
    AdManager* ads = AdManager::Instance();
    ads->ShowAdBanner("B1", AdPosition::Bottom, Heard());
    ads->ShowAdInterstitial("I1", Heard());
    ads->ShowAdReward("R2", Heard());
    ads->ShowRewardedInterstitial("RI9", Heard());
    EXPECT_EQ(trace,
              (Strings{"谷歌Banner广告初始化成功:Test", "heard AdEnter", "广告当前状态:AdEnter",
                       "heard AdEnter", "广告当前状态:AdEnter", "谷歌插屏广告初始化成功:Test",
                       "谷歌激励广告初始化成功：Test", "heard AdEnter", "广告当前状态:AdEnter",
                       "谷歌插页激励广告初始化成功：Test"}));
    Frames(3);
    std::vector<std::string> ids;
    for (const auto& v : sdk().VisibleAds())
        ids.push_back(v.adUnitId);
    // The comparison depends on order: the ids are expected in the order of the requests.
    EXPECT_EQ(ids, (Strings{kBannerTest, kInterstitialTest, kRewardTest,
                            "ca-app-pub-0000000000000000/1000000094"}));
}

// One ad-id file and one requested banner key, with the unit id that must come out of the lookup.
struct KeyCase {
    const char* name;
    std::string file;
    std::string key;
    std::string unitId;  // empty: the key is missing
    Strings lines;       // logged before the unit's own lines
};

TEST_F(GoogleUnitTest, KeysAndEntriesAreReadAsWrittenWithTheFirstOfAKeyCounting) {
    // Entries are counted from 1, so this names the first one in the list.
    const std::string entry1 =
        R"(ad-id file: entry 1 of member "Banner" is not two strings; skipped)";
    // Spaces are trimmed from the requested key and from the unit id but not from keys in the
    // file: an entry written " B1" is not found by asking for B1. A bad entry is skipped and the
    // search goes on, so a good B1 after it still counts.
    const std::vector<KeyCase> cases = {
        {"first of two", R"({"Banner":[["B1","first"],["B1","second"]]})", "B1", "first", {}},
        {"unit id trimmed", "{\"Banner\":[[\"B1\",\" padded-id \\t\"]]}", "B1", "padded-id", {}},
        {"requested key trimmed", R"({"Banner":[["B1","id"]]})", "  B1\t", "id", {}},
        {"ideographic space trimmed", R"({"Banner":[["B1","id"]]})", "\u3000B1", "id", {}},
        {"file keys taken as written", R"({"Banner":[[" B1","id"]]})", "B1", "", {}},
        {"extra elements ignored", R"({"Banner":[["B1","id","extra"]]})", "B1", "id", {}},
        {"short entry skipped", R"({"Banner":[["B1"],["B1","id"]]})", "B1", "id", {entry1}},
        {"only a short entry", R"({"Banner":[["B1"]]})", "B1", "", {entry1}},
        {"entry of other types skipped",
         R"({"Banner":[["B1",5],["B1","id"]]})",
         "B1",
         "id",
         {entry1}},
        {"member not a list",
         R"({"Banner":{"B1":"id"}})",
         "B1",
         "",
         {R"(ad-id file: member "Banner" is not a list of entries)"}},
        {"member missing",
         R"({"Reward":[["B1","id"]]})",
         "B1",
         "",
         {R"(ad-id file: member "Banner" is missing)"}},
        {"document not an object",
         R"([["B1","id"]])",
         "B1",
         "",
         {R"(ad-id file: member "Banner" is missing)"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAdIds(c.file);
        // StartAds() reuses a world that exists. A new one is made here because that also drops
        // the AdManager of the previous case, and with it the ids of the previous file.
        NewWorld();
        StartAds();
        // StartAds() empties the trace after its set-up, so the complaints about the file that are
        // expected below are logged during this request.
        AdManager::Instance()->ShowAdBanner(c.key, AdPosition::Bottom, Heard());
        Frames(2);
        Strings expected = c.lines;
        if (c.unitId.empty()) {
            // The line names the trimmed key, and nothing follows it: a requester whose key is
            // missing hears no state.
            expected.push_back("GoogleBanner广告位:B1为空");
            EXPECT_EQ(trace, expected);
            EXPECT_TRUE(sdk().VisibleAds().empty());
        } else {
            expected.push_back("谷歌Banner广告初始化成功:B1");
            // Guards the range built on the next line, which would run past the end of a shorter
            // trace.
            ASSERT_GE(trace.size(), expected.size());
            // Just the start of the trace is compared; the lines after it belong to the banner's
            // normal course, which the table of units covers.
            EXPECT_EQ(Strings(trace.begin(), trace.begin() + long(expected.size())), expected);
            // NewWorld() does not reset the SDK, so a count of one also shows that the previous
            // case's banner went away with its manager or world.
            ASSERT_EQ(sdk().VisibleAds().size(), 1u);
            EXPECT_EQ(sdk().VisibleAds()[0].adUnitId, c.unitId);
        }
    }
}

// The requester hears nothing for a missing member, whichever the kind: the trace holds the
// complaint about the file and the missing-key line.
TEST_F(GoogleUnitTest, AMissingMemberEndsEachKindsRequestAtItsMissingKeyLine) {
    const std::vector<std::pair<Kind, Strings>> cases = {
        {Kind::Banner, {R"(ad-id file: member "Banner" is missing)", "GoogleBanner广告位:B1为空"}},
        {Kind::Interstitial,
         {R"(ad-id file: member "Interstitial" is missing)", "Interstitial广告位:I1为空"}},
        {Kind::Reward,
         {R"(ad-id file: member "Reward" is missing)", "谷歌不存在位置：｛0｝的激励广告"}},
        {Kind::RewardedInterstitial,
         {R"(ad-id file: member "RewardedInterstitial" is missing)",
          "RewardedInterstitial广告位:Test为空"}},
    };
    // Replaces the full file from SetUp() before the set-up runs; an empty object lacks all four
    // members.
    WriteAdIds("{}");
    StartAds();
    for (const auto& [kind, expected] : cases) {
        trace.clear();
        Request(kind, Heard());
        Frames(3);
        // Compared after three frames, so a load started in spite of the missing key would show up
        // as further lines.
        EXPECT_EQ(trace, expected);
    }
}

}  // namespace
