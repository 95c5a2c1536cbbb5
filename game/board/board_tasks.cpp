// The board's task checks: each family tests its rows against the board and the player state,
// announces what is achieved and settles it at once.
#include <algorithm>
#include <iterator>

#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"
#include "game/config/config_manager.h"
#include "game/events/event_manager.h"
#include "game/player/const_manager.h"
#include "game/player/player_info.h"
#include "game/services/debug_manager.h"

namespace {

// Runs the family check over positions first..last (1-based) of the task list; the records and
// the rows pair by position, and only as far as both go.
template <class Condition, class After>
void CheckFamily(int32_t first, int32_t last, Condition condition, After afterAchieved,
                 bool emptySnapshot, std::vector<SoilLink>& matchFilled) {
    auto* player = playerInfo::Instance();
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    for (int32_t p = first; p <= last; ++p) {
        const size_t i = static_cast<size_t>(p - 1);
        auto& tasks = player->GetAllTaskListData();
        if (i >= tasks.size() || i >= rows.size()) return;
        if (tasks[i].isAchieveTansk) continue;
        const TaskInfoCfg& row = *rows[i];
        if (!condition(row)) continue;
        if (emptySnapshot) matchFilled.clear();
        EventManager::Instance()->OntriggerEventSetTaskTipText(row.TaskRewardDescription());
        // Achieved, rewarded and settled reach the disk together or not at all.
        playerInfo::SaveBatch batch(*player);
        player->ChangeTaskDataByTaskID(row.ID(), true, false);
        player->TaskCloseAnAccount();
        afterAchieved(row);
    }
}

void Nothing(const TaskInfoCfg&) {}

}  // namespace

void EliminateManager::TenEquipDetection() {
    auto* player = playerInfo::Instance();
    CheckFamily(
        ConstManager::TenEquipTaskStartIndex, ConstManager::TenEquipTaskEndIndex,
        [&](const TaskInfoCfg& r) {
            return player->CompoundTenEquipByNumber(whiteSoilNumber, r.CompoundEquipNumber());
        },
        [&](const TaskInfoCfg& r) {
            // The unlocked level's picture: opened and selected when its row names one skin.
            const auto equips = ConfigManager::Instance()->GetAllEquipInfoData();
            auto& records = player->GetAllOtherEquipListData();
            for (size_t k = 0; k < records.size(); ++k) {
                if (records[k].equipID != r.UnlockSkinID() || k + 1 >= equips.size()) continue;
                const std::string icon = equips[k + 1]->EquipIcon();
                const int32_t id = records[k].equipID;
                player->ChangeOtherEquipJsonDataToOpen(id, icon);
                player->ChangeOtherEquipJsonDataToMask(id, icon);
            }
        },
        false, matchFilled);
}

void EliminateManager::OtherEquipDetection() {
    auto* player = playerInfo::Instance();
    CheckFamily(
        ConstManager::OtherEquipTaskStartIndex, ConstManager::OtherEquipTaskEndIndex,
        [&](const TaskInfoCfg& r) {
            return player->CompoundOtherEquipByNumber(matchFilled, r.CompoundEquipNumber(),
                                                      r.CompoundEquipLevel());
        },
        Nothing, true, matchFilled);
}

int32_t EliminateManager::LargestGroupUpTo(int32_t limit) const {
    const auto above = mergedGroupSizes_.upper_bound(limit);
    return above == mergedGroupSizes_.begin() ? 0 : *std::prev(above);
}

void EliminateManager::ContinuousClearDetection() {
    auto* player = playerInfo::Instance();
    // The task panel shows how near a one-tap task came, from the groups this check saw.
    mergedGroupSizes_.insert(static_cast<int32_t>(finishmachingEquips.size()));
    CheckFamily(
        ConstManager::ContinuousClearTaskStartIndex, ConstManager::ContinuousClearTaskEndIndex,
        [&](const TaskInfoCfg& r) {
            return player->ContinuousClearByNum(finishmachingEquips, r.ContinuousTime(),
                                                r.ContinuousNumber());
        },
        Nothing, false, matchFilled);
}

void EliminateManager::ContinousClearScore() {
    auto* player = playerInfo::Instance();
    CheckFamily(
        ConstManager::ScoreTaskStartIndex, ConstManager::ScoreTaskEndIndex,
        [&](const TaskInfoCfg& r) {
            return player->ReachTargetScore(player->ScoreNumber(), r.TargetScore());
        },
        Nothing, false, matchFilled);
}

void EliminateManager::ContinousClearNumber() {
    auto* player = playerInfo::Instance();
    CheckFamily(
        ConstManager::ClearNumberTaskStart, ConstManager::ClearNumberTaskEnd,
        [&](const TaskInfoCfg& r) {
            return player->ClearNumberReachNumber(player->StepNumber(), r.ClearNum());
        },
        Nothing, false, matchFilled);
}

void EliminateManager::ContinousAllTask() {
    auto* player = playerInfo::Instance();
    const auto& tasks = player->GetAllTaskListData();
    const bool allBefore = tasks.size() >= 2 && std::all_of(tasks.begin(), tasks.end() - 1,
                                                            [](const Task& t) { return t.isOK; });
    if (!allBefore) {
        DebugManager::Instance()->MyDebug("任务未全部完成");
        return;
    }
    if (tasks.back().isOK) return;
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    if (rows.empty()) return;
    const TaskInfoCfg& last = *rows.back();
    EventManager::Instance()->OntriggerEventSetTaskTipText(last.TaskRewardDescription());
    player->ChangeTaskDataByTaskID(last.ID(), true, true);
}
