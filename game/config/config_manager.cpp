#include "game/config/config_manager.h"

#include <string>

#include "engine/log.h"
#include "game/services/debug_manager.h"

template <class Row>
bool ConfigManager::LoadConfig(const engine::TextAsset& csv, config::RowMap<Row>& dictCfg) {
    const auto error = config::LoadRows(csv.text, dictCfg);
    if (!error) return true;
    std::string where = "table \"" + csv.name + "\" line " + std::to_string(error->line);
    if (error->column > 0) where += " column " + std::to_string(error->column);
    engine::Log::Write(where + ": " + error->reason + "; loading stopped");
    return false;
}

void ConfigManager::Awake() {
    SingletonMono<ConfigManager>::Awake();
    if (!LoadConfig(csvTaskInfo, dictTaskInfoCfg)) return;
    if (!LoadConfig(csvEquipInfo, dictEquipInfoCfg)) return;
    DebugManager::Instance()->MyDebug("任务数量：" + std::to_string(GetTaskInfoLength()));
    DebugManager::Instance()->MyDebug("装备数量：" + std::to_string(GetEquipInfoLength()));
}

std::shared_ptr<TaskInfoCfg> ConfigManager::GetTaskInfoDataByEquipID(int32_t equipID) const {
    for (const auto& row : dictTaskInfoCfg.All())
        if (row->UnlockSkinID() == equipID) return row;
    return nullptr;
}
