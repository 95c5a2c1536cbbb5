// Game constants: where each task family sits in the task list, the equipment ID range and
// the default allowances.
#pragma once

#include <cstdint>

class ConstManager {
  public:
    static constexpr int32_t TenEquipTaskStartIndex = 1;
    static constexpr int32_t TenEquipTaskEndIndex = 10;
    static constexpr int32_t OtherEquipTaskStartIndex = 11;
    static constexpr int32_t OtherEquipTaskEndIndex = 15;
    static constexpr int32_t ContinuousClearTaskStartIndex = 16;
    static constexpr int32_t ContinuousClearTaskEndIndex = 21;
    static constexpr int32_t ScoreTaskStartIndex = 22;
    static constexpr int32_t ScoreTaskEndIndex = 30;
    static constexpr int32_t ClearNumberTaskStart = 31;
    static constexpr int32_t ClearNumberTaskEnd = 39;
    static constexpr int32_t EquipStartIndex = 2001;
    static constexpr int32_t EquipEndIndex = 2020;
    static constexpr int32_t OnelevelCount = 5;
    static constexpr int32_t HammerNumber = 2;
    static constexpr int32_t ColorNumber = 2;
    static constexpr int32_t MoveNumber = 2;
    static constexpr int32_t DefultAddScore = 10;
};
