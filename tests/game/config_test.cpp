// The table grammar, the loader's failures and the configuration manager.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/world.h"
#include "game/config/config_manager.h"
#include "game/config/csv_table.h"
#include "game/services/debug_manager.h"

namespace {

const char* kHeader = "caption line\n";

config::RowMap<TaskInfoCfg> LoadTasks(const std::string& text,
                                      std::optional<config::LoadError>* err = nullptr) {
    config::RowMap<TaskInfoCfg> rows;
    auto e = config::LoadRows(text, rows);
    if (err) *err = e;
    return rows;
}

TEST(TableGrammar, PartialHeaderLeavesOtherPropertiesAtDefaults) {
    auto rows = LoadTasks(std::string(kHeader) + "ID,TaskIcon\n1001,task_white\n");
    ASSERT_EQ(rows.Size(), 1u);
    const auto row = rows.Get(1001);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->TaskIcon(), "task_white");
    EXPECT_EQ(row->ClearNum(), 0);
    EXPECT_EQ(row->TaskRewardDescription(), "");
}

TEST(TableGrammar, FieldRules) {
    // Trailing comma: an extra empty field, ignored. Fewer fields: defaults. Spaces around an
    // integer are allowed; a text keeps its spaces. A comma always ends a field.
    const std::string text = std::string(kHeader) +
                             "ID,ClearNum,TaskIcon,TargetScore\n"
                             "1, 7 , a b ,\n"
                             "2,+3\n"
                             "3,-4,x,y\n";
    std::optional<config::LoadError> err;
    auto rows = LoadTasks(text, &err);
    ASSERT_TRUE(err);  // "y" is no integer: row 3 stops the loading
    EXPECT_EQ(err->line, 5);
    EXPECT_EQ(err->column, 4);
    ASSERT_EQ(rows.Size(), 2u);
    EXPECT_EQ(rows.Get(1)->ClearNum(), 7);
    EXPECT_EQ(rows.Get(1)->TaskIcon(), " a b ");
    EXPECT_EQ(rows.Get(2)->ClearNum(), 3);
    EXPECT_EQ(rows.Get(2)->TaskIcon(), "");
}

TEST(TableGrammar, RepeatedIdReplacesRowInPlace) {
    auto rows =
        LoadTasks(std::string(kHeader) + "ID,ClearNum,TaskIcon\n5,1,first\n6,2,other\n5,9\n");
    ASSERT_EQ(rows.Size(), 2u);
    const auto all = rows.All();
    EXPECT_EQ(all[0]->ID(), 5);
    EXPECT_EQ(all[0]->ClearNum(), 9);
    EXPECT_EQ(all[0]->TaskIcon(), "");  // nothing of the old row survives
    EXPECT_EQ(all[1]->ID(), 6);
}

TEST(TableGrammar, CrLfLineEndsLoad) {
    auto rows = LoadTasks("caption\r\nID,ClearNum\r\n1,5\r\n2,6\r\n");
    ASSERT_EQ(rows.Size(), 2u);
    EXPECT_EQ(rows.Get(2)->ClearNum(), 6);
}

TEST(TableGrammar, ParseTableInt) {
    struct Case {
        const char* text;
        std::optional<int32_t> want;
    } cases[] = {{"12", 12},
                 {" 12 ", 12},
                 {"-7", -7},
                 {"+7", 7},
                 {"\t3\r", 3},
                 {"", std::nullopt},
                 {"-", std::nullopt},
                 {"1 2", std::nullopt},
                 {"0x10", std::nullopt},
                 {"2147483647", 2147483647},
                 {"2147483648", std::nullopt},
                 {"-2147483648", INT32_MIN},
                 {"abc", std::nullopt},
                 {"1.5", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(config::ParseTableInt(c.text), c.want) << '"' << c.text << '"';
}

struct FailureCase {
    const char* name;
    std::string text;
    int line;
    int column;
    size_t rowsKept;
};

class TableFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(TableFailures, StopWithLineAndColumnKeepingEarlierRows) {
    const FailureCase& c = GetParam();
    std::optional<config::LoadError> err;
    auto rows = LoadTasks(c.text, &err);
    ASSERT_TRUE(err) << c.name;
    EXPECT_EQ(err->line, c.line) << c.name;
    EXPECT_EQ(err->column, c.column) << c.name;
    EXPECT_EQ(rows.Size(), c.rowsKept) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableFailures,
    testing::Values(FailureCase{"one line", "only a caption", 1, 0, 0},
                    FailureCase{"too many fields", "c\nID,ClearNum\n1,2\n2,3,4\n", 4, 3, 1},
                    FailureCase{"unknown header with a value", "c\nID,Bogus\n1,\n2,x\n", 4, 2, 1},
                    FailureCase{"letters in an integer", "c\nID,ClearNum\n1,1\n2,two\n", 4, 2, 1},
                    FailureCase{"carriage return in the last name", "c\nID,ClearNum\r\r\n1,5\n", 3,
                                2, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TableGrammar, UnknownHeaderWithoutValuesIsHarmless) {
    std::optional<config::LoadError> err;
    auto rows = LoadTasks("c\nID,Notes\n1,\n2\n", &err);
    EXPECT_FALSE(err);
    EXPECT_EQ(rows.Size(), 2u);
}

class ConfigManagerTest : public testing::Test {
  protected:
    engine::World world;
    engine::LogCapture log;

    ConfigManager& Make(std::string tasks, std::string equips) {
        engine::Template tpl{"ConfigManager", [&](engine::GameObject& o) {
                                 auto& c = o.Add<ConfigManager>();
                                 c.csvTaskInfo = {"TaskInfo", tasks};
                                 c.csvEquipInfo = {"EquipInfo", equips};
                             }};
        return *world.Instantiate(tpl, nullptr).Get<ConfigManager>();
    }
};

TEST_F(ConfigManagerTest, LoadsBothTablesAndCountsThem) {
    auto& c = Make("c\nID,UnlockSkinID\n1,2005\n2,2005\n3,2006\n",
                   "c\nEquipName,ID,EquipIcon\nA,2001,a&b\n");
    EXPECT_EQ(c.GetTaskInfoLength(), 3);
    EXPECT_EQ(c.GetEquipInfoLength(), 1);
    EXPECT_TRUE(log.Contains("任务数量：3"));
    EXPECT_TRUE(log.Contains("装备数量：1"));
    EXPECT_EQ(c.GetTaskInfoDataByEquipID(2005)->ID(), 1);
    EXPECT_EQ(c.GetTaskInfoDataByEquipID(2099), nullptr);
    EXPECT_EQ(c.GetEquipInfoDataByID(2001)->EquipIcon(), "a&b");
    EXPECT_EQ(c.GetTaskInfoDataByID(4), nullptr);
    // Each call builds a fresh list over the same rows.
    EXPECT_EQ(c.GetAllTaskInfoData()[0].get(), c.GetAllTaskInfoData()[0].get());
    EXPECT_EQ(ConfigManager::Instance(), &c);
}

TEST_F(ConfigManagerTest, TaskTableErrorLeavesEquipmentUnreadAndNamesTheTable) {
    auto& c = Make("c\nID,ClearNum\n1,1\n2,x\n", "c\nEquipName,ID,EquipIcon\nA,2001,a\n");
    EXPECT_EQ(c.GetTaskInfoLength(), 1);
    EXPECT_EQ(c.GetEquipInfoLength(), 0);
    EXPECT_FALSE(log.Contains("任务数量：1"));
    bool named = false;
    for (const auto& l : log.Lines())
        named |= l.find("TaskInfo") != std::string::npos && l.find("line 4") != std::string::npos &&
                 l.find("column 2") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
