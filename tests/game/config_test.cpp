// The table grammar, the loader's failures and the configuration manager.
#include <gtest/gtest.h>

#include <climits>

#include "data_fixture.h"
#include "engine/log.h"
#include "engine/utf8.h"
#include "engine/world.h"
#include "game/config/config_manager.h"
#include "game/config/csv_table.h"
#include "game/services/debug_manager.h"

namespace {

const char* kHeader = "caption line\n";

// Returns the rows read so far even when loading stops, so a test can check both the fault and
// what was kept. The error is assigned on each call, which clears an older one when the new text
// loads cleanly.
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
    // Columns that the header leaves out keep their defaults: 0 for a number and an empty string
    // for a text.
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
    // Row 3 is dropped whole, although its first three fields are valid.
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
    // The rows come in the order in which their IDs first appeared. The second row with ID 5 takes
    // the first place, ahead of 6, and its short line leaves TaskIcon at the default.
    const auto all = rows.All();
    EXPECT_EQ(all[0]->ID(), 5);
    EXPECT_EQ(all[0]->ClearNum(), 9);
    EXPECT_EQ(all[0]->TaskIcon(), "");  // nothing of the old row survives
    EXPECT_EQ(all[1]->ID(), 6);
}

// The carriage return has to come off the header line as well. If it stayed, the last name would
// be unknown and the first value under it would stop the loading.
TEST(TableGrammar, CrLfLineEndsLoad) {
    auto rows = LoadTasks("caption\r\nID,ClearNum\r\n1,5\r\n2,6\r\n");
    ASSERT_EQ(rows.Size(), 2u);
    EXPECT_EQ(rows.Get(2)->ClearNum(), 6);
}

TEST(TableGrammar, ParseTableInt) {
    // The whole field must be one decimal integer that fits in 32 bits, with spaces, tabs or a
    // carriage return allowed around it. 2147483647 is the largest value taken, one more gives
    // nothing, and a sign alone, a hexadecimal form or a fraction is refused instead of being read
    // in part.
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
    // Counted from 1. It is 0 where the fault belongs to the table and not to a field, as with a
    // text that has no header line.
    int column;
    // Rows completed before the fault, which must still be in the result.
    size_t rowsKept;
};

class TableFailures : public testing::TestWithParam<FailureCase> {};

// The cases sit close to inputs that load. A field beyond the header is a fault when it holds
// text, though an empty one from a trailing comma passes. An unknown name is a fault at the first
// row that gives it a value: row 1 with an empty field passes, row 2 with "x" stops. Of two
// carriage returns one comes off, and the other stays in the column name and makes it unknown.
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
        // Characters outside letters and digits become underscores, as test names require. The
        // cast matters because isalnum is undefined for a negative char.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TableGrammar, UnknownHeaderWithoutValuesIsHarmless) {
    std::optional<config::LoadError> err;
    auto rows = LoadTasks("c\nID,Notes\n1,\n2\n", &err);
    // Row 1 has an empty field under the unknown name and row 2 ends before it, so neither gives
    // it a value.
    EXPECT_FALSE(err);
    EXPECT_EQ(rows.Size(), 2u);
}

class ConfigManagerTest : public testing::Test {
  protected:
    engine::World world;
    engine::LogCapture log;

    // Builds a manager in the world with the two texts as its tables. Loading is done by the time
    // this returns, so a test can read the counts and the log straight away.
    ConfigManager& Make(std::string tasks, std::string equips) {
        // The callback refers to the parameters of Make, so it must run while Make does.
        // Instantiate below sees to that.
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
    // Tasks 1 and 2 both unlock 2005. The lookup gives the first in table order, and null when no
    // task matches.
    EXPECT_EQ(c.GetTaskInfoDataByEquipID(2005)->ID(), 1);
    EXPECT_EQ(c.GetTaskInfoDataByEquipID(2099), nullptr);
    // The ampersand is kept as it stands in the table; the loader does not split the field.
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
    // The count is logged after a table has loaded to its end, so a table that stops must not
    // announce one.
    EXPECT_FALSE(log.Contains("任务数量：1"));
    bool named = false;
    // The name, the line and the column have to stand in the same log line; finding them spread
    // over several is not enough.
    for (const auto& l : log.Lines())
        named |= l.find("TaskInfo") != std::string::npos && l.find("line 4") != std::string::npos &&
                 l.find("column 2") != std::string::npos;
    EXPECT_TRUE(named);
}

// ---- text that is not UTF-8 ----

// Replaces field `column` (1-based) of line `line` (1-based) of a table text.
std::string WithField(const std::string& table, int line, int column, const std::string& field) {
    auto lines = config::Split(table, '\n');
    auto fields = config::Split(lines.at(static_cast<size_t>(line - 1)), ',');
    // Both indexes are checked by at(), so a wrong line or column throws here instead of changing
    // some other field unseen.
    fields.at(static_cast<size_t>(column - 1)) = field;
    std::string joined;
    // A separator goes before each item but the first, so empty fields keep their places and the
    // columns after them do not shift.
    for (size_t j = 0; j < fields.size(); ++j)
        joined += (j ? "," : "") + fields[j];
    lines[static_cast<size_t>(line - 1)] = joined;
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

// Parses a save file as the type that its name stands for. A file that cannot be read gives false,
// and so does a name that matches none of the four types, since the status starts as Invalid.
bool SaveFileReadsBack(const testdata::TempDir& dir, const char* name) {
    const auto text = engine::ReadWholeFile(dir.File(name));
    if (!text) return false;
    std::string reason;
    OtherEquipList other;
    OneEquipList one;
    TanskList tasks;
    PlayerList player;
    const std::string n = name;
    save::ReadStatus status = save::ReadStatus::Invalid;
    if (n == OtherEquipList::kFileName) status = save::Parse(*text, other, reason);
    if (n == OneEquipList::kFileName) status = save::Parse(*text, one, reason);
    if (n == TanskList::kFileName) status = save::Parse(*text, tasks, reason);
    if (n == PlayerList::kFileName) status = save::Parse(*text, player, reason);
    return status == save::ReadStatus::Ok;
}

struct BadTextCase {
    const char* name;
    bool taskTable;  // else the equipment table
    int line;        // of the shipped table
    int column;      // the text column
    const char* columnName;
    std::string bytes;   // appended to the field
    // The bad bytes follow the shipped text, so this is the length of the field plus one. In the
    // cases below, sizeof of the same text as a literal gives that number, because it counts the
    // closing zero byte.
    size_t byteOfField;  // 1-based byte the log names
};

class TableText : public testing::TestWithParam<BadTextCase> {};

// The shipped tables with one field made invalid: one log line names the table, the line and the
// column, loading stops there, and the game starts and settles every task without aborting.
TEST_P(TableText, InvalidUtf8IsATableFaultAndTheGameGoesOn) {
    const BadTextCase& c = GetParam();
    engine::LogCapture log;
    engine::TextAsset tasks = testdata::ShippedTable("TaskInfo");
    engine::TextAsset equips = testdata::ShippedTable("EquipInfo");
    // An alias for the table under test, so that the edit and the expected message work for either
    // one while the other stays as shipped.
    engine::TextAsset& bad = c.taskTable ? tasks : equips;
    const std::string field =
        config::Split(config::Split(bad.text, '\n')[static_cast<size_t>(c.line - 1)], ',')
            .at(static_cast<size_t>(c.column - 1));
    ASSERT_FALSE(field.empty()) << c.name;
    // Ties the case to the shipped table. If that field is edited later, the test fails here with
    // a clear cause and not further down on the log text.
    ASSERT_EQ(field.size() + 1, c.byteOfField) << c.name;
    bad.text = WithField(bad.text, c.line, c.column, field + c.bytes);

    testdata::TempDir dir;
    std::unique_ptr<testdata::DataWorld> run;
    // The pointer is declared outside the macro so that the world outlives the statement and can
    // be used below.
    ASSERT_NO_THROW(run = std::make_unique<testdata::DataWorld>(dir.Path(), tasks, equips))
        << c.name;
    const std::string want = "table \"" + bad.name + "\" line " + std::to_string(c.line) +
                             " column " + std::to_string(c.column) + ": " + c.columnName +
                             " is not valid UTF-8 text (byte " + std::to_string(c.byteOfField) +
                             " of the field); loading stopped";
    // Exactly one such line: a fault that is logged twice fails as well.
    EXPECT_EQ(log.Count(want), 1u) << c.name << "\nwant: " << want;
    auto* config = ConfigManager::Instance();
    const int32_t rowsBefore = c.line - 3;  // caption and header come first
    if (c.taskTable) {
        EXPECT_EQ(config->GetTaskInfoLength(), rowsBefore) << c.name;
        EXPECT_EQ(config->GetEquipInfoLength(), 0) << c.name;  // left unread
    } else {
        // The task table loads before the equipment table, so a fault in the latter leaves the 40
        // tasks complete.
        EXPECT_EQ(config->GetTaskInfoLength(), 40) << c.name;
        EXPECT_EQ(config->GetEquipInfoLength(), rowsBefore) << c.name;
    }
    // No stored row holds the bad text.
    for (const auto& row : config->GetAllTaskInfoData())
        for (const std::string& t : {row->ChickenSkinIcon(), row->EquipSkinIcon(), row->TaskIcon(),
                                     row->TaskRequireDescription(), row->TaskRewardDescription()})
            EXPECT_TRUE(engine::IsValidUtf8(t)) << c.name;

    // Marks the tasks as achieved so that the settlement goes through the rewards of each,
    // including those whose equipment was not loaded.
    for (auto& t : run->player().GetAllTaskListData())
        t.isAchieveTansk = true;
    EXPECT_NO_THROW(run->player().TaskCloseAnAccount()) << c.name;
    // The four save files have to parse again after the settlement, which shows that no unreadable
    // text has reached them.
    for (const char* name : {PlayerList::kFileName, TanskList::kFileName, OneEquipList::kFileName,
                             OtherEquipList::kFileName})
        EXPECT_TRUE(SaveFileReadsBack(dir, name)) << c.name << " " << name;
}

// Shipped lines: task 1000 + n is on line n + 2; equipment line 3 is level One, line 6 level Four.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableText,
    testing::Values(
        BadTextCase{"chick picture byte FF", true, 18, 12, "ChickenSkinIcon", "\xFF", 10},
        BadTextCase{"skin overlong", true, 26, 13, "EquipSkinIcon", "\xC0\xAF", 14},
        BadTextCase{"condition surrogate", true, 5, 14, "TaskRequireDescription", "\xED\xA0\x80",
                    sizeof("单局合成12个白色装备")},
        BadTextCase{"reward above U+10FFFF", true, 40, 15, "TaskRewardDescription",
                    "\xF4\x90\x80\x80", sizeof("解锁水晶斧头（选用下局生效）")},
        BadTextCase{"task picture cut short", true, 3, 16, "TaskIcon", "\xE4\xB8", 11},
        BadTextCase{"equipment name stray byte", false, 6, 1, "EquipName", "\x80", sizeof("镰刀")},
        BadTextCase{"level-one pictures byte FF", false, 3, 3, "EquipIcon", "\xFF",
                    sizeof("chick_yellow&chick_brown&chick_white&chick_black")},
        BadTextCase{"skins overlong three bytes", false, 6, 3, "EquipIcon", "\xE0\x80\x80",
                    sizeof("sickle_iron|sickle_bronze|sickle_crystal")}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TableGrammar, IntegerColumnsAndEmptyHeadersIgnoreTheUtf8Check) {
    // Only text reaches a save file; elsewhere the old rules hold: letters in an integer are a
    // fault of their own, a field under an empty header name is skipped.
    std::optional<config::LoadError> err;
    // The byte FF stands under the empty header name and is skipped with its column. The icon
    // holds two valid two-byte characters, which must come through unchanged.
    auto rows = LoadTasks("c\nID,,TaskIcon\n1,\xFF,\xC3\xA9t\xC3\xA9\n2,x\n", &err);
    EXPECT_FALSE(err);
    ASSERT_EQ(rows.Size(), 2u);
    EXPECT_EQ(rows.Get(1)->TaskIcon(), "\xC3\xA9t\xC3\xA9");
    rows = LoadTasks("c\nID\n\xFF\n", &err);
    ASSERT_TRUE(err);
    // In an integer column the byte is reported as a bad integer, quoted as it stands, and not as
    // bad UTF-8.
    EXPECT_EQ(err->reason, "\"\xFF\" is not an integer for ID");
}

// ---- numbers a settlement computes with ----

struct RangeCase {
    const char* column;
    // A pointer to the getter of the column, so that one loop can check columns with different
    // accessors.
    int32_t (TaskInfoCfg::*get)() const;
    const char* text;
    int32_t stored;
    // Whether a note is expected. It is false for values right on a limit, such as 0, 20 and 999,
    // which are stored as they are.
    bool clamped;
};

// The reward columns are kept within what a reward can give (a level number, 0 where the row
// unlocks none; skill uses a counter can hold) and each value kept is noted with its place. The
// thresholds are only compared with and keep what the table says.
TEST(TableGrammar, RewardNumbersAreKeptWithinTheirRanges) {
    using R = TaskInfoCfg;
    // The level column is kept within 0..20 and the three skill columns within 0..999. The cases
    // take values on a limit, one step outside it and at the ends of the 32-bit range. The columns
    // with no range keep even those extremes and leave no note.
    const RangeCase cases[] = {
        {"UnlockLevelEquip", &R::UnlockLevelEquip, "-2147483648", 0, true},
        {"UnlockLevelEquip", &R::UnlockLevelEquip, "-1", 0, true},
        {"UnlockLevelEquip", &R::UnlockLevelEquip, "0", 0, false},
        {"UnlockLevelEquip", &R::UnlockLevelEquip, "20", 20, false},
        {"UnlockLevelEquip", &R::UnlockLevelEquip, "21", 20, true},
        {"UnlockLevelEquip", &R::UnlockLevelEquip, "999", 20, true},
        {"UnlockLevelEquip", &R::UnlockLevelEquip, "1000", 20, true},
        {"UnlockLevelEquip", &R::UnlockLevelEquip, "2147483647", 20, true},
        {"SkillHammerNumber", &R::SkillHammerNumber, "-2147483648", 0, true},
        {"SkillHammerNumber", &R::SkillHammerNumber, "-1", 0, true},
        {"SkillHammerNumber", &R::SkillHammerNumber, "0", 0, false},
        {"SkillHammerNumber", &R::SkillHammerNumber, "999", 999, false},
        {"SkillHammerNumber", &R::SkillHammerNumber, "1000", 999, true},
        {"SkillHammerNumber", &R::SkillHammerNumber, "2147483647", 999, true},
        {"SkillColorNumber", &R::SkillColorNumber, "-2147483648", 0, true},
        {"SkillColorNumber", &R::SkillColorNumber, "999", 999, false},
        {"SkillColorNumber", &R::SkillColorNumber, "2147483647", 999, true},
        {"SkillMoveNumber", &R::SkillMoveNumber, "-1", 0, true},
        {"SkillMoveNumber", &R::SkillMoveNumber, "1000", 999, true},
        {"TargetScore", &R::TargetScore, "-2147483648", INT_MIN, false},
        {"TargetScore", &R::TargetScore, "2147483647", INT_MAX, false},
        {"ClearNum", &R::ClearNum, "-1", -1, false},
        {"ClearNum", &R::ClearNum, "2147483647", INT_MAX, false},
        {"CompoundEquipNumber", &R::CompoundEquipNumber, "-2147483648", INT_MIN, false},
        {"CompoundEquipLevel", &R::CompoundEquipLevel, "2147483647", INT_MAX, false},
        {"ContinuousNumber", &R::ContinuousNumber, "1000", 1000, false},
        {"ContinuousTime", &R::ContinuousTime, "-2147483648", INT_MIN, false},
    };
    for (const RangeCase& c : cases) {
        const std::string where = std::string(c.column) + " " + c.text;
        config::RowMap<TaskInfoCfg> rows;
        // Fresh for each case, so the count of notes below belongs to one value alone.
        std::vector<config::LoadNote> notes;
        const auto err = config::LoadRows(
            std::string("c\nID,Notes,") + c.column + "\n7,,1\n8,, " + c.text + "\n", rows, &notes);
        ASSERT_FALSE(err) << where;
        ASSERT_EQ(rows.Size(), 2u) << where;
        EXPECT_EQ(((*rows.Get(8)).*c.get)(), c.stored) << where;
        ASSERT_EQ(notes.size(), c.clamped ? 1u : 0u) << where;
        if (!c.clamped) continue;
        EXPECT_EQ(notes[0].line, 4) << where;
        EXPECT_EQ(notes[0].column, 3) << where;
        // The note repeats the number without the space that stands before it in the table.
        EXPECT_EQ(notes[0].what, std::string(c.column) + " " + c.text + " is outside 0.." +
                                     (std::string(c.column) == "UnlockLevelEquip" ? "20" : "999") +
                                     "; using " + std::to_string(c.stored))
            << where;
    }
}

// A number outside its range does not stop the loading, unlike letters in the same field. The row
// is kept with 999 and 0 in place of its values, the next row follows, and the equipment table is
// read as usual.
TEST_F(ConfigManagerTest, AValueKeptWithinItsRangeIsLoggedAndTheTableLoads) {
    auto& c = Make("c\nID,SkillHammerNumber,SkillMoveNumber\n1011,2147483647,-5\n1012,1,1\n",
                   "c\nEquipName,ID,EquipIcon\nA,2001,a\n");
    EXPECT_EQ(c.GetTaskInfoLength(), 2);
    EXPECT_EQ(c.GetEquipInfoLength(), 1);
    EXPECT_EQ(log.Count("table \"TaskInfo\" line 3 column 2: SkillHammerNumber 2147483647 is "
                        "outside 0..999; using 999"),
              1u);
    EXPECT_EQ(log.Count("table \"TaskInfo\" line 3 column 3: SkillMoveNumber -5 is outside "
                        "0..999; using 0"),
              1u);
    EXPECT_TRUE(log.Contains("任务数量：2"));
}

}  // namespace
