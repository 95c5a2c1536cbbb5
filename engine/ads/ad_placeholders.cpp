#include "engine/ads/ad_placeholders.h"

#include <algorithm>
#include <string>

#include "engine/ads/ad_sdk.h"

namespace engine::ads {

namespace {

struct Rect {
    int x, y, w, h;
};

// Where the banner shows (the engine's definition, which the screens keep clear), in top-left
// coordinates.
Rect BannerRect(const VisibleAd& ad, int w, int h) {
    const ScreenRect r = BannerArea(ad.size, ad.position, w, h);
    return {r.x, h - r.Top(), r.width, r.height};
}

Rect CloseRect(int w, int h) {
    const int s = std::max(44, std::min(w, h) / 9);
    return {w - s - s / 4, s / 4, s, s};
}

bool Inside(const Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

}  // namespace

void DrawAdPlaceholders(DrawList& calls, World& world, const PlaceholderTexts& texts) {
    const int w = world.ScreenWidth(), h = world.ScreenHeight();
    const int text = std::max(14, h / 40);
    for (const VisibleAd& ad : AdSdk::Shared().VisibleAds()) {
        if (ad.kind == VisibleAdKind::BannerStrip) {
            const Rect r = BannerRect(ad, w, h);
            calls.FillRect(r.x, r.y, r.w, r.h, {245, 245, 245, 235});
            calls.OutlineRect(r.x, r.y, r.w, r.h, {120, 120, 120, 255});
            calls.DrawText(texts.banner.empty() ? ad.adUnitId : texts.banner + "\n" + ad.adUnitId,
                           std::max(8, r.h / 4), r.x, r.y, r.w, r.h, {90, 90, 90, 255});
            continue;
        }
        calls.FillRect(0, 0, w, h, {20, 24, 32, 240});
        const bool rewarded = ad.kind == VisibleAdKind::Rewarded;
        if (const std::string& title = rewarded ? texts.rewarded : texts.interstitial;
            !title.empty())
            calls.DrawText(title, text * 3 / 2, 0, h / 3, w, text * 2, {255, 255, 255, 255});
        calls.DrawText(ad.adUnitId, text * 3 / 4, 0, h / 3 + text * 2, w, text * 2,
                       {170, 175, 190, 255});
        if (rewarded) {
            // Seconds of 60 frames, a part second counting whole, so that the line never says
            // 0 while the reward is still to come.
            std::string line;
            if (ad.countdownFrames <= 0)
                line = texts.rewardReady;
            else if (texts.rewardCountdown)
                line = texts.rewardCountdown((ad.countdownFrames + 59) / 60);
            if (!line.empty())
                calls.DrawText(line, text, 0, h / 2, w, text * 2, {255, 214, 102, 255});
        }
        const Rect c = CloseRect(w, h);
        calls.FillRect(c.x, c.y, c.w, c.h, {70, 74, 86, 255});
        calls.DrawText("×", c.h * 3 / 4, c.x, c.y, c.w, c.h, {255, 255, 255, 255});
    }
}

bool AdPlaceholderTouch(World& world, int x, int y, bool down) {
    const int w = world.ScreenWidth(), h = world.ScreenHeight();
    const auto visible = AdSdk::Shared().VisibleAds();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        if (it->kind != VisibleAdKind::BannerStrip) {
            if (down && Inside(CloseRect(w, h), x, y)) AdSdk::Shared().UserClosesFullScreenAd();
            return true;  // a full-screen ad covers the game
        }
    }
    for (const VisibleAd& ad : visible) {
        if (!Inside(BannerRect(ad, w, h), x, y)) continue;
        if (down) AdSdk::Shared().UserClicksBanner();
        return true;
    }
    return false;
}

bool AdPlaceholderKey(const std::string& key) {
    for (const VisibleAd& ad : AdSdk::Shared().VisibleAds()) {
        if (ad.kind == VisibleAdKind::BannerStrip) continue;
        if (key == "Escape") AdSdk::Shared().UserClosesFullScreenAd();
        return true;  // a full-screen ad covers the game
    }
    return false;
}

}  // namespace engine::ads
