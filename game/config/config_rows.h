// Rows of the task table and the equipment table. Each column is a read/write property; the
// property table names them for the loader, so a header name finds its setter.
#pragma once

#include <cstdint>
#include <string>

#include "game/config/csv_table.h"

// An accessor pair over a field, as the tables name their columns.
#define FF_TABLE_PROPERTY(Type, Name, field) \
    Type Name() const {                      \
        return field;                        \
    }                                        \
    void Name(Type v) {                      \
        field = std::move(v);                \
    }

/// One row of the task table.
class TaskInfoCfg {
  public:
    FF_TABLE_PROPERTY(int32_t, ID, id_)
    FF_TABLE_PROPERTY(int32_t, CompoundEquipLevel, compoundEquipLevel_)
    FF_TABLE_PROPERTY(int32_t, CompoundEquipNumber, compoundEquipNumber_)
    FF_TABLE_PROPERTY(int32_t, ClearNum, clearNum_)
    FF_TABLE_PROPERTY(int32_t, TargetScore, targetScore_)
    FF_TABLE_PROPERTY(int32_t, ContinuousNumber, continuousNumber_)
    FF_TABLE_PROPERTY(int32_t, ContinuousTime, continuousTime_)
    FF_TABLE_PROPERTY(int32_t, UnlockLevelEquip, unlockLevelEquip_)
    FF_TABLE_PROPERTY(int32_t, SkillHammerNumber, skillHammerNumber_)
    FF_TABLE_PROPERTY(int32_t, SkillColorNumber, skillColorNumber_)
    FF_TABLE_PROPERTY(int32_t, SkillMoveNumber, skillMoveNumber_)
    FF_TABLE_PROPERTY(std::string, ChickenSkinIcon, chickenSkinIcon_)
    FF_TABLE_PROPERTY(std::string, EquipSkinIcon, equipSkinIcon_)
    FF_TABLE_PROPERTY(std::string, TaskRequireDescription, taskRequireDescription_)
    FF_TABLE_PROPERTY(std::string, TaskRewardDescription, taskRewardDescription_)
    FF_TABLE_PROPERTY(std::string, TaskIcon, taskIcon_)
    FF_TABLE_PROPERTY(int32_t, UnlockSkinID, unlockSkinID_)

    static const config::PropertyTable<TaskInfoCfg>& Properties();

  private:
    int32_t id_ = 0;
    int32_t compoundEquipLevel_ = 0;
    int32_t compoundEquipNumber_ = 0;
    int32_t clearNum_ = 0;
    int32_t targetScore_ = 0;
    int32_t continuousNumber_ = 0;
    int32_t continuousTime_ = 0;
    int32_t unlockLevelEquip_ = 0;
    int32_t skillHammerNumber_ = 0;
    int32_t skillColorNumber_ = 0;
    int32_t skillMoveNumber_ = 0;
    std::string chickenSkinIcon_;
    std::string equipSkinIcon_;
    std::string taskRequireDescription_;
    std::string taskRewardDescription_;
    std::string taskIcon_;
    int32_t unlockSkinID_ = 0;
};

/// One row of the equipment table: row k describes level index k.
class EquipInfoCfg {
  public:
    FF_TABLE_PROPERTY(std::string, EquipName, equipName_)
    FF_TABLE_PROPERTY(int32_t, ID, id_)
    FF_TABLE_PROPERTY(std::string, EquipIcon, equipIcon_)

    static const config::PropertyTable<EquipInfoCfg>& Properties();

  private:
    std::string equipName_;
    int32_t id_ = 0;
    std::string equipIcon_;
};

#undef FF_TABLE_PROPERTY
