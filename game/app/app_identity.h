// The game's own names, which the engine takes from the application: the folder of the
// player's files, the window's title and the words on the stand-in's ad placeholders.
#pragma once

#include <string>

#include "engine/ads/placeholder_texts.h"

namespace identity {

/// The player's files live in $XDG_DATA_HOME/fieldforge (or ~/.local/share/fieldforge).
inline constexpr const char* kDataFolderName = "fieldforge";
inline constexpr const char* kWindowTitle = "Field Forge";

inline engine::ads::PlaceholderTexts AdPlaceholderTexts() {
    engine::ads::PlaceholderTexts texts;
    texts.banner = "广告 · 测试横幅";
    texts.interstitial = "插屏广告（测试）";
    texts.rewarded = "激励广告（测试）";
    texts.rewardCountdown = [](int seconds) {
        return "看完 " + std::to_string(seconds) + " 秒后可领取奖励";
    };
    texts.rewardReady = "已可领取奖励，可以关闭";
    return texts;
}

}  // namespace identity
