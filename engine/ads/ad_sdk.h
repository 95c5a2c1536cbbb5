// A stand-in for a mobile advertising SDK, with the shape of the Google ad network's: an
// initialisation, banner views, interstitial, rewarded and rewarded-interstitial ads, ad requests
// and the notifications their users subscribe to.
//
// Nothing happens inside a call: every notification is delivered from AdSdk::Step(), once per
// frame on the main thread (AdSdkDriver steps it from a world's frame loop; tests may step it
// themselves instead). How loads and views turn out is set per run through AdSdkSettings.
//
//   auto view = std::make_unique<BannerView>(unitId, AdSize::Banner(), AdPosition::Bottom);
//   view->OnAdLoaded.Subscribe([] { ... });
//   view->LoadAd(AdRequest::Builder().Build());   // loaded (and on screen) a few steps later
//
// Destroying an ad object (or calling its Destroy) takes it off the screen and cancels what it
// still had to report; it may be destroyed from inside one of its own notifications.
//
// What is on screen is kept as a list (VisibleAds) so that a window back end can draw
// placeholders: banner strips, full-screen ads with a close control, rewarded ads counting down.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace engine {
class World;
}

namespace engine::ads {

namespace detail {
enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial };
struct AdCore;
}  // namespace detail

class AdSdk;

/// Where a banner sits on the screen.
enum class AdPosition : int32_t { Top, Bottom };

/// Size of a banner in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    /// The standard banner, 320 x 50.
    static AdSize Banner() { return {320, 50}; }
};

/// A rectangle of the screen in whole pixels, origin at the bottom-left corner (as screen points
/// and canvas positions are).
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Top() const { return y + height; }
};

/// Pixels per density-independent pixel on a screen of that size. Screens are taken as phones
/// held upright, whose width spans 360 dp (1080 x 1920: 3; the 540 x 960 window: 1.5); a screen
/// wider than 9:16 (a tablet, a landscape window) counts the 9:16 column of its height, so an
/// ad takes the share of the height it takes on a phone.
float ScreenDensity(int screenWidth, int screenHeight);

/// Where a banner of that size shows: its size in dp at the screen's density, no wider than the
/// screen, centred along the top or the bottom edge. The one definition of a banner's place: the
/// window draws and hit-tests its placeholder there, and the screens keep their controls out of
/// it.
ScreenRect BannerArea(AdSize size, AdPosition position, int screenWidth, int screenHeight);

/// A request for an ad; this stand-in takes no options.
class AdRequest {
  public:
    class Builder {
      public:
        AdRequest Build() const { return AdRequest(); }
    };
};

/// What a rewarded ad grants once watched: usually {"coins", 10}.
struct Reward {
    std::string type;
    double amount = 0.0;
};

/// The estimated earnings of an impression.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct InitializationStatus {
    bool ready = true;
};

/// A list of handlers, called in subscription order when the SDK raises the notification.
template <class... Args>
class Notification {
  public:
    using Handler = std::function<void(const Args&...)>;
    void Subscribe(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    size_t HandlerCount() const { return handlers_.size(); }

  private:
    friend class AdSdk;
    // The list is copied first: a handler may destroy the object that owns this notification.
    void Raise(const Args&... args) const {
        const auto handlers = handlers_;
        for (const auto& h : handlers)
            h(args...);
    }
    std::vector<Handler> handlers_;
};

/// How the ads of a run turn out. Read when a load or a show is asked for.
struct AdSdkSettings {
    /// Steps from a load request to its loaded or failed notification; at least 1, usually 1-60.
    int loadDelayFrames = 1;
    /// False: every load fails with loadError.
    bool fill = true;
    std::string loadError = "No fill.";
    /// True: full-screen ads cannot be shown. Rewarded ads report a failure to show and
    /// rewarded interstitials a failure to present, with showError; an interstitial, which has
    /// no such notification, simply never appears.
    bool failToShow = false;
    std::string showError = "The ad could not be shown.";
    /// Steps a rewarded ad counts down after it opened before it grants the reward; at least 1.
    int rewardCountdownFrames = 3;
    /// Steps after a full-screen ad opened at which the simulated viewer presses close: at or
    /// past the countdown the viewer watched to the end, before it the viewer closed early.
    /// Negative: the viewer never closes it; UserClosesFullScreenAd() does.
    int viewerClosesAfterFrames = 3;
    Reward reward{"coins", 10.0};
    AdValue paidValue{1000, "USD"};
};

enum class VisibleAdKind {
    BannerStrip,  // a strip along the top or bottom edge
    FullScreen,   // covers the screen, with a close control
    Rewarded,     // covers the screen, counts down to its reward, with a close control
};

/// One ad on screen, as a window would draw it.
struct VisibleAd {
    VisibleAdKind kind = VisibleAdKind::BannerStrip;
    AdPosition position = AdPosition::Bottom;  // banner strips only
    AdSize size;                               // banner strips only
    std::string adUnitId;
    int countdownFrames = 0;  // rewarded: steps left until the reward; 0 once granted
};

class BannerView {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Notification<> OnAdLoaded;
    Notification<std::string> OnAdFailedToLoad;
    Notification<> OnAdOpening;  // the user tapped it; a landing page covers the app
    Notification<> OnAdClosed;   // the user came back from the landing page
    Notification<> OnAdLeavingApplication;

    /// Loads an ad; once loaded the view puts itself on screen (unless hidden).
    void LoadAd(const AdRequest& request);
    void Hide();
    void Show();
    void Destroy();

  private:
    std::shared_ptr<detail::AdCore> core_;
};

class InterstitialAd {
  public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    Notification<> OnAdLoaded;
    Notification<std::string> OnAdFailedToLoad;
    Notification<> OnAdOpening;
    Notification<> OnAdClosed;
    Notification<> OnAdLeavingApplication;
    Notification<AdValue> OnPaidEvent;

    void LoadAd(const AdRequest& request);
    /// Loaded and not yet shown (an ad is shown once).
    bool IsLoaded() const;
    void Show();
    void Destroy();

  private:
    std::shared_ptr<detail::AdCore> core_;
};

class RewardedAd {
  public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    Notification<> OnAdLoaded;
    Notification<std::string> OnAdFailedToLoad;
    Notification<> OnAdOpening;
    Notification<std::string> OnAdFailedToShow;
    Notification<Reward> OnUserEarnedReward;
    Notification<> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();

  private:
    std::shared_ptr<detail::AdCore> core_;
};

class RewardedInterstitialAd {
  public:
    /// Receives the loaded ad, or none and the reason.
    using LoadCompletion = std::function<void(std::unique_ptr<RewardedInterstitialAd> ad,
                                              std::optional<std::string> error)>;
    static void LoadAd(const std::string& adUnitId, const AdRequest& request,
                       LoadCompletion completion);

    ~RewardedInterstitialAd();
    RewardedInterstitialAd(const RewardedInterstitialAd&) = delete;
    RewardedInterstitialAd& operator=(const RewardedInterstitialAd&) = delete;

    Notification<std::string> OnAdFailedToPresentFullScreenContent;
    Notification<> OnAdDidPresentFullScreenContent;
    Notification<> OnAdDidDismissFullScreenContent;
    Notification<AdValue> OnPaidEvent;

    /// Shows the ad; the callback receives the reward when the countdown ends.
    void Show(std::function<void(const Reward&)> onUserEarnedReward);

  private:
    explicit RewardedInterstitialAd(std::shared_ptr<detail::AdCore> core);
    std::shared_ptr<detail::AdCore> core_;
};

/// The SDK itself: one per process, like the real one.
class AdSdk {
  public:
    static AdSdk& Shared();

    /// Applies to loads and shows asked for from now on.
    void Configure(const AdSdkSettings& settings) { settings_ = settings; }
    const AdSdkSettings& Settings() const { return settings_; }
    /// Forgets every ad (existing ad objects go inert), every pending notification and the
    /// initialisation; then applies the settings. For test set-up.
    void Reset(const AdSdkSettings& settings = {});

    /// Starts the initialisation; the completion runs in the next step.
    void Initialize(std::function<void(const InitializationStatus&)> completion);
    bool IsInitialized() const { return initialized_; }

    /// Delivers the notifications that are due, in the order they were scheduled. Those
    /// scheduled meanwhile wait for a later step.
    void Step();
    /// Number of steps so far.
    long long Frame() const { return frame_; }
    /// Whether a notification is waiting (so a window should keep stepping).
    bool HasPendingWork() const { return !queue_.empty(); }

    /// What is on screen, in the order it appeared (the last one is on top).
    std::vector<VisibleAd> VisibleAds() const;

    /// The viewer presses the close control of the full-screen ad on top: it leaves the screen
    /// now and reports its closing in the next step. False when no full-screen ad is showing.
    bool UserClosesFullScreenAd();
    /// The viewer taps the first banner on screen: it reports opening and leaving the
    /// application in the next step and closing (the viewer came back) in the one after.
    bool UserClicksBanner();
    /// The viewer taps the full-screen ad on top; an interstitial reports leaving the
    /// application in the next step. False when no full-screen ad is showing.
    bool UserClicksFullScreenAd();

  private:
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class RewardedInterstitialAd;

    struct Pending {
        long long due;
        uint64_t order;
        std::function<void()> action;
    };

    AdSdk() = default;
    std::shared_ptr<detail::AdCore> NewCore(detail::AdKind kind, std::string adUnitId);
    void Schedule(const std::shared_ptr<detail::AdCore>& core, int delayFrames,
                  std::function<void(detail::AdCore&)> action);
    void ScheduleFree(int delayFrames, std::function<void()> action);
    void PutOnScreen(detail::AdCore& core);
    void TakeOffScreen(detail::AdCore& core);
    void Release(detail::AdCore& core);
    detail::AdCore* TopFullScreen() const;

    void LoadBanner(const std::shared_ptr<detail::AdCore>& core);
    void LoadFullScreen(const std::shared_ptr<detail::AdCore>& core);
    void ShowFullScreen(const std::shared_ptr<detail::AdCore>& core);
    void Open(detail::AdCore& core);
    void GrantReward(detail::AdCore& core);
    void ReportClosed(detail::AdCore& core);

    AdSdkSettings settings_;
    bool initialized_ = false;
    bool stepping_ = false;
    long long frame_ = 0;
    uint64_t nextOrder_ = 0;
    uint64_t epoch_ = 0;
    std::vector<Pending> queue_;
    std::vector<std::weak_ptr<detail::AdCore>> cores_;   // every live ad, for Reset
    std::vector<std::weak_ptr<detail::AdCore>> screen_;  // on screen, in order of appearance
};

/// Steps AdSdk::Shared() once per frame from a world's frame loop. Its object survives scene
/// loads.
class AdSdkDriver : public Behaviour {
  public:
    static constexpr const char* kObjectName = "AdSdkDriver";

    /// The world's driver, created on a new root object unless one is running there already.
    static AdSdkDriver& EnsureIn(World& world);

    void Update() override;
    bool IsAnimating() const override;
};

}  // namespace engine::ads
