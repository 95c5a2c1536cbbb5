// The four save files: defaults, round trips, the change operations and bad files.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "game/player/save_documents.h"
#include "test_files.h"

namespace {

using testdata::DataWorld;
using testdata::TempDir;

const char* kFiles[] = {"PlayerListText.Json", "TaskListText.Json", "EquipOneListText.Json",
                        "EquipOtherListText.Json"};

using testsupport::ReadOrMissing;

TEST(SaveFiles, FirstLaunchCreatesAllFourAndASecondReadsThemUnchanged) {
    TempDir dir;
    std::vector<std::string> first;
    {
        DataWorld run(dir.Path());
        auto& p = run.player();
        ASSERT_EQ(p.GetAllTaskListData().size(), 40u);
        for (const auto& t : p.GetAllTaskListData())
            EXPECT_FALSE(t.isAchieveTansk || t.isOK);
        EXPECT_EQ(p.GetPlayerData().equipMaxLevel, 10);
        EXPECT_EQ(p.GetPlayerData().hammerNumber, 2);
        EXPECT_EQ(p.GetAllOtherEquipListData().size(), 19u);
        for (const char* f : kFiles)
            first.push_back(ReadOrMissing(dir.File(f)));
    }
    for (const auto& text : first)
        ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(first[0],
              "\xEF\xBB\xBF{\"data\":[{\"equipMaxLevel\":10,\"hammerNumber\":2,\"colorNumber\":2,"
              "\"moveNumber\":2}]}");
    {
        DataWorld again(dir.Path());
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(ReadOrMissing(dir.File(kFiles[i])), first[i]) << kFiles[i];
    }
}

TEST(SaveFiles, DeletingOnlyTheTaskFileResetsOnlyTaskProgress) {
    TempDir dir;
    {
        DataWorld run(dir.Path());
        run.player().ChangeTaskDataByTaskID(1001, true, true);
        run.player().GetPlayerData().hammerNumber = 7;
        run.player().SavePlayerList();
    }
    std::filesystem::remove(dir.File("TaskListText.Json"));
    DataWorld again(dir.Path());
    EXPECT_FALSE(again.player().GetAllTaskListData()[0].isOK);
    EXPECT_EQ(again.player().GetPlayerData().hammerNumber, 7);
}

TEST(SaveFiles, DefaultSkinsOpenTheFirstSkinOfLevelsTwoToEleven) {
    TempDir dir;
    DataWorld run(dir.Path());
    const auto& others = run.player().GetAllOtherEquipListData();
    for (size_t k = 0; k < others.size(); ++k) {
        const auto& skins = others[k].otherEquipStruct;
        ASSERT_FALSE(skins.empty());
        const bool firstOpen = k + 1 <= 10;  // record k is table row k + 1
        EXPECT_EQ(skins[0].isOpen, firstOpen) << k;
        EXPECT_EQ(skins[0].isMask, firstOpen) << k;
        for (size_t s = 1; s < skins.size(); ++s)
            EXPECT_FALSE(skins[s].isOpen || skins[s].isMask);
    }
}

TEST(SaveFiles, ChangeOperations) {
    TempDir dir;
    DataWorld run(dir.Path());
    auto& p = run.player();
    const std::string otherPath = dir.File("EquipOtherListText.Json");

    // Selecting a skin unselects every other skin of its level, and saves.
    p.ChangeOtherEquipJsonDataToMask(2003, "hoe_crystal");
    auto* hoe = p.GetOtherEquipByEquipID(2003);
    ASSERT_TRUE(hoe);
    EXPECT_FALSE(hoe->otherEquipStruct[0].isMask);
    EXPECT_TRUE(hoe->otherEquipStruct[2].isMask);
    EXPECT_NE(ReadOrMissing(otherPath).find("hoe_crystal\",\"isOpen\":false,\"isMask\":true"),
              std::string::npos);

    // Unlocking a name the level does not have changes and writes nothing.
    std::filesystem::remove(otherPath);
    p.ChangeOtherEquipJsonDataToOpen(2003, "no_such_skin");
    EXPECT_FALSE(engine::FileExists(otherPath));
    p.ChangeOtherEquipJsonDataToOpen(2003, "hoe_bronze");
    EXPECT_TRUE(hoe->otherEquipStruct[1].isOpen);
    EXPECT_TRUE(engine::FileExists(otherPath));

    // Appending a level-one picture twice keeps it twice.
    p.ChangeOneEquipJsonData(2001, "chick_red");
    p.ChangeOneEquipJsonData(2001, "chick_red");
    EXPECT_EQ(p.GetOneEquipByEquipID(2001)->equipIcon,
              "chick_yellow&chick_brown&chick_white&chick_black&chick_red&chick_red");

    // A task change saves even when no record matches.
    std::filesystem::remove(dir.File("TaskListText.Json"));
    p.ChangeTaskDataByTaskID(999999, true, true);
    EXPECT_TRUE(engine::FileExists(dir.File("TaskListText.Json")));
}

TEST(SaveFiles, SingleSkinRowGivesOneSkin) {
    TempDir dir;
    DataWorld run(dir.Path(), testdata::ShippedTable("TaskInfo"),
                  {"EquipInfo", "c\nEquipName,ID,EquipIcon\nA,2001,a&b\nB,2002,only\n"});
    ASSERT_EQ(run.player().GetAllOtherEquipListData().size(), 1u);
    EXPECT_EQ(run.player().GetAllOtherEquipListData()[0].otherEquipStruct.size(), 1u);
}

struct CorruptCase {
    const char* name;
    std::string content;
};

class CorruptSaveFile : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptSaveFile, IsKeptAsideLoggedAndReplacedByDefaultsForThatFileAlone) {
    for (const char* file : kFiles) {
        TempDir dir;
        { DataWorld first(dir.Path()); }
        const std::string others =
            ReadOrMissing(dir.File(file == std::string(kFiles[0]) ? kFiles[1] : kFiles[0]));
        {
            std::ofstream out(dir.File(file), std::ios::binary);
            out << GetParam().content;
        }
        engine::LogCapture log;
        DataWorld run(dir.Path());
        const bool empty = GetParam().content.empty() || GetParam().content == "\xEF\xBB\xBF";
        if (empty) {
            EXPECT_FALSE(engine::FileExists(dir.File(file) + ".broken")) << file;
        } else {
            EXPECT_EQ(ReadOrMissing(dir.File(file) + ".broken"), GetParam().content) << file;
            bool logged = false;
            for (const auto& l : log.Lines())
                logged |=
                    l.find(file) != std::string::npos && l.find(".broken") != std::string::npos;
            EXPECT_TRUE(logged) << file;
        }
        // Defaults for the broken file, the other files untouched.
        EXPECT_EQ(run.player().GetPlayerData().equipMaxLevel, 10);
        EXPECT_EQ(run.player().GetAllTaskListData().size(), 40u);
        EXPECT_EQ(ReadOrMissing(dir.File(file == std::string(kFiles[0]) ? kFiles[1] : kFiles[0])),
                  others);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptSaveFile,
    testing::Values(CorruptCase{"truncated", "\xEF\xBB\xBF{\"data\":[{\"equipMaxLevel\":1"},
                    CorruptCase{"wrong_shape", "{\"data\":5}"}, CorruptCase{"array", "[1,2,3]"},
                    CorruptCase{"wrong_member_type",
                                "{\"data\":[{\"equipMaxLevel\":\"x\",\"tanskID\":\"y\","
                                "\"equipID\":\"z\"}]}"},
                    CorruptCase{"empty", ""}, CorruptCase{"only_bom", "\xEF\xBB\xBF"},
                    CorruptCase{"random_bytes", std::string("\x13\xff\x00\x7f\x80zz\x01", 8)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFiles, ABrokenFileIsNeverOverwrittenByALaterOne) {
    TempDir dir;
    { DataWorld first(dir.Path()); }
    const std::string path = dir.File("PlayerListText.Json");
    for (const char* content : {"broken one", "broken two"}) {
        { std::ofstream(path, std::ios::binary) << content; }
        DataWorld run(dir.Path());
    }
    EXPECT_EQ(ReadOrMissing(path + ".broken"), "broken one");
    EXPECT_EQ(ReadOrMissing(path + ".broken1"), "broken two");
}

TEST(SaveDocuments, ParseSkipsTheByteOrderMarkAndKeepsMemberOrder) {
    OtherEquipList doc;
    std::string reason;
    ASSERT_EQ(
        save::Parse(
            "\xEF\xBB\xBF{\"data\":[{\"equipID\":2002,\"equipName\":\"n\",\"otherEquipStruct\":"
            "[{\"equipIcon\":\"a\",\"isOpen\":true,\"isMask\":false}]}]}",
            doc, reason),
        save::ReadStatus::Ok);
    EXPECT_EQ(save::Serialize(doc),
              "\xEF\xBB\xBF{\"data\":[{\"equipID\":2002,\"equipName\":\"n\",\"otherEquipStruct\":"
              "[{\"equipIcon\":\"a\",\"isOpen\":true,\"isMask\":false}]}]}");
}

}  // namespace
