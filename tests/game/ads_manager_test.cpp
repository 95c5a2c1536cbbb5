// The ad front: its gates, its switches and their persistence.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "game/ads/ad_data.h"

namespace {

using namespace adstest;
using Ad::Tool::AdIDFileName;
using Ad::Tool::AdType;
using Ad::Tool::PlatformType;

TEST(AdVocabularyTest, MembersPrintTheirNamesAndOthersTheirNumber) {
    using Ad::Tool::ToString;
    // A member prints its bare name without the enum's name in front. Null and Count are members
    // like the others and have names too.
    EXPECT_EQ(ToString(AdType::Null), "Null");
    EXPECT_EQ(ToString(AdType::Reward), "Reward");
    EXPECT_EQ(ToString(AdType::Banner), "Banner");
    EXPECT_EQ(ToString(AdType::Interstitial), "Interstitial");
    EXPECT_EQ(ToString(AdType::RewardedInterstitial), "RewardedInterstitial");
    EXPECT_EQ(ToString(AdType::Count), "Count");
    const std::vector<std::string> states = {"Null",      "NoNetwork",  "AdEnter", "AdSucceed",
                                             "AdPlaying", "AdDefeated", "AdExit",  "Count"};
    // The states run from -1 to 6, so the index is the value plus one: -1 reads states[0], "Null",
    // and 6 reads states[7], "Count".
    for (int32_t v = -1; v <= 6; ++v)
        EXPECT_EQ(ToString(static_cast<AdState>(v)), states[static_cast<size_t>(v + 1)]);
    EXPECT_EQ(ToString(PlatformType::Google), "Google");
    EXPECT_EQ(ToString(PlatformType::TouTiao), "TouTiao");
    EXPECT_EQ(ToString(AdIDFileName::Null), "Null");
    EXPECT_EQ(ToString(AdIDFileName::AndroidAdID), "AndroidAdID");
    EXPECT_EQ(ToString(AdIDFileName::iOSAdID), "iOSAdID");
    // No platform has the value 7, so the decimal digits come back instead of a name.
    EXPECT_EQ(ToString(static_cast<PlatformType>(7)), "7");
    EXPECT_EQ(Ad::Tool::ToInt(AdIDFileName::AndroidAdID), 1);
    EXPECT_EQ(Ad::Tool::ToInt(AdState::AdExit), 5);

    Ad::Data::AdData data;
    // Setter and getter share one name and differ only by the argument, so key("B1") writes and
    // key() reads back.
    data.key("B1");
    data.value("id");
    EXPECT_EQ(data.key() + data.value(), "B1id");
}

TEST(AdToolTest, TheNetworkCountsWhenReachableThroughCarrierOrLocalNetwork) {
    // Drops an instance that an earlier test may have left, before the world of this test exists.
    Ad::Tool::AdTool::DestroyInstance();
    engine::World world;
    const std::vector<std::pair<engine::Reachability, bool>> cases = {
        {engine::Reachability::NotReachable, false},
        {engine::Reachability::ViaCarrierDataNetwork, true},
        {engine::Reachability::ViaLocalAreaNetwork, true}};
    for (const auto& [reach, expected] : cases) {
        // The same tool is asked again after each override, so its answer has to follow the
        // network as it is now. A value remembered from the first case, false, would fail the
        // second.
        world.network().Override(reach);
        EXPECT_EQ(Ad::Tool::AdTool::Instance()->IsNetwork(), expected) << static_cast<int>(reach);
    }
}

// Records what the front forwards, into the same trace as the log.
class RecordingBackend : public Ad::Tool::IAdManager {
  public:
    // Keeps a reference and no copy, so the vector must outlive the back end.
    explicit RecordingBackend(std::vector<std::string>& trace) : trace_(trace) {}
    // Position and callback are dropped. This back end never reports a state, so what it adds to
    // the trace is the forwarded call alone.
    void ShowBanner(const std::string& key, AdPosition, Ad::Tool::AdStateCallback) override {
        trace_.push_back("ShowBanner " + key);
    }
    void HideBanner() override { trace_.push_back("HideBanner"); }
    void ShowReward(const std::string& key, Ad::Tool::AdStateCallback) override {
        trace_.push_back("ShowReward " + key);
    }
    void HideReward() override { trace_.push_back("HideReward"); }
    void ShowInterstitial(const std::string& key, Ad::Tool::AdStateCallback) override {
        trace_.push_back("ShowInterstitial " + key);
    }
    void HideInterstitial() override { trace_.push_back("HideInterstitial"); }
    void ShowRewardedInterstitial(const std::string& key, Ad::Tool::AdStateCallback) override {
        trace_.push_back("ShowRewardedInterstitial " + key);
    }
    void HideRewardedInterstitial() override { trace_.push_back("HideRewardedInterstitial"); }

  private:
    std::vector<std::string>& trace_;
};

// Every gated request, once each.
void RequestEverything() {
    // The order has to match kAllForwarded, because the traces are compared element by element.
    // There is no hide request for the rewarded interstitial here, so seven calls are made.
    AdManager* ads = AdManager::Instance();
    ads->ShowAdBanner("B1", AdPosition::Bottom);
    ads->HideAdBanner();
    ads->ShowAdReward("R1");
    ads->HideAdReward();
    ads->ShowAdInterstitial("I1");
    ads->HideAdInterstitial();
    ads->ShowRewardedInterstitial("Test");
}

// What reaches the back end when no gate stops a request: one entry for each call in
// RequestEverything, in the same order.
const std::vector<std::string> kAllForwarded = {"ShowBanner B1",
                                                "HideBanner",
                                                "ShowReward R1",
                                                "HideReward",
                                                "ShowInterstitial I1",
                                                "HideInterstitial",
                                                "ShowRewardedInterstitial Test"};

// Takes the list by value and trims that copy, so kAllForwarded stays whole for the other cases.
std::vector<std::string> Without(std::vector<std::string> calls,
                                 const std::vector<std::string>& dropped) {
    // Removes the entries equal to one of the dropped strings and keeps the order of the rest.
    // Dropping "ShowBanner B1" and "HideBanner" leaves five of the seven.
    std::erase_if(calls, [&](const std::string& c) {
        return std::find(dropped.begin(), dropped.end(), c) != dropped.end();
    });
    return calls;
}

struct GateCase {
    const char* key;  // stored before the start; nullptr: nothing stored
    int value;
    // The whole trace after RequestEverything, forwarded calls and log lines together.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GateCase. The null check is needed because streaming a null char pointer is undefined.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << (c.key ? c.key : "nothing") << " = " << c.value;
}

// Joins the shared fixture with the parameter, which GetParam hands to the test body.
class AdGateTest : public AdsTest, public ::testing::WithParamInterface<GateCase> {};
// Gives the tests without a parameter a suite name of their own, since one suite cannot mix two
// fixture classes.
class AdFrontTest : public AdsTest {};

TEST_P(AdGateTest, OnlyTheValueOneSuppresses) {
    const GateCase& c = GetParam();
    WriteAdIds(FullAdIds());
    NewWorld();
    // Has to come before StartAds, because the front reads its switches from the store during
    // set-up and not at each request.
    if (c.key) world->prefs().SetInt(c.key, c.value);
    StartAds();
    // Set-up creates a back end of its own, so the recorder can only go in afterwards. The
    // assignment destroys the one that was there.
    AdManager::Instance()->iad = std::make_unique<RecordingBackend>(trace);
    RequestEverything();
    // Comparing the whole trace also catches an extra log line or a call in the wrong order.
    EXPECT_EQ(trace, c.expected);
}

// Logged when isClearAllAd stops a request. It says that ads were removed by a payment and are no
// longer shown.
const char* const kAllCleared = "充值去除广告了，不再显示广告";

// Each switch is tried with 1 and with another value, which tells a test for exactly 1 from a test
// for non-zero. The value -1 does the same for negative numbers. A kind switch stops both show and
// hide without a log line, whereas isClearAllAd turns the seven requests into two lines.
INSTANTIATE_TEST_SUITE_P(
    Switches, AdGateTest,
    ::testing::Values(
        GateCase{nullptr, 0, kAllForwarded},
        GateCase{"isClearAdBanner", 1, Without(kAllForwarded, {"ShowBanner B1", "HideBanner"})},
        GateCase{"isClearAdBanner", 2, kAllForwarded},
        GateCase{"isClearAdReward", 1, Without(kAllForwarded, {"ShowReward R1", "HideReward"})},
        GateCase{"isClearAdReward", 2, kAllForwarded},
        GateCase{"isClearAdInterstitial", 1,
                 Without(kAllForwarded, {"ShowInterstitial I1", "HideInterstitial"})},
        GateCase{"isClearAdInterstitial", 2, kAllForwarded},
        GateCase{"isClearAdRewardedInterstitial", 1,
                 Without(kAllForwarded, {"ShowRewardedInterstitial Test"})},
        GateCase{"isClearAdRewardedInterstitial", 2, kAllForwarded},
        // Only the banner and rewarded-interstitial gates say why.
        GateCase{"isClearAllAd", 1, {kAllCleared, kAllCleared}},
        GateCase{"isClearAllAd", 2, kAllForwarded}, GateCase{"isClearAllAd", -1, kAllForwarded}));

TEST_F(AdFrontTest, WithoutABackEndEveryRequestIsRefused) {
    WriteAdIds(FullAdIds());
    NewWorld();
    bool finished = false;
    // The callback holds a reference to finished, and DataInit returns before the file is read.
    // Until then there is no back end to forward to.
    AdManager::Instance()->DataInit(AdIDFileName::AndroidAdID, 0, false, [&] { finished = true; });
    // While the file is being read.
    RequestEverything();
    // Seven requests leave two lines saying that the platform object is null, so the others are
    // refused silently.
    EXPECT_EQ(trace, (std::vector<std::string>{"平台对象为空", "平台对象为空"}));
    ASSERT_TRUE(loop->RunUntil([&] { return finished; }, 3));

    // A platform other than Google creates no back end.
    NewWorld();
    // The platform is passed as its number, the form in which DataInit takes it too.
    StartAds(false, static_cast<int32_t>(PlatformType::TouTiao));
    RequestEverything();
    // The platform is recorded even though no back end comes of it.
    EXPECT_EQ(AdManager::Instance()->platformType, PlatformType::TouTiao);
    EXPECT_FALSE(AdManager::Instance()->iad);
    EXPECT_EQ(trace, (std::vector<std::string>{"平台对象为空", "平台对象为空"}));
}

TEST_F(AdFrontTest, SetUpLogsThePlatformAndCreatesTheGoogleBackEnd) {
    WriteAdIds(FullAdIds());
    NewWorld();
    bool finished = false;
    AdManager::Instance()->DataInit(AdIDFileName::AndroidAdID, 0, true, [&] {
        // Code in onfinish cannot show an ad yet, because iad is still null at this point.
        finished = true;
        // onfinish comes first: nothing else is set up yet.
        trace.push_back(AdManager::Instance()->iad ? "back end" : "no back end");
    });
    // The flag turns true in the middle of set-up, but the rest of it has run by the time RunUntil
    // returns, so the back end can be checked below.
    ASSERT_TRUE(loop->RunUntil([&] { return finished; }, 3));
    // The order is the rule under test: the file's content is logged, then onfinish runs, then the
    // platform is logged.
    EXPECT_EQ(trace, (std::vector<std::string>{"json内容：" + FullAdIds(), "no back end",
                                               "1类型：Google"}));
    AdManager* ads = AdManager::Instance();
    EXPECT_TRUE(ads->isTest);
    EXPECT_EQ(ads->platformType, PlatformType::Google);
    ASSERT_TRUE(ads->iad);
    // The test flag given to DataInit has to reach the back end as well as the front.
    EXPECT_TRUE(google().isTest);
    EXPECT_TRUE(sdk().IsInitialized());
}

// ---- switches ----

using SwitchOp = void (AdManager::*)(std::function<void()>);

struct SwitchCase {
    const char* name;
    // A pointer to member lets one table drive all ten switch methods through the same steps.
    SwitchOp op;
    int storedBefore;  // the four kind switches hold this at the start
    // Back-end calls expected before onFinish, in this order. Empty when the method hides nothing.
    std::vector<std::string> hides;
    std::map<std::string, int> after;  // the five switches afterwards, field and store alike
};

// Keyed by the store's key names, so that fields and store can be compared with the same expected
// map.
std::map<std::string, int> Fields() {
    const AdManager* a = AdManager::Instance();
    return {{AdManager::ISCLEARADBANNER, a->isClearAdBanner},
            {AdManager::ISCLEARADREWARD, a->isClearAdReward},
            {AdManager::ISCLEARADINTERSTITIAL, a->isClearAdInterstitial},
            {AdManager::ISCLEARADREWARDEDINTERSTITIAL, a->isClearAdRewardedInterstitial},
            {AdManager::ISCLEARALLAD, a->isClearAllAd}};
}

// A key that was never written reads as 0, the same as a switch that is off. Whether a key exists
// at all has to be asked with HasKey.
std::map<std::string, int> Stored(engine::Preferences& prefs) {
    std::map<std::string, int> out;
    for (const char* key :
         {AdManager::ISCLEARADBANNER, AdManager::ISCLEARADREWARD, AdManager::ISCLEARADINTERSTITIAL,
          AdManager::ISCLEARADREWARDEDINTERSTITIAL, AdManager::ISCLEARALLAD})
        out[key] = prefs.GetInt(key, 0);
    return out;
}

// The key names are spelled out instead of taken from AdManager's constants, so changing a
// constant fails the test; switches already stored would no longer be found under a new name.
// isClearAllAd is fixed at 0 because none of the tested methods turns it on.
std::map<std::string, int> Switches(int banner, int reward, int interstitial, int rewarded) {
    return {{"isClearAdBanner", banner},
            {"isClearAdReward", reward},
            {"isClearAdInterstitial", interstitial},
            {"isClearAdRewardedInterstitial", rewarded},
            {"isClearAllAd", 0}};
}

TEST_F(AdFrontTest, SwitchesHideFirstThenSetAndStoreThenFinish) {
    // Clearing starts from switches at 0 and regaining from 1, so each change is visible.
    // ClearAllAd sets the four kind switches and leaves isClearAllAd alone. Neither it nor
    // ClearAdRewardedInterstitial hides a rewarded interstitial, and regaining hides nothing.
    const std::vector<SwitchCase> cases = {
        {"ClearAdBanner", &AdManager::ClearAdBanner, 0, {"HideBanner"}, Switches(1, 0, 0, 0)},
        {"ClearAdReward", &AdManager::ClearAdReward, 0, {"HideReward"}, Switches(0, 1, 0, 0)},
        {"ClearAdInterstitial",
         &AdManager::ClearAdInterstitial,
         0,
         {"HideInterstitial"},
         Switches(0, 0, 1, 0)},
        {"ClearAdRewardedInterstitial",
         &AdManager::ClearAdRewardedInterstitial,
         0,
         {},
         Switches(0, 0, 0, 1)},
        {"ClearAllAd",
         &AdManager::ClearAllAd,
         0,
         {"HideReward", "HideBanner", "HideInterstitial"},
         Switches(1, 1, 1, 1)},
        {"RegainAdBanner", &AdManager::RegainAdBanner, 1, {}, Switches(0, 1, 1, 1)},
        {"RegainAdReward", &AdManager::RegainAdReward, 1, {}, Switches(1, 0, 1, 1)},
        {"RegainAdInterstitial", &AdManager::RegainAdInterstitial, 1, {}, Switches(1, 1, 0, 1)},
        {"RegainAdRewardedInterstitial",
         &AdManager::RegainAdRewardedInterstitial,
         1,
         {},
         Switches(1, 1, 1, 0)},
        {"RegainAllAd", &AdManager::RegainAllAd, 1, {}, Switches(0, 0, 0, 0)},
    };
    WriteAdIds(FullAdIds());
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        // The store outlives a world, so the previous case's switches are still in it and are
        // deleted first. Only the keys of the two maps below are used, not their values.
        engine::Preferences& prefs = world->prefs();
        for (const auto& [key, value] : Switches(0, 0, 0, 0))
            prefs.DeleteKey(key);
        for (const auto& [key, value] : Switches(1, 1, 1, 1))
            if (c.storedBefore && key != AdManager::ISCLEARALLAD) prefs.SetInt(key, 1);
        // Loads the prepared values into the fields, so it must follow the writes above.
        StartAds();
        AdManager::Instance()->iad = std::make_unique<RecordingBackend>(trace);

        // Copies are taken inside the callback, because checks made after the call could not show
        // that fields and store had changed before onFinish ran.
        std::map<std::string, int> fieldsAtFinish, storedAtFinish;
        (AdManager::Instance()->*c.op)([&] {
            trace.push_back("onFinish");
            fieldsAtFinish = Fields();
            storedAtFinish = Stored(prefs);
        });
        std::vector<std::string> expected = c.hides;
        expected.push_back("onFinish");
        EXPECT_EQ(trace, expected);
        EXPECT_EQ(fieldsAtFinish, c.after);
        EXPECT_EQ(storedAtFinish, c.after);
        // The key must stay absent; a stored 0 would pass the map comparison above.
        EXPECT_FALSE(prefs.HasKey(AdManager::ISCLEARALLAD));

        // Without onFinish the same happens.
        trace.clear();
        (AdManager::Instance()->*c.op)({});
        // The call is a repeat too, so applying a switch twice has to give the same result as
        // once.
        EXPECT_EQ(Fields(), c.after);
    }
}

TEST_F(AdFrontTest, SwitchChangesLastIntoTheNextStartAndTheStoreIsReadOnlyThen) {
    WriteAdIds(FullAdIds());
    StartAds();
    AdManager::Instance()->ClearAllAd();

    NewWorld();
    StartAds();
    // The store carried the change over: ClearAllAd ran in the previous world and nothing was
    // written since.
    EXPECT_EQ(Fields(), Switches(1, 1, 1, 1));
    AdManager::Instance()->ShowAdBanner("B1", AdPosition::Bottom, Heard());
    AdManager::Instance()->ShowAdReward("R1", Heard());
    AdManager::Instance()->ShowAdInterstitial("I1", Heard());
    AdManager::Instance()->ShowRewardedInterstitial("Test", Heard());
    // Gives a callback that arrives late the time to show up in the trace.
    Frames(8);
    // The message is evaluated only on failure, when the trace has an element, so front() is valid
    // there.
    EXPECT_TRUE(trace.empty()) << trace.front();
    AdManager::Instance()->RegainAllAd();

    NewWorld();
    StartAds();
    EXPECT_EQ(Fields(), Switches(0, 0, 0, 0));
    // Written behind the front's back after set-up: no effect in this run.
    world->prefs().SetInt(AdManager::ISCLEARADBANNER, 1);
    // The fields still hold 0 from set-up, and the gates read the fields, so the banner request
    // below goes through.
    world->prefs().SetInt(AdManager::ISCLEARALLAD, 1);
    AdManager::Instance()->ShowAdBanner("B1", AdPosition::Bottom, Heard());
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "谷歌Banner广告初始化成功:B1");

    NewWorld();
    StartAds();
    AdManager::Instance()->ShowAdBanner("B1", AdPosition::Bottom, Heard());
    // Both switches are 1 after this start. The line appears although the banner switch alone
    // would refuse silently, so isClearAllAd is checked first.
    EXPECT_EQ(trace, (std::vector<std::string>{kAllCleared}));
}

TEST_F(AdFrontTest, ClearingHidesWhatIsShownBeforeSuppressing) {
    engine::ads::AdSdkSettings s;
    s.viewerClosesAfterFrames = -1;  // full-screen ads stay until closed
    WriteAdIds(FullAdIds());
    StartAds();
    Configure(s);
    AdManager* ads = AdManager::Instance();
    ads->ShowAdBanner("B1", AdPosition::Bottom, Heard("banner"));
    // The banner needs a few frames to appear; without it ClearAdBanner would have nothing to
    // hide.
    Frames(3);
    ASSERT_EQ(sdk().VisibleAds().size(), 1u);
    trace.clear();
    // The ad's own callback hears AdExit first, then the state is logged, and onFinish comes last,
    // all before the call returns.
    ads->ClearAdBanner([&] { trace.push_back("onFinish"); });
    EXPECT_EQ(trace,
              (std::vector<std::string>{"banner AdExit", "广告当前状态:AdExit", "onFinish"}));
    EXPECT_TRUE(sdk().VisibleAds().empty());
    EXPECT_FALSE(google().banner);
    // Without this the banner request below would be suppressed and only two ads would be visible.
    ads->RegainAdBanner();

    ads->ShowAdBanner("B1", AdPosition::Top, Heard("banner"));
    ads->ShowAdInterstitial("I1", Heard("interstitial"));
    ads->ShowAdReward("R1", Heard("reward"));
    Frames(3);
    ASSERT_EQ(sdk().VisibleAds().size(), 3u);
    trace.clear();
    // The ads close in the order reward, banner, interstitial, which is not the order they were
    // shown in. Each gives its callback line and then its log line.
    ads->ClearAllAd([&] { trace.push_back("onFinish"); });
    EXPECT_EQ(trace,
              (std::vector<std::string>{"reward AdExit", "广告当前状态:AdExit", "banner AdExit",
                                        "广告当前状态:AdExit", "interstitial AdExit",
                                        "广告当前状态:AdExit", "onFinish"}));
    EXPECT_TRUE(sdk().VisibleAds().empty());
    trace.clear();
    Frames(8);  // nothing of the hidden ads reports any more
    EXPECT_TRUE(trace.empty()) << trace.front();
}

}  // namespace
