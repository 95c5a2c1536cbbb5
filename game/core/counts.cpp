#include "game/core/counts.h"

#include <string>

#include "engine/log.h"

namespace counts {

int32_t AddSkillUsesCapped(int32_t current, int32_t add, std::string_view what) {
    const int32_t result = AddSkillUsesCapped(current, add);
    if (int64_t{current} + add != result)
        engine::Log::Write(std::string(what) + ": " + std::to_string(current) + " + " +
                           std::to_string(add) + " kept within 0.." +
                           std::to_string(kMaxSkillUses) + " as " + std::to_string(result));
    return result;
}

int32_t LevelCapFromUnlockLevel(int32_t unlockLevel, std::string_view what) {
    const int32_t result = LevelCapFromUnlockLevel(unlockLevel);
    if (int64_t{unlockLevel} - 1 != result)
        engine::Log::Write(std::string(what) + ": " + std::to_string(unlockLevel) +
                           " - 1 kept within 0.." + std::to_string(kMaxLevelIndex) + " as " +
                           std::to_string(result));
    return result;
}

}  // namespace counts
