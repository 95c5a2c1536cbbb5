// The tables we ship are game data: these rules keep every task reachable, its reward the one
// its family is meant to give, and every reward visible.
#include <gtest/gtest.h>

#include <set>

#include "engine/resources.h"
#include "engine/world.h"
#include "game/app/scene_settings.h"
#include "game/config/config_manager.h"
#include "game/player/const_manager.h"

namespace {

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Holds(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

class ShippedTables : public testing::Test {
  protected:
    void SetUp() override {
        engine::Resources res({FF_ASSETS_DIR});
        auto tasks = res.LoadTextAsset("Tables/TaskInfo.csv");
        auto equips = res.LoadTextAsset("Tables/EquipInfo.csv");
        ASSERT_TRUE(tasks && equips);
        engine::Template tpl{"ConfigManager", [&](engine::GameObject& o) {
                                 auto& c = o.Add<ConfigManager>();
                                 c.csvTaskInfo = *tasks;
                                 c.csvEquipInfo = *equips;
                             }};
        config_ = world_.Instantiate(tpl, nullptr).Get<ConfigManager>();
        ASSERT_EQ(config_->GetTaskInfoLength(), 40);
        ASSERT_EQ(config_->GetEquipInfoLength(), 20);
        rows_ = config_->GetAllTaskInfoData();
        equips_ = config_->GetAllEquipInfoData();
    }
    const TaskInfoCfg& At(int position) const { return *rows_[static_cast<size_t>(position - 1)]; }
    // Skins of an equipment row, or nothing when the ID is no row after the first.
    std::vector<std::string> SkinsOf(int32_t equipID, size_t* rowIndex = nullptr) const {
        for (size_t k = 1; k < equips_.size(); ++k) {
            if (equips_[k]->ID() != equipID) continue;
            if (rowIndex) *rowIndex = k;
            return config::Split(equips_[k]->EquipIcon(), '|');
        }
        return {};
    }
    // Which reward the settlement's column order selects.
    static std::string RewardKind(const TaskInfoCfg& r) {
        if (r.CompoundEquipLevel() != 0) return r.ID() <= 1010 ? "level cap" : "skills";
        if (r.ContinuousNumber() != 0) return "level-one picture";
        if (r.TargetScore() != 0 || r.ClearNum() != 0) return "skin";
        return "none";
    }

    engine::World world_;
    ConfigManager* config_ = nullptr;
    std::vector<std::shared_ptr<TaskInfoCfg>> rows_;
    std::vector<std::shared_ptr<EquipInfoCfg>> equips_;
};

TEST_F(ShippedTables, EquipmentTableHasOneRowPerLevel) {
    for (size_t k = 0; k < equips_.size(); ++k)
        EXPECT_EQ(equips_[k]->ID(), 2001 + static_cast<int>(k));
    EXPECT_EQ(equips_.front()->ID(), ConstManager::EquipStartIndex);
    EXPECT_EQ(equips_.back()->ID(), ConstManager::EquipEndIndex);
    const auto initial = config::Split(equips_[0]->EquipIcon(), '&');
    EXPECT_EQ(initial.size(), 4u);
    std::set<std::string> names(initial.begin(), initial.end());
    for (size_t k = 1; k < equips_.size(); ++k) {
        for (const auto& skin : config::Split(equips_[k]->EquipIcon(), '|')) {
            EXPECT_FALSE(skin.empty()) << "row " << k;
            EXPECT_TRUE(names.insert(skin).second) << "picture name used twice: " << skin;
        }
    }
}

TEST_F(ShippedTables, EveryFamilyGivesItsReward) {
    struct Family {
        int first, last;
        const char* reward;
    } families[] = {{1, 10, "level cap"},
                    {11, 15, "skills"},
                    {16, 21, "level-one picture"},
                    {22, 30, "skin"},
                    {31, 39, "skin"}};
    for (const auto& f : families)
        for (int p = f.first; p <= f.last; ++p)
            EXPECT_EQ(RewardKind(At(p)), f.reward) << "position " << p;
    // The completion task: nothing to settle, since it is settled when it is announced.
    EXPECT_EQ(RewardKind(At(40)), "none");
    std::set<int32_t> ids;
    for (const auto& r : rows_)
        EXPECT_TRUE(ids.insert(r->ID()).second) << r->ID();
}

TEST_F(ShippedTables, ThresholdsRiseWithinEachFamily) {
    auto rising = [&](int first, int last, auto value) {
        for (int p = first + 1; p <= last; ++p)
            EXPECT_GT(value(At(p)), value(At(p - 1))) << "position " << p;
    };
    rising(1, 10, [](const TaskInfoCfg& r) { return r.CompoundEquipNumber(); });
    rising(11, 15, [](const TaskInfoCfg& r) { return r.CompoundEquipLevel(); });
    rising(16, 21, [](const TaskInfoCfg& r) { return r.ContinuousNumber(); });
    rising(22, 30, [](const TaskInfoCfg& r) { return r.TargetScore(); });
    rising(31, 39, [](const TaskInfoCfg& r) { return r.ClearNum(); });
    EXPECT_EQ(At(1).CompoundEquipNumber(), 1);
}

TEST_F(ShippedTables, LevelCapRisesStepByStepToTwentyAndShowsTheNewLevel) {
    int32_t cap = 11;  // the default cap index 10 is level Eleven
    for (int p = 1; p <= 10; ++p) {
        const auto& r = At(p);
        EXPECT_LE(r.ID(), 1010);
        EXPECT_GE(r.UnlockLevelEquip(), cap) << "position " << p;
        EXPECT_LE(r.UnlockLevelEquip(), cap + 1) << "position " << p;
        cap = r.UnlockLevelEquip();
        // The unlocked level's single skin is opened and selected by the task.
        size_t row = 0;
        const auto skins = SkinsOf(r.UnlockSkinID(), &row);
        EXPECT_EQ(skins.size(), 1u) << "position " << p;
        EXPECT_EQ(static_cast<int32_t>(row) + 1, r.UnlockLevelEquip()) << "position " << p;
    }
    EXPECT_EQ(cap, 20);
}

TEST_F(ShippedTables, OtherEquipTasksCountReachableLevelsAndGiveSkills) {
    for (int p = 11; p <= 15; ++p) {
        const auto& r = At(p);
        EXPECT_GT(r.ID(), 1010);
        EXPECT_GE(r.CompoundEquipLevel(), 2);
        EXPECT_LE(r.CompoundEquipLevel(), 9);  // a normal tile ends at level Nine at most
        EXPECT_GT(r.CompoundEquipNumber(), 0);
        EXPECT_GT(r.SkillHammerNumber() + r.SkillColorNumber() + r.SkillMoveNumber(), 0);
    }
}

TEST_F(ShippedTables, LevelOnePicturesAreNewAndDistinct) {
    const auto initial = config::Split(equips_[0]->EquipIcon(), '&');
    std::set<std::string> seen(initial.begin(), initial.end());
    for (int p = 16; p <= 21; ++p) {
        const auto& r = At(p);
        EXPECT_EQ(r.UnlockSkinID(), ConstManager::EquipStartIndex);
        EXPECT_FALSE(r.ChickenSkinIcon().empty());
        EXPECT_TRUE(seen.insert(r.ChickenSkinIcon()).second) << r.ChickenSkinIcon();
        EXPECT_GE(r.ContinuousNumber(), 3);  // a merge holds two tiles at least
    }
}

TEST_F(ShippedTables, SkinRewardsAreListedLockedAndShownOnTheBoard) {
    std::set<std::string> rewarded;
    for (int p = 22; p <= 39; ++p) {
        const auto& r = At(p);
        size_t row = 0;
        const auto skins = SkinsOf(r.UnlockSkinID(), &row);
        ASSERT_FALSE(skins.empty()) << "position " << p;
        // Levels Two to Ten show their selected skin; the first skin is open from the start.
        EXPECT_GE(row, 1u);
        EXPECT_LE(row, 9u) << "position " << p;
        const auto at = std::find(skins.begin(), skins.end(), r.EquipSkinIcon());
        ASSERT_NE(at, skins.end()) << r.EquipSkinIcon();
        EXPECT_NE(at, skins.begin()) << "already open: " << r.EquipSkinIcon();
        EXPECT_TRUE(rewarded.insert(r.EquipSkinIcon()).second) << r.EquipSkinIcon();
    }
}

TEST_F(ShippedTables, TextsFitOneLineOfTheTaskList) {
    // A rough bound; tests/render/task_texts_test.cpp measures the texts in the font.
    for (const auto& r : rows_) {
        EXPECT_FALSE(r->TaskRequireDescription().empty()) << r->ID();
        EXPECT_FALSE(r->TaskRewardDescription().empty()) << r->ID();
        EXPECT_FALSE(r->TaskIcon().empty()) << r->ID();
        EXPECT_LE(CodePoints(r->TaskRequireDescription()), 14u) << r->TaskRequireDescription();
        EXPECT_LE(CodePoints(r->TaskRewardDescription()), 16u) << r->TaskRewardDescription();
    }
}

TEST_F(ShippedTables, RewardsThatWaitForTheNextGameSaySo) {
    // The level cap and the skill uses are copied from the saves at each game start, and the
    // board takes its pictures then: every reward shows from the next game. A skin is only
    // unlocked; the collection chooses it.
    for (int p = 1; p <= 40; ++p) {
        const std::string& text = At(p).TaskRewardDescription();
        const std::string kind = RewardKind(At(p));
        if (kind == "none")
            EXPECT_FALSE(Holds(text, "下局")) << text;
        else if (kind == "skin")
            EXPECT_TRUE(EndsWith(text, "（选用下局生效）")) << text;
        else
            EXPECT_TRUE(EndsWith(text, "（下局生效）")) << text;
    }
}

TEST_F(ShippedTables, TextsNameTheThresholdAndWhetherItCountsOneGame) {
    auto n = [](int32_t v) { return std::to_string(v); };
    for (int p = 1; p <= 10; ++p) {
        const auto& r = At(p);
        EXPECT_TRUE(StartsWith(r.TaskRequireDescription(), "单局")) << r.TaskRequireDescription();
        EXPECT_TRUE(
            Holds(r.TaskRequireDescription(), "合成" + n(r.CompoundEquipNumber()) + "个白色"))
            << r.TaskRequireDescription();
        EXPECT_TRUE(StartsWith(r.TaskRewardDescription(),
                               "装备上限提升至" + n(r.UnlockLevelEquip()) + "级"))
            << r.TaskRewardDescription();
    }
    for (int p = 11; p <= 15; ++p) {
        const auto& r = At(p);
        EXPECT_TRUE(StartsWith(r.TaskRequireDescription(), "场上恰有"))
            << r.TaskRequireDescription();
        EXPECT_TRUE(Holds(r.TaskRequireDescription(), "恰有" + n(r.CompoundEquipNumber()) + "个" +
                                                          n(r.CompoundEquipLevel()) + "级"))
            << r.TaskRequireDescription();
    }
    for (int p = 16; p <= 21; ++p) {
        const auto& r = At(p);
        EXPECT_TRUE(StartsWith(r.TaskRequireDescription(), "一次合成"))
            << r.TaskRequireDescription();
        EXPECT_TRUE(Holds(r.TaskRequireDescription(), "合成" + n(r.ContinuousNumber()) + "个方块"))
            << r.TaskRequireDescription();
    }
    for (int p = 22; p <= 30; ++p) {
        const auto& r = At(p);
        EXPECT_TRUE(StartsWith(r.TaskRequireDescription(), "单局")) << r.TaskRequireDescription();
        EXPECT_TRUE(EndsWith(r.TaskRequireDescription(), "达到" + n(r.TargetScore())))
            << r.TaskRequireDescription();
    }
    for (int p = 31; p <= 39; ++p) {
        const auto& r = At(p);
        EXPECT_TRUE(StartsWith(r.TaskRequireDescription(), "单局")) << r.TaskRequireDescription();
        EXPECT_TRUE(Holds(r.TaskRequireDescription(), "第" + n(r.ClearNum()) + "步"))
            << r.TaskRequireDescription();
    }
}

TEST_F(ShippedTables, TileCountsFitTheShippedBoard) {
    std::vector<std::string> log;
    const SceneSettings settings = SceneSettings::Read(FF_ASSETS_DIR, log);
    EXPECT_TRUE(log.empty());
    const int32_t cells = settings.columns * settings.rows;
    for (int p = 11; p <= 15; ++p)
        EXPECT_LE(At(p).CompoundEquipNumber(), cells) << "position " << p;
    for (int p = 16; p <= 21; ++p)
        EXPECT_LE(At(p).ContinuousNumber(), cells) << "position " << p;
}

}  // namespace
