#include "engine/ads/ad_sdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "engine/world.h"

namespace {

using namespace engine::ads;

// Each test starts from a forgotten SDK and steps it by hand.
class AdSdkTest : public ::testing::Test {
  protected:
    void SetUp() override { sdk().Reset(); }
    void TearDown() override { sdk().Reset(); }
    static AdSdk& sdk() { return AdSdk::Shared(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            sdk().Step();
    }
    // One line per notification, with the step it came in.
    void Note(const std::string& what) {
        trace.push_back(std::to_string(sdk().Frame()) + " " + what);
    }
    std::vector<std::string> trace;
};

TEST_F(AdSdkTest, NothingArrivesInsideACallAndLoadsTakeTheirDelay) {
    AdSdkSettings s;
    s.loadDelayFrames = 3;
    sdk().Configure(s);
    bool initialised = false;
    sdk().Initialize([&](const InitializationStatus& st) { initialised = st.ready; });
    BannerView view("banner-id", AdSize::Banner(), AdPosition::Top);
    view.OnAdLoaded.Subscribe([&] { Note("loaded"); });
    view.LoadAd(AdRequest::Builder().Build());
    EXPECT_FALSE(initialised);
    EXPECT_TRUE(sdk().VisibleAds().empty());

    Steps(1);
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(trace.empty());
    Steps(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"3 loaded"}));
    // It showed itself at its edge.
    const auto visible = sdk().VisibleAds();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].kind, VisibleAdKind::BannerStrip);
    EXPECT_EQ(visible[0].position, AdPosition::Top);
    EXPECT_EQ(visible[0].adUnitId, "banner-id");
    EXPECT_EQ(visible[0].size.height, 50);
    EXPECT_FALSE(sdk().HasPendingWork());

    view.Hide();
    EXPECT_TRUE(sdk().VisibleAds().empty());
    view.Show();
    EXPECT_EQ(sdk().VisibleAds().size(), 1u);
    view.Destroy();
    EXPECT_TRUE(sdk().VisibleAds().empty());
}

TEST_F(AdSdkTest, FailedLoadsCarryTheMessageAndShowNothing) {
    AdSdkSettings s;
    s.fill = false;
    s.loadError = "no fill here";
    sdk().Configure(s);
    BannerView view("b", AdSize::Banner(), AdPosition::Bottom);
    InterstitialAd inter("i");
    view.OnAdFailedToLoad.Subscribe([&](const std::string& m) { Note("banner " + m); });
    inter.OnAdFailedToLoad.Subscribe([&](const std::string& m) { Note("inter " + m); });
    view.LoadAd(AdRequest::Builder().Build());
    inter.LoadAd(AdRequest::Builder().Build());
    Steps(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"1 banner no fill here", "1 inter no fill here"}));
    EXPECT_FALSE(inter.IsLoaded());
    EXPECT_TRUE(sdk().VisibleAds().empty());
}

// How a rewarded ad ends, by when the viewer presses close against the countdown of 3.
struct ViewerCase {
    const char* name;
    int closesAfter;  // negative: the test presses close itself after `manualCloseAfter` steps
    int manualCloseAfter;
    std::vector<std::string> expected;
};

class RewardedViewerTest : public AdSdkTest, public ::testing::WithParamInterface<ViewerCase> {};

TEST_P(RewardedViewerTest, TheCountdownGrantsOnlyWhenItEndsBeforeTheClose) {
    const ViewerCase& c = GetParam();
    AdSdkSettings s;
    s.rewardCountdownFrames = 3;
    s.viewerClosesAfterFrames = c.closesAfter;
    sdk().Configure(s);
    RewardedAd ad("r");
    ad.OnAdLoaded.Subscribe([&] {
        Note("loaded");
        ad.Show();
    });
    ad.OnAdOpening.Subscribe([&] { Note("opening"); });
    ad.OnUserEarnedReward.Subscribe(
        [&](const Reward& r) { Note("reward " + r.type + " " + std::to_string(int(r.amount))); });
    ad.OnAdClosed.Subscribe([&] { Note("closed"); });
    ad.LoadAd(AdRequest::Builder().Build());

    Steps(2);  // loaded in 1, opened in 2
    auto visible = sdk().VisibleAds();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].kind, VisibleAdKind::Rewarded);
    EXPECT_EQ(visible[0].countdownFrames, 3);
    if (c.closesAfter < 0) {
        Steps(c.manualCloseAfter);
        EXPECT_TRUE(sdk().UserClosesFullScreenAd());
        EXPECT_TRUE(sdk().VisibleAds().empty());  // gone at once, reported next step
    }
    Steps(8);
    EXPECT_EQ(trace, c.expected) << c.name;
    EXPECT_TRUE(sdk().VisibleAds().empty());
    EXPECT_FALSE(sdk().UserClosesFullScreenAd());
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, RewardedViewerTest,
    ::testing::Values(
        ViewerCase{
            "watches to the end", 3, 0, {"1 loaded", "2 opening", "5 reward coins 10", "5 closed"}},
        ViewerCase{
            "stays past the end", 5, 0, {"1 loaded", "2 opening", "5 reward coins 10", "7 closed"}},
        ViewerCase{"closes early", 2, 0, {"1 loaded", "2 opening", "4 closed"}},
        ViewerCase{"presses close early", -1, 1, {"1 loaded", "2 opening", "4 closed"}},
        ViewerCase{"presses close after the reward",
                   -1,
                   4,
                   {"1 loaded", "2 opening", "5 reward coins 10", "7 closed"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(AdSdkTest, FullScreenAdsStackAndTheCloseControlTakesTheTopOne) {
    AdSdkSettings s;
    s.viewerClosesAfterFrames = -1;
    sdk().Configure(s);
    InterstitialAd inter("i");
    RewardedAd rewarded("r");
    inter.OnAdLoaded.Subscribe([&] { inter.Show(); });
    inter.OnAdOpening.Subscribe([&] { Note("inter opening"); });
    inter.OnPaidEvent.Subscribe([&](const AdValue& v) { Note("inter paid " + v.currencyCode); });
    inter.OnAdLeavingApplication.Subscribe([&] { Note("inter leaving"); });
    inter.OnAdClosed.Subscribe([&] { Note("inter closed"); });
    rewarded.OnAdLoaded.Subscribe([&] { rewarded.Show(); });
    rewarded.OnAdClosed.Subscribe([&] { Note("rewarded closed"); });
    inter.LoadAd(AdRequest::Builder().Build());
    Steps(2);
    rewarded.LoadAd(AdRequest::Builder().Build());
    Steps(2);
    auto visible = sdk().VisibleAds();
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0].kind, VisibleAdKind::FullScreen);
    EXPECT_EQ(visible[1].kind, VisibleAdKind::Rewarded);

    EXPECT_TRUE(sdk().UserClosesFullScreenAd());  // the rewarded ad, on top
    Steps(1);
    EXPECT_TRUE(sdk().UserClicksFullScreenAd());  // now the interstitial
    Steps(1);
    EXPECT_TRUE(sdk().UserClosesFullScreenAd());
    Steps(1);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"2 inter opening", "2 inter paid USD", "5 rewarded closed",
                                        "6 inter leaving", "7 inter closed"}));
    // An interstitial is shown once.
    inter.Show();
    Steps(2);
    EXPECT_TRUE(sdk().VisibleAds().empty());
}

TEST_F(AdSdkTest, ShowFailuresReportWhereTheKindHasANotification) {
    AdSdkSettings s;
    s.failToShow = true;
    s.showError = "cannot show";
    sdk().Configure(s);
    InterstitialAd inter("i");
    RewardedAd rewarded("r");
    std::unique_ptr<RewardedInterstitialAd> ri;
    inter.OnAdLoaded.Subscribe([&] { inter.Show(); });
    inter.OnAdOpening.Subscribe([&] { Note("inter opening"); });
    rewarded.OnAdLoaded.Subscribe([&] { rewarded.Show(); });
    rewarded.OnAdFailedToShow.Subscribe([&](const std::string& m) { Note("rewarded " + m); });
    inter.LoadAd(AdRequest::Builder().Build());
    rewarded.LoadAd(AdRequest::Builder().Build());
    RewardedInterstitialAd::LoadAd(
        "ri", AdRequest::Builder().Build(),
        [&](std::unique_ptr<RewardedInterstitialAd> ad, std::optional<std::string> error) {
            ASSERT_FALSE(error.has_value());
            ri = std::move(ad);
            ri->OnAdFailedToPresentFullScreenContent.Subscribe(
                [&](const std::string& m) { Note("ri " + m); });
            ri->Show([&](const Reward&) { Note("ri reward"); });
        });
    Steps(6);
    EXPECT_EQ(trace, (std::vector<std::string>{"2 rewarded cannot show", "2 ri cannot show"}));
    EXPECT_TRUE(sdk().VisibleAds().empty());
}

TEST_F(AdSdkTest, RewardedInterstitialLoadsGiveTheAdOrTheError) {
    std::unique_ptr<RewardedInterstitialAd> ri;
    RewardedInterstitialAd::LoadAd(
        "ri", AdRequest::Builder().Build(),
        [&](std::unique_ptr<RewardedInterstitialAd> ad, std::optional<std::string> error) {
            Note(error ? "error " + *error : "ad");
            ri = std::move(ad);
        });
    Steps(1);
    ASSERT_TRUE(ri);
    ri->OnAdDidPresentFullScreenContent.Subscribe([&] { Note("presented"); });
    ri->OnPaidEvent.Subscribe([&](const AdValue&) { Note("paid"); });
    ri->OnAdDidDismissFullScreenContent.Subscribe([&] { Note("dismissed"); });
    ri->Show([&](const Reward& r) { Note("reward " + std::to_string(int(r.amount))); });
    Steps(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"1 ad", "2 presented", "2 paid", "5 reward 10",
                                               "5 dismissed"}));

    AdSdkSettings s;
    s.fill = false;
    s.loadError = "nothing";
    sdk().Configure(s);
    trace.clear();
    bool gotAd = true;
    RewardedInterstitialAd::LoadAd(
        "ri", AdRequest::Builder().Build(),
        [&](std::unique_ptr<RewardedInterstitialAd> ad, std::optional<std::string> error) {
            gotAd = ad != nullptr;
            Note(error ? "error " + *error : "ad");
        });
    Steps(1);
    EXPECT_FALSE(gotAd);
    EXPECT_EQ(trace, (std::vector<std::string>{"7 error nothing"}));
}

TEST_F(AdSdkTest, AnAdDroppedInItsOwnHandlerOrDestroyedReportsNothingMore) {
    AdSdkSettings s;
    s.viewerClosesAfterFrames = 1;
    sdk().Configure(s);
    auto inter = std::make_unique<InterstitialAd>("i");
    inter->OnAdLoaded.Subscribe([&] { inter->Show(); });
    // Dropped while its opening is being reported: the paid notification of the same step and
    // the close never come.
    inter->OnAdOpening.Subscribe([&] {
        Note("opening");
        inter.reset();
    });
    inter->OnPaidEvent.Subscribe([&](const AdValue&) { Note("paid"); });
    inter->OnAdClosed.Subscribe([&] { Note("closed"); });
    inter->LoadAd(AdRequest::Builder().Build());

    auto view = std::make_unique<BannerView>("b", AdSize::Banner(), AdPosition::Bottom);
    view->OnAdLoaded.Subscribe([&] { Note("banner loaded"); });
    view->LoadAd(AdRequest::Builder().Build());
    view.reset();  // destroyed before its load completes

    Steps(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"2 opening"}));
    EXPECT_TRUE(sdk().VisibleAds().empty());
    EXPECT_FALSE(sdk().HasPendingWork());
}

TEST_F(AdSdkTest, ResetForgetsPendingNotificationsAndTheScreen) {
    BannerView shown("b", AdSize::Banner(), AdPosition::Bottom);
    shown.LoadAd(AdRequest::Builder().Build());
    Steps(1);
    BannerView pending("p", AdSize::Banner(), AdPosition::Top);
    pending.OnAdLoaded.Subscribe([&] { Note("loaded"); });
    pending.LoadAd(AdRequest::Builder().Build());
    ASSERT_EQ(sdk().VisibleAds().size(), 1u);

    sdk().Reset();
    EXPECT_TRUE(sdk().VisibleAds().empty());
    EXPECT_FALSE(sdk().HasPendingWork());
    Steps(3);
    shown.Show();  // inert now
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(sdk().VisibleAds().empty());
}

TEST_F(AdSdkTest, TheDriverStepsTheSdkOncePerFrameAndSurvivesSceneLoads) {
    engine::World world;
    engine::HeadlessBackend loop(world);
    world.RegisterScene("Next", [](engine::World&) {});
    AdSdkDriver& driver = AdSdkDriver::EnsureIn(world);
    EXPECT_EQ(&AdSdkDriver::EnsureIn(world), &driver);
    loop.RunFrames(1);  // the driver starts
    const long long before = sdk().Frame();
    world.LoadScene("Next");
    loop.RunFrames(3);
    EXPECT_EQ(sdk().Frame(), before + 3);
    EXPECT_EQ(&AdSdkDriver::EnsureIn(world), &driver);

    BannerView view("b", AdSize::Banner(), AdPosition::Bottom);
    view.LoadAd(AdRequest::Builder().Build());
    EXPECT_TRUE(driver.IsAnimating());
    loop.RunFrames(1);
    EXPECT_FALSE(driver.IsAnimating());
    EXPECT_EQ(sdk().VisibleAds().size(), 1u);
}

// Where a standard banner shows: 320 x 50 dp at the screen's density (a phone's width is 360 dp;
// a screen wider than 9:16 counts the 9:16 column of its height), centred along its edge.
struct BannerCase {
    int width, height;
    AdPosition position;
    ScreenRect area;  // pixels, origin bottom-left
};

void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.position == AdPosition::Top ? " top" : " bottom");
}

class BannerAreas : public testing::TestWithParam<BannerCase> {};

TEST_P(BannerAreas, StandardBannerAtTheScreensDensity) {
    const BannerCase& c = GetParam();
    const ScreenRect r = BannerArea(AdSize::Banner(), c.position, c.width, c.height);
    EXPECT_EQ(r.x, c.area.x);
    EXPECT_EQ(r.y, c.area.y);
    EXPECT_EQ(r.width, c.area.width);
    EXPECT_EQ(r.height, c.area.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BannerAreas,
    testing::Values(BannerCase{1080, 1920, AdPosition::Top, {60, 1770, 960, 150}},
                    BannerCase{1080, 1920, AdPosition::Bottom, {60, 0, 960, 150}},
                    BannerCase{540, 960, AdPosition::Top, {30, 885, 480, 75}},
                    BannerCase{1080, 2340, AdPosition::Top, {60, 2190, 960, 150}},
                    BannerCase{720, 1280, AdPosition::Bottom, {40, 0, 640, 100}},
                    // Wider than 9:16: the column of the height decides.
                    BannerCase{768, 1024, AdPosition::Top, {128, 944, 512, 80}},
                    BannerCase{1280, 720, AdPosition::Top, {460, 664, 360, 56}},
                    BannerCase{1920, 1080, AdPosition::Bottom, {690, 0, 540, 84}},
                    BannerCase{0, 0, AdPosition::Top, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<BannerCase>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
               (info.param.position == AdPosition::Top ? "_top" : "_bottom");
    });

TEST(ScreenDensityTest, APhonesWidthIs360Dp) {
    EXPECT_FLOAT_EQ(ScreenDensity(1080, 1920), 3.f);
    EXPECT_FLOAT_EQ(ScreenDensity(540, 960), 1.5f);
    EXPECT_FLOAT_EQ(ScreenDensity(1440, 3200), 4.f);
    EXPECT_FLOAT_EQ(ScreenDensity(1280, 720), 1.125f);
}

}  // namespace
