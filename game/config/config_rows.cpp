#include "game/config/config_rows.h"

#include <limits>

#include "game/core/counts.h"

namespace {

template <class Row>
config::Property<Row> IntColumn(std::string name, void (Row::*set)(int32_t),
                                int32_t min = std::numeric_limits<int32_t>::min(),
                                int32_t max = std::numeric_limits<int32_t>::max()) {
    return {std::move(name),
            config::Property<Row>::Kind::Int,
            [set](Row& r, int32_t v) { (r.*set)(v); },
            nullptr,
            min,
            max};
}

template <class Row>
config::Property<Row> TextColumn(std::string name, void (Row::*set)(std::string)) {
    return {std::move(name), config::Property<Row>::Kind::Text, nullptr,
            [set](Row& r, std::string v) { (r.*set)(std::move(v)); }};
}

}  // namespace

const config::PropertyTable<TaskInfoCfg>& TaskInfoCfg::Properties() {
    using R = TaskInfoCfg;
    static const config::PropertyTable<R> table = {
        IntColumn<R>("ID", &R::ID),
        IntColumn<R>("CompoundEquipLevel", &R::CompoundEquipLevel),
        IntColumn<R>("CompoundEquipNumber", &R::CompoundEquipNumber),
        IntColumn<R>("ClearNum", &R::ClearNum),
        IntColumn<R>("TargetScore", &R::TargetScore),
        IntColumn<R>("ContinuousNumber", &R::ContinuousNumber),
        IntColumn<R>("ContinuousTime", &R::ContinuousTime),
        // The columns a settlement computes with are kept within what a reward can give: a
        // level number (0 where the row unlocks none) and skill uses a counter can hold, never
        // negative, so no reward takes away what the player has. The thresholds are only
        // compared with, and some read a non-zero value as the choice of reward, so they stay
        // as written.
        IntColumn<R>("UnlockLevelEquip", &R::UnlockLevelEquip, 0, counts::kMaxLevelIndex + 1),
        IntColumn<R>("SkillHammerNumber", &R::SkillHammerNumber, 0, counts::kMaxSkillUses),
        IntColumn<R>("SkillColorNumber", &R::SkillColorNumber, 0, counts::kMaxSkillUses),
        IntColumn<R>("SkillMoveNumber", &R::SkillMoveNumber, 0, counts::kMaxSkillUses),
        TextColumn<R>("ChickenSkinIcon", &R::ChickenSkinIcon),
        TextColumn<R>("EquipSkinIcon", &R::EquipSkinIcon),
        TextColumn<R>("TaskRequireDescription", &R::TaskRequireDescription),
        TextColumn<R>("TaskRewardDescription", &R::TaskRewardDescription),
        TextColumn<R>("TaskIcon", &R::TaskIcon),
        IntColumn<R>("UnlockSkinID", &R::UnlockSkinID),
    };
    return table;
}

const config::PropertyTable<EquipInfoCfg>& EquipInfoCfg::Properties() {
    using R = EquipInfoCfg;
    static const config::PropertyTable<R> table = {
        TextColumn<R>("EquipName", &R::EquipName),
        IntColumn<R>("ID", &R::ID),
        TextColumn<R>("EquipIcon", &R::EquipIcon),
    };
    return table;
}
