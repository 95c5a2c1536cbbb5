// The ranges the game keeps its counts in, and the capped sums that keep them there. Each sum is
// taken in 64 bits, so no value from a table or a save file, however large, overflows it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "game/core/vocabulary.h"

namespace counts {

/// Skill uses a player can hold: each counter stops at 999.
inline constexpr int32_t kMaxSkillUses = 999;
/// The highest level index a level cap can name.
inline constexpr int32_t kMaxLevelIndex = ToInt(EquipType::Twenty);
/// The highest score and step count a game can hold. A whole game scores a few thousand and
/// takes a few hundred steps; these leave a margin of more than ten thousand times that and
/// stay far from the 32-bit limit.
inline constexpr int32_t kMaxScore = 100'000'000;
inline constexpr int32_t kMaxSteps = 10'000'000;

/// current + add, stopping at the 32-bit limits instead of overflowing.
constexpr int32_t AddSaturating(int32_t current, int32_t add) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{current} + add,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

/// current + add, within 0..kMaxSkillUses.
constexpr int32_t AddSkillUsesCapped(int32_t current, int32_t add) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{current} + add, 0, kMaxSkillUses));
}

/// The level cap index an unlocked level number (index + 1) gives: unlockLevel - 1, within
/// 0..kMaxLevelIndex.
constexpr int32_t LevelCapFromUnlockLevel(int32_t unlockLevel) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{unlockLevel} - 1, 0, kMaxLevelIndex));
}

/// The same, writing one line to the platform log when the result had to be clamped; `what`
/// names the value in that line (for instance "task 1011 SkillHammerNumber").
int32_t AddSkillUsesCapped(int32_t current, int32_t add, std::string_view what);
int32_t LevelCapFromUnlockLevel(int32_t unlockLevel, std::string_view what);

}  // namespace counts
