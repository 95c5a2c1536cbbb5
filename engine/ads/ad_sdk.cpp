#include "engine/ads/ad_sdk.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/link.h"
#include "engine/world.h"

namespace engine::ads {

namespace detail {

// The SDK's side of one ad. The ad object owns it; a pending notification holds it only weakly
// and locks it while it runs, so the ad object may go from inside its own handler.
struct AdCore : std::enable_shared_from_this<AdCore> {
    AdKind kind = AdKind::Banner;
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    // The object that reports for this ad; all none once it is released.
    BannerView* banner = nullptr;
    InterstitialAd* interstitial = nullptr;
    RewardedAd* rewarded = nullptr;
    RewardedInterstitialAd* rewardedInterstitial = nullptr;
    bool released = false;    // destroyed, its object gone, or the SDK was reset
    uint64_t loadTicket = 0;  // a new load supersedes the one still pending
    bool loaded = false;      // banners: has an ad; full-screen: ready and not yet shown
    bool hidden = false;      // banners: hidden by the app
    bool onScreen = false;
    bool presenting = false;    // full-screen: opened and not yet closed
    long long rewardFrame = 0;  // rewarded kinds: step at which the countdown ends
    bool rewardGranted = false;
    Reward reward;
    std::function<void(const Reward&)> rewardCallback;  // rewarded interstitials
};

}  // namespace detail

using detail::AdCore;
using detail::AdKind;

float ScreenDensity(int screenWidth, int screenHeight) {
    constexpr float kPhoneWidthDp = 360.f;
    const float column = std::min(static_cast<float>(std::max(screenWidth, 0)),
                                  static_cast<float>(std::max(screenHeight, 0)) * 9.f / 16.f);
    return column / kPhoneWidthDp;
}

ScreenRect BannerArea(AdSize size, AdPosition position, int screenWidth, int screenHeight) {
    const float density = ScreenDensity(screenWidth, screenHeight);
    const auto pixels = [density](int dp) {
        return static_cast<int>(std::lround(static_cast<float>(std::max(dp, 0)) * density));
    };
    ScreenRect r;
    r.width = std::min(std::max(screenWidth, 0), pixels(size.width));
    r.height = std::min(std::max(screenHeight, 0), pixels(size.height));
    r.x = (std::max(screenWidth, 0) - r.width) / 2;
    r.y = position == AdPosition::Top ? std::max(screenHeight, 0) - r.height : 0;
    return r;
}

// ---- the SDK ----

AdSdk& AdSdk::Shared() {
    // Never destroyed: ad objects in static storage may still unregister at exit.
    static AdSdk* sdk = new AdSdk;
    return *sdk;
}

void AdSdk::Reset(const AdSdkSettings& settings) {
    ++epoch_;
    queue_.clear();
    const auto cores = cores_;
    for (const auto& w : cores)
        if (auto c = w.lock()) Release(*c);
    cores_.clear();
    screen_.clear();
    initialized_ = false;
    frame_ = 0;
    settings_ = settings;
}

void AdSdk::Initialize(std::function<void(const InitializationStatus&)> completion) {
    initialized_ = true;
    ScheduleFree(1, [completion = std::move(completion)] {
        if (completion) completion(InitializationStatus{});
    });
}

void AdSdk::Step() {
    if (stepping_) throw std::logic_error("AdSdk::Step called from inside an ad notification");
    stepping_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};

    ++frame_;
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : queue_)
        (p.due <= frame_ ? due : later).push_back(std::move(p));
    queue_ = std::move(later);
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    const uint64_t epoch = epoch_;
    for (auto& p : due) {
        if (epoch_ != epoch) break;  // reset by a handler: the rest belongs to forgotten ads
        p.action();
    }
}

std::shared_ptr<AdCore> AdSdk::NewCore(AdKind kind, std::string adUnitId) {
    auto core = std::make_shared<AdCore>();
    core->kind = kind;
    core->adUnitId = std::move(adUnitId);
    std::erase_if(cores_, [](const auto& w) { return w.expired(); });
    cores_.push_back(core);
    return core;
}

void AdSdk::Schedule(const std::shared_ptr<AdCore>& core, int delayFrames,
                     std::function<void(AdCore&)> action) {
    ScheduleFree(delayFrames, [weak = std::weak_ptr<AdCore>(core), action = std::move(action)] {
        const auto c = weak.lock();
        if (c && !c->released) action(*c);
    });
}

void AdSdk::ScheduleFree(int delayFrames, std::function<void()> action) {
    queue_.push_back({frame_ + std::max(1, delayFrames), nextOrder_++, std::move(action)});
}

void AdSdk::PutOnScreen(AdCore& core) {
    if (core.onScreen) return;
    core.onScreen = true;
    screen_.push_back(core.weak_from_this());
}

void AdSdk::TakeOffScreen(AdCore& core) {
    if (!core.onScreen) return;
    core.onScreen = false;
    std::erase_if(screen_, [&](const auto& w) {
        const auto c = w.lock();
        return !c || c.get() == &core;
    });
}

void AdSdk::Release(AdCore& core) {
    TakeOffScreen(core);
    core.released = true;
    core.loaded = false;
    core.presenting = false;
    core.rewardCallback = nullptr;
    core.banner = nullptr;
    core.interstitial = nullptr;
    core.rewarded = nullptr;
    core.rewardedInterstitial = nullptr;
}

AdCore* AdSdk::TopFullScreen() const {
    for (auto it = screen_.rbegin(); it != screen_.rend(); ++it) {
        const auto c = it->lock();
        if (c && c->kind != AdKind::Banner && c->presenting) return c.get();
    }
    return nullptr;
}

std::vector<VisibleAd> AdSdk::VisibleAds() const {
    std::vector<VisibleAd> out;
    for (const auto& w : screen_) {
        const auto c = w.lock();
        if (!c || !c->onScreen) continue;
        VisibleAd v;
        v.adUnitId = c->adUnitId;
        switch (c->kind) {
            case AdKind::Banner:
                v.kind = VisibleAdKind::BannerStrip;
                v.position = c->position;
                v.size = c->size;
                break;
            case AdKind::Interstitial:
                v.kind = VisibleAdKind::FullScreen;
                break;
            case AdKind::Rewarded:
            case AdKind::RewardedInterstitial:
                v.kind = VisibleAdKind::Rewarded;
                v.countdownFrames =
                    c->rewardGranted ? 0 : static_cast<int>(std::max(0LL, c->rewardFrame - frame_));
                break;
        }
        out.push_back(std::move(v));
    }
    return out;
}

bool AdSdk::UserClosesFullScreenAd() {
    AdCore* top = TopFullScreen();
    if (!top) return false;
    top->presenting = false;  // a countdown still running grants nothing now
    TakeOffScreen(*top);
    Schedule(top->shared_from_this(), 1, [this](AdCore& a) { ReportClosed(a); });
    return true;
}

bool AdSdk::UserClicksBanner() {
    for (const auto& w : screen_) {
        const auto c = w.lock();
        if (!c || c->kind != AdKind::Banner || !c->onScreen) continue;
        Schedule(c, 1, [](AdCore& a) {
            a.banner->OnAdOpening.Raise();
            if (!a.released) a.banner->OnAdLeavingApplication.Raise();
        });
        Schedule(c, 2, [](AdCore& a) { a.banner->OnAdClosed.Raise(); });
        return true;
    }
    return false;
}

bool AdSdk::UserClicksFullScreenAd() {
    AdCore* top = TopFullScreen();
    if (!top) return false;
    if (top->kind == AdKind::Interstitial)
        Schedule(top->shared_from_this(), 1,
                 [](AdCore& a) { a.interstitial->OnAdLeavingApplication.Raise(); });
    return true;
}

void AdSdk::LoadBanner(const std::shared_ptr<AdCore>& core) {
    const uint64_t ticket = ++core->loadTicket;
    Schedule(core, settings_.loadDelayFrames,
             [this, ticket, fill = settings_.fill, error = settings_.loadError](AdCore& a) {
                 if (a.loadTicket != ticket) return;
                 if (!fill) {
                     a.banner->OnAdFailedToLoad.Raise(error);
                     return;
                 }
                 a.loaded = true;
                 if (!a.hidden) PutOnScreen(a);
                 a.banner->OnAdLoaded.Raise();
             });
}

void AdSdk::LoadFullScreen(const std::shared_ptr<AdCore>& core) {
    if (core->presenting) return;
    const uint64_t ticket = ++core->loadTicket;
    Schedule(core, settings_.loadDelayFrames,
             [ticket, fill = settings_.fill, error = settings_.loadError](AdCore& a) {
                 if (a.loadTicket != ticket) return;
                 a.loaded = fill;
                 if (a.kind == AdKind::Interstitial) {
                     if (fill)
                         a.interstitial->OnAdLoaded.Raise();
                     else
                         a.interstitial->OnAdFailedToLoad.Raise(error);
                 } else if (a.kind == AdKind::Rewarded) {
                     if (fill)
                         a.rewarded->OnAdLoaded.Raise();
                     else
                         a.rewarded->OnAdFailedToLoad.Raise(error);
                 }
             });
}

void AdSdk::ShowFullScreen(const std::shared_ptr<AdCore>& core) {
    if (core->released || !core->loaded || core->presenting) return;
    core->loaded = false;  // an ad is shown once
    const AdSdkSettings s = settings_;
    if (s.failToShow) {
        if (core->kind == AdKind::Interstitial) return;  // no notification for this kind
        Schedule(core, 1, [error = s.showError](AdCore& a) {
            if (a.kind == AdKind::Rewarded)
                a.rewarded->OnAdFailedToShow.Raise(error);
            else
                a.rewardedInterstitial->OnAdFailedToPresentFullScreenContent.Raise(error);
        });
        return;
    }
    Schedule(core, 1, [this, s](AdCore& a) {
        a.presenting = true;
        a.rewardGranted = false;
        a.reward = s.reward;
        PutOnScreen(a);
        const auto self = a.shared_from_this();
        if (a.kind != AdKind::Interstitial) {
            const int countdown = std::max(1, s.rewardCountdownFrames);
            a.rewardFrame = frame_ + countdown;
            Schedule(self, countdown, [this](AdCore& b) { GrantReward(b); });
        }
        if (s.viewerClosesAfterFrames >= 0) {
            Schedule(self, s.viewerClosesAfterFrames, [this](AdCore& b) {
                if (!b.presenting) return;
                b.presenting = false;
                TakeOffScreen(b);
                ReportClosed(b);
            });
        }
        switch (a.kind) {
            case AdKind::Interstitial:
                a.interstitial->OnAdOpening.Raise();
                if (!a.released) a.interstitial->OnPaidEvent.Raise(s.paidValue);
                break;
            case AdKind::Rewarded:
                a.rewarded->OnAdOpening.Raise();
                break;
            case AdKind::RewardedInterstitial:
                a.rewardedInterstitial->OnAdDidPresentFullScreenContent.Raise();
                if (!a.released) a.rewardedInterstitial->OnPaidEvent.Raise(s.paidValue);
                break;
            case AdKind::Banner:
                break;
        }
    });
}

void AdSdk::GrantReward(AdCore& a) {
    if (!a.presenting || a.rewardGranted) return;
    a.rewardGranted = true;
    if (a.kind == AdKind::Rewarded) {
        a.rewarded->OnUserEarnedReward.Raise(a.reward);
    } else if (a.kind == AdKind::RewardedInterstitial) {
        const auto callback = a.rewardCallback;
        if (callback) callback(a.reward);
    }
}

void AdSdk::ReportClosed(AdCore& a) {
    switch (a.kind) {
        case AdKind::Interstitial:
            a.interstitial->OnAdClosed.Raise();
            break;
        case AdKind::Rewarded:
            a.rewarded->OnAdClosed.Raise();
            break;
        case AdKind::RewardedInterstitial:
            a.rewardedInterstitial->OnAdDidDismissFullScreenContent.Raise();
            break;
        case AdKind::Banner:
            break;
    }
}

// ---- banner view ----

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : core_(AdSdk::Shared().NewCore(AdKind::Banner, std::move(adUnitId))) {
    core_->size = size;
    core_->position = position;
    core_->banner = this;
}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest&) {
    if (!core_->released) AdSdk::Shared().LoadBanner(core_);
}

void BannerView::Hide() {
    core_->hidden = true;
    AdSdk::Shared().TakeOffScreen(*core_);
}

void BannerView::Show() {
    core_->hidden = false;
    if (!core_->released && core_->loaded) AdSdk::Shared().PutOnScreen(*core_);
}

void BannerView::Destroy() {
    AdSdk::Shared().Release(*core_);
}

// ---- interstitial ----

InterstitialAd::InterstitialAd(std::string adUnitId)
    : core_(AdSdk::Shared().NewCore(AdKind::Interstitial, std::move(adUnitId))) {
    core_->interstitial = this;
}

InterstitialAd::~InterstitialAd() {
    Destroy();
}

void InterstitialAd::LoadAd(const AdRequest&) {
    if (!core_->released) AdSdk::Shared().LoadFullScreen(core_);
}

bool InterstitialAd::IsLoaded() const {
    return !core_->released && core_->loaded;
}

void InterstitialAd::Show() {
    AdSdk::Shared().ShowFullScreen(core_);
}

void InterstitialAd::Destroy() {
    AdSdk::Shared().Release(*core_);
}

// ---- rewarded ----

RewardedAd::RewardedAd(std::string adUnitId)
    : core_(AdSdk::Shared().NewCore(AdKind::Rewarded, std::move(adUnitId))) {
    core_->rewarded = this;
}

RewardedAd::~RewardedAd() {
    AdSdk::Shared().Release(*core_);
}

void RewardedAd::LoadAd(const AdRequest&) {
    if (!core_->released) AdSdk::Shared().LoadFullScreen(core_);
}

bool RewardedAd::IsLoaded() const {
    return !core_->released && core_->loaded;
}

void RewardedAd::Show() {
    AdSdk::Shared().ShowFullScreen(core_);
}

// ---- rewarded interstitial ----

void RewardedInterstitialAd::LoadAd(const std::string& adUnitId, const AdRequest&,
                                    LoadCompletion completion) {
    AdSdk& sdk = AdSdk::Shared();
    const AdSdkSettings& s = sdk.settings_;
    sdk.ScheduleFree(s.loadDelayFrames, [&sdk, adUnitId, fill = s.fill, error = s.loadError,
                                         completion = std::move(completion)] {
        if (!completion) return;
        if (!fill) {
            completion(nullptr, error);
            return;
        }
        auto core = sdk.NewCore(AdKind::RewardedInterstitial, adUnitId);
        core->loaded = true;
        completion(std::unique_ptr<RewardedInterstitialAd>(new RewardedInterstitialAd(core)),
                   std::nullopt);
    });
}

RewardedInterstitialAd::RewardedInterstitialAd(std::shared_ptr<AdCore> core)
    : core_(std::move(core)) {
    core_->rewardedInterstitial = this;
}

RewardedInterstitialAd::~RewardedInterstitialAd() {
    AdSdk::Shared().Release(*core_);
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onUserEarnedReward) {
    if (core_->released || !core_->loaded) return;
    core_->rewardCallback = std::move(onUserEarnedReward);
    AdSdk::Shared().ShowFullScreen(core_);
}

// ---- driver ----

AdSdkDriver& AdSdkDriver::EnsureIn(World& world) {
    static Link<AdSdkDriver> current;
    if (AdSdkDriver* d = current.get();
        d && !d->gameObject().IsDestroyed() && &d->world() == &world)
        return *d;
    GameObject& object = world.CreateObject(kObjectName);
    AdSdkDriver& driver = object.Add<AdSdkDriver>();
    world.DontDestroyOnLoad(object);
    current = LinkTo(&driver);
    return driver;
}

void AdSdkDriver::Update() {
    AdSdk::Shared().Step();
}

bool AdSdkDriver::IsAnimating() const {
    return AdSdk::Shared().HasPendingWork();
}

}  // namespace engine::ads
