#include "game/config/config_rows.h"

namespace {

template <class Row>
config::Property<Row> IntColumn(std::string name, void (Row::*set)(int32_t)) {
    return {std::move(name), config::Property<Row>::Kind::Int,
            [set](Row& r, int32_t v) { (r.*set)(v); }, nullptr};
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
        IntColumn<R>("UnlockLevelEquip", &R::UnlockLevelEquip),
        IntColumn<R>("SkillHammerNumber", &R::SkillHammerNumber),
        IntColumn<R>("SkillColorNumber", &R::SkillColorNumber),
        IntColumn<R>("SkillMoveNumber", &R::SkillMoveNumber),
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
