// The settlement of achieved tasks: the conditions the board's task checks ask, the rewards a
// settlement writes (all its documents in one batch), and the level cap the settled tasks give.
#include "game/player/player_info.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/board/soil_item.h"
#include "game/config/config_manager.h"
#include "game/core/counts.h"

int32_t playerInfo::CountEquipOfLevel(const std::vector<engine::Link<SoilItemData>>& tiles,
                                      int32_t level) const {
    int32_t count = 0;
    for (const auto& link : tiles) {
        const SoilItemData* tile = link.get();
        const SoilItemColor* color = tile ? tile->SoilItemColorCommponent() : nullptr;
        if (color && ToInt(color->EquipColor()) + 1 == level) ++count;
    }
    return count;
}

bool playerInfo::CompoundOtherEquipByNumber(
    const std::vector<engine::Link<SoilItemData>>& matchFilled, int32_t number,
    int32_t level) const {
    return CountEquipOfLevel(matchFilled, level) == number;
}

bool playerInfo::ContinuousClearByNum(
    const std::vector<engine::Link<SoilItemData>>& finishmachingEquips, int32_t /*time*/,
    int32_t number) const {
    return static_cast<int32_t>(finishmachingEquips.size()) == number;
}

void playerInfo::TaskCloseAnAccount() {
    SaveBatch batch(*this);  // the rewards and the settled flags reach the disk together
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    // Records and rows pair by position; a file made under a shorter or longer table pairs
    // only as far as both go.
    const size_t count = std::min(rows.size(), tanskList.data.size());
    for (size_t i = 0; i < count; ++i) {
        const Task& record = tanskList.data[i];
        if (!record.isAchieveTansk || record.isOK) continue;
        const TaskInfoCfg& row = *rows[i];
        if (row.CompoundEquipLevel() != 0) {
            Player& stored = GetPlayerData();
            // Kept within the levels that exist and the uses a counter holds, without overflow.
            const std::string task = "task " + std::to_string(row.ID()) + " ";
            if (row.ID() <= 1010) {
                stored.equipMaxLevel = counts::LevelCapFromUnlockLevel(row.UnlockLevelEquip(),
                                                                       task + "UnlockLevelEquip");
            } else {
                stored.hammerNumber = counts::AddSkillUsesCapped(
                    stored.hammerNumber, row.SkillHammerNumber(), task + "SkillHammerNumber");
                stored.colorNumber = counts::AddSkillUsesCapped(
                    stored.colorNumber, row.SkillColorNumber(), task + "SkillColorNumber");
                stored.moveNumber = counts::AddSkillUsesCapped(
                    stored.moveNumber, row.SkillMoveNumber(), task + "SkillMoveNumber");
            }
        } else if (row.ContinuousNumber() != 0) {
            ChangeOneEquipJsonData(row.UnlockSkinID(), row.ChickenSkinIcon());
        } else if (row.TargetScore() != 0 || row.ClearNum() != 0) {
            ChangeOtherEquipJsonDataToOpen(row.UnlockSkinID(), row.EquipSkinIcon());
        } else {
            continue;  // nothing selects a reward: it stays achieved and unsettled
        }
        ChangeTaskDataByTaskID(row.ID(), true, true);
    }
    SavePlayerList();
}

int32_t playerInfo::UnlockedLevelCap() {
    int32_t cap = GetPlayerData().equipMaxLevel;
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    const size_t count = std::min(rows.size(), tanskList.data.size());
    for (size_t i = 0; i < count; ++i) {
        const TaskInfoCfg& row = *rows[i];
        // The rows whose settlement sets the cap, as TaskCloseAnAccount chooses them.
        if (tanskList.data[i].isOK && row.CompoundEquipLevel() != 0 && row.ID() <= 1010)
            cap = std::max(cap, counts::LevelCapFromUnlockLevel(row.UnlockLevelEquip()));
    }
    return cap;
}
