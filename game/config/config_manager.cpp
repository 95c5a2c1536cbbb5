#include "game/config/config_manager.h"

#include <string>

#include "engine/log.h"
#include "game/services/debug_manager.h"

namespace {

std::string Where(const engine::TextAsset& csv, int line, int column) {
    std::string where = "table \"" + csv.name + "\" line " + std::to_string(line);
    if (column > 0) where += " column " + std::to_string(column);
    return where;
}

}  // namespace

template <class Row>
bool ConfigManager::LoadConfig(const engine::TextAsset& csv, config::RowMap<Row>& dictCfg) {
    std::vector<config::LoadNote> clamped;
    const auto error = config::LoadRows(csv.text, dictCfg, &clamped);
    for (const auto& note : clamped)
        engine::Log::Write(Where(csv, note.line, note.column) + ": " + note.what);
    if (!error) return true;
    engine::Log::Write(Where(csv, error->line, error->column) + ": " + error->reason +
                       "; loading stopped");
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

std::vector<std::string> ConfigManager::StartingOneEquipIcons() const {
    const auto rows = dictEquipInfoCfg.All();
    return rows.empty() ? std::vector<std::string>{}
                        : config::Split(rows.front()->EquipIcon(), '&');
}
