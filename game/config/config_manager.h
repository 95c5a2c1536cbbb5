// The task and equipment tables, loaded from their text assets when the manager is created.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "game/config/config_rows.h"
#include "game/config/csv_table.h"
#include "game/core/singleton.h"

class ConfigManager : public SingletonMono<ConfigManager> {
  public:
    static constexpr const char* kTypeName = "ConfigManager";

    // Set with the scene, before creation.
    engine::TextAsset csvTaskInfo;
    engine::TextAsset csvEquipInfo;

    config::RowMap<TaskInfoCfg> dictTaskInfoCfg;
    config::RowMap<EquipInfoCfg> dictEquipInfoCfg;

    void Awake() override;

    /// Fills the map from the table; a fault stops the loading with one line in the platform
    /// log naming the table, the line and the column. Returns whether the whole table loaded.
    template <class Row>
    bool LoadConfig(const engine::TextAsset& csv, config::RowMap<Row>& dictCfg);

    int32_t GetTaskInfoLength() const { return static_cast<int32_t>(dictTaskInfoCfg.Size()); }
    int32_t GetEquipInfoLength() const { return static_cast<int32_t>(dictEquipInfoCfg.Size()); }
    std::vector<std::shared_ptr<TaskInfoCfg>> GetAllTaskInfoData() const {
        return dictTaskInfoCfg.All();
    }
    std::vector<std::shared_ptr<EquipInfoCfg>> GetAllEquipInfoData() const {
        return dictEquipInfoCfg.All();
    }
    std::shared_ptr<TaskInfoCfg> GetTaskInfoDataByID(int32_t id) const {
        return dictTaskInfoCfg.Get(id);
    }
    std::shared_ptr<EquipInfoCfg> GetEquipInfoDataByID(int32_t id) const {
        return dictEquipInfoCfg.Get(id);
    }
    /// The level-one pictures every player owns from the start: the first equipment row's
    /// EquipIcon list, in its order.
    std::vector<std::string> StartingOneEquipIcons() const;
    /// The first task row, in table order, whose UnlockSkinID is equipID.
    std::shared_ptr<TaskInfoCfg> GetTaskInfoDataByEquipID(int32_t equipID) const;
};
