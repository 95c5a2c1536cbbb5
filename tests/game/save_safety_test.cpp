// What a player earned survives a hostile disk: files that cannot be read are never written over,
// failed writes are made again until they succeed, a settlement and its reward reach the disk
// together even when the process is killed in the middle, and stored numbers out of range are
// brought back into the game's ranges.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "game/player/save_queue.h"
#include "quiet_log.h"
#include "test_files.h"

#include <nlohmann/json.hpp>

namespace {

using testdata::DataWorld;
using testdata::TempDir;

const std::vector<std::string> kDocs = {"PlayerListText.Json", "TaskListText.Json",
                                        "EquipOneListText.Json", "EquipOtherListText.Json"};

using testsupport::ReadOrMissing;

using testsupport::WriteBytes;

// Clears the file hooks at the end of a test, whatever happens in it.
struct Hooks {
    ~Hooks() {
        engine::SetReadFaultHookForTesting(nullptr);
        engine::SetWriteFaultHookForTesting(nullptr);
        engine::SetBeforeRenameHookForTesting(nullptr);
    }
};

// Every log line while it lives, kept off the terminal.
struct LogCapture {
    testsupport::QuietLog quiet;
    std::vector<std::string> Lines() const { return capture.Lines(); }
    /// Lines that hold part.
    static size_t Count(const std::vector<std::string>& lines, const std::string& part) {
        size_t n = 0;
        for (const auto& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
    engine::LogCapture capture;
};

// Four tasks of the shipped table, one of each reward: the level cap (1001: level 12),
// a hammer (1011), the red chick (1016) and the bronze sprout skin (1022).
constexpr size_t kCap = 0, kHammer = 10, kChick = 15, kSkin = 21;
const size_t kRewarded[] = {kCap, kHammer, kChick, kSkin};

// Achieves and settles the four tasks as the board's checks do, one batch per task.
void SettleFour(playerInfo& p) {
    for (size_t i : kRewarded) {
        playerInfo::SaveBatch batch(p);
        p.ChangeTaskDataByTaskID(p.GetAllTaskListData()[i].tanskID, true, false);
        p.TaskCloseAnAccount();
    }
}

// What a start finds for each of the four tasks: settled with its reward given exactly once,
// or not settled and no reward. Never one without the other. With allAchievedSettled, an
// achieved task is settled too (as every settlement of a batch leaves it).
void ExpectEachRewardMatchesItsTask(DataWorld& run, const std::string& where,
                                    bool allAchievedSettled = true) {
    playerInfo& p = run.player();
    const auto& tasks = p.GetAllTaskListData();
    const Player& stored = p.GetPlayerData();
    const std::string chicks = p.GetOneEquipByEquipID(2001)->equipIcon;
    const bool skinOpen = p.GetOtherEquipByEquipID(2002)->otherEquipStruct[1].isOpen;
    for (size_t i : kRewarded) {
        if (allAchievedSettled) {
            EXPECT_EQ(tasks[i].isAchieveTansk, tasks[i].isOK) << where << ": task " << i + 1;
        }
    }
    EXPECT_EQ(stored.equipMaxLevel, tasks[kCap].isOK ? 11 : 10) << where;
    EXPECT_EQ(stored.hammerNumber, tasks[kHammer].isOK ? 3 : 2) << where;
    const size_t red = chicks.find("chick_red");
    EXPECT_EQ(red != std::string::npos, tasks[kChick].isOK) << where << ": " << chicks;
    if (red != std::string::npos) {
        EXPECT_EQ(chicks.find("chick_red", red + 1), std::string::npos) << where << ": twice";
    }
    EXPECT_EQ(skinOpen, tasks[kSkin].isOK) << where;
}

// ---- a file that is there but cannot be read ----

class UnreadableFile : public ::testing::TestWithParam<std::string> {};

TEST_P(UnreadableFile, IsNeverWrittenOverAndNothingElseIsWrittenInThatRun) {
    TempDir dir;
    {
        DataWorld first(dir.Path());
        first.player().GetPlayerData().equipMaxLevel = 18;
        first.player().SavePlayerList();
    }
    std::vector<std::string> before;
    for (const auto& f : kDocs)
        before.push_back(ReadOrMissing(dir.File(f)));
    Hooks hooks;
    const std::string locked = dir.File(GetParam());
    engine::SetReadFaultHookForTesting(
        [&](const std::string& path) { return path == locked ? EACCES : 0; });
    LogCapture log;
    {
        DataWorld run(dir.Path());
        SettleFour(run.player());
        run.player().ChangeOtherEquipJsonDataToMask(2003, "hoe_crystal");
        run.world.Quit();
        EXPECT_TRUE(run.player().SavesLocked());
    }
    const auto lines = log.Lines();
    EXPECT_EQ(LogCapture::Count(lines, "cannot be read (Permission denied)"), 1u);
    engine::SetReadFaultHookForTesting(nullptr);
    for (size_t i = 0; i < kDocs.size(); ++i) {
        EXPECT_EQ(ReadOrMissing(dir.File(kDocs[i])), before[i]) << kDocs[i] << " was written";
        EXPECT_FALSE(engine::FileExists(dir.File(kDocs[i]) + ".broken")) << kDocs[i];
    }

    // Once it can be read again, everything is as it was.
    DataWorld later(dir.Path());
    EXPECT_EQ(later.player().GetPlayerData().equipMaxLevel, 18);
    EXPECT_FALSE(later.player().SavesLocked());
}

INSTANTIATE_TEST_SUITE_P(EachDocument, UnreadableFile, ::testing::ValuesIn(kDocs),
                         [](const auto& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

TEST(UnreadableFile, AFolderInPlaceOfADocumentIsLeftAlone) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("TaskListText.Json"));
    WriteBytes(dir.File("TaskListText.Json/keep"), "x");
    LogCapture log;
    {
        DataWorld run(dir.Path());
        EXPECT_TRUE(run.player().SavesLocked());
        EXPECT_EQ(run.player().GetAllTaskListData().size(), 40u);  // defaults in memory
    }
    EXPECT_EQ(ReadOrMissing(dir.File("TaskListText.Json/keep")), "x");
    EXPECT_EQ(LogCapture::Count(log.Lines(), "not a regular file"), 1u);
}

// ---- writes that fail ----

// Every write fails until `failures` writes have failed, then all succeed.
class FailingWrites : public ::testing::TestWithParam<int> {};

TEST_P(FailingWrites, AreMadeAgainUntilEveryRewardIsOnDisk) {
    TempDir dir;
    { DataWorld first(dir.Path()); }
    Hooks hooks;
    int left = GetParam();
    engine::SetWriteFaultHookForTesting(
        [&](const std::string&) { return left-- > 0 ? ENOSPC : 0; });
    LogCapture log;
    {
        DataWorld run(dir.Path());
        SettleFour(run.player());
        // The player goes on choosing skins; each choice is a save that also retries the rest.
        for (int i = 0; i < 30; ++i)
            run.player().ChangeOtherEquipJsonDataToMask(2003, i % 2 ? "hoe_bronze" : "hoe_iron");
        run.world.Quit();
    }
    const auto lines = log.Lines();
    engine::SetWriteFaultHookForTesting(nullptr);
    DataWorld after(dir.Path());
    ExpectEachRewardMatchesItsTask(after, "after " + std::to_string(GetParam()) + " failures");
    for (size_t i : kRewarded)
        EXPECT_TRUE(after.player().GetAllTaskListData()[i].isOK) << i;
    const auto* hoe = after.player().GetOtherEquipByEquipID(2003);
    EXPECT_TRUE(hoe->otherEquipStruct[1].isMask);  // the last choice, "hoe_bronze"
    // Each document's failure is logged once, not at every save.
    for (const auto& f : kDocs)
        EXPECT_LE(LogCapture::Count(lines, f + " could not be written"), 1u);
    EXPECT_EQ(LogCapture::Count(lines, "notice: "), 1u);
}

INSTANTIATE_TEST_SUITE_P(OneToSixty, FailingWrites, ::testing::Range(1, 61));

TEST(FailingWrites, AFolderThatCannotBeMadeIsLoggedOncePerDocument) {
    TempDir dir;
    WriteBytes(dir.File("file"), "");
    LogCapture log;
    {
        DataWorld run(dir.File("file/data"));  // a folder under a file cannot be made
        for (int i = 0; i < 10; ++i)
            run.player().SavePlayerList();
        EXPECT_TRUE(run.player().HasUnsavedDocuments());
    }
    const auto lines = log.Lines();
    EXPECT_EQ(LogCapture::Count(lines, "cannot create the data folder"), kDocs.size());
}

// ---- a kill at every save of a settlement ----

enum class KillAt { BeforeWrite, BeforeRename };

int g_killAfter = 0;

// Counts the file operations of the settlement and dies at the chosen one, as a kill would.
void CountAndMaybeDie() {
    if (--g_killAfter == 0) raise(SIGKILL);
}

// The child settles the four tasks. With batched false it saves each task as achieved on its own
// first: a kill then may leave an achieved task that is not yet settled, which the next
// settlement settles (it settles every achieved task).
[[noreturn]] void SettleAndDie(const std::string& dir, KillAt at, int n, bool batched) {
    const testsupport::QuietLog quiet;
    DataWorld run(dir);
    g_killAfter = n;
    if (at == KillAt::BeforeWrite)
        engine::SetWriteFaultHookForTesting([](const std::string&) {
            CountAndMaybeDie();
            return 0;
        });
    else
        engine::SetBeforeRenameHookForTesting(CountAndMaybeDie);
    playerInfo& p = run.player();
    if (batched) {
        SettleFour(p);
    } else {
        for (size_t i : kRewarded) {
            p.ChangeTaskDataByTaskID(p.GetAllTaskListData()[i].tanskID, true, false);
            p.TaskCloseAnAccount();
        }
    }
    _exit(g_killAfter > 0 ? 3 : 0);  // 3: fewer operations than the kill point
}

struct KillCase {
    KillAt at;
    bool batched;
};

class SettlementKill : public ::testing::TestWithParam<KillCase> {};

TEST_P(SettlementKill, NeverLeavesASettledTaskWithoutItsRewardOrARewardTwice) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have";
#endif
    int points = 0;
    for (int n = 1;; ++n) {
        TempDir dir;
        { DataWorld first(dir.Path()); }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SettleAndDie(dir.Path(), GetParam().at, n, GetParam().batched);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 3) << "the settlement itself failed";
            break;  // past the last operation
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        ++points;
        const testsupport::QuietLog quiet;
        const std::string where = "killed at operation " + std::to_string(n);
        {
            DataWorld after(dir.Path());
            ExpectEachRewardMatchesItsTask(after, where, GetParam().batched);
            // The next settlement finishes what is achieved, and grants nothing twice.
            after.player().TaskCloseAnAccount();
        }
        DataWorld again(dir.Path());
        ExpectEachRewardMatchesItsTask(again, where + ", then a settlement");
        if (HasFailure()) return;
    }
    EXPECT_GE(points, 8) << "the settlement made fewer saves than expected";
}

INSTANTIATE_TEST_SUITE_P(
    EveryPoint, SettlementKill,
    ::testing::Values(KillCase{KillAt::BeforeWrite, true}, KillCase{KillAt::BeforeRename, true},
                      KillCase{KillAt::BeforeWrite, false}, KillCase{KillAt::BeforeRename, false}),
    [](const auto& info) {
        return std::string(info.param.at == KillAt::BeforeWrite ? "BeforeWrite" : "BeforeRename") +
               (info.param.batched ? "Batched" : "OneTaskFileSaveFirst");
    });

// A journal that could not have come from a run of ours is kept aside and nothing of it is
// written: it never chooses a path, and never puts an invalid document in place of a save.
TEST(SaveJournal, ThatCannotBeUsedWholeIsKeptAsideAndChangesNoFile) {
    const std::string cases[] = {
        R"({"files":[{"name":"../escape.txt","text":"x"}]})",
        R"({"files":[{"name":"PlayerListText.Json","text":"not a document"}]})",
        R"({"files":[{"name":"PlayerListText.Json"}]})",
        R"({"files":{}})",
        "{broken",
    };
    for (const std::string& journalText : cases) {
        TempDir dir;
        { DataWorld first(dir.Path()); }
        const std::string before = ReadOrMissing(dir.File("PlayerListText.Json"));
        const std::string journal = dir.File(SaveQueue::kJournalName);
        WriteBytes(journal, journalText);
        LogCapture log;
        { DataWorld run(dir.Path()); }
        EXPECT_FALSE(engine::FileExists(dir.Path() + "/../escape.txt"));
        EXPECT_EQ(ReadOrMissing(dir.File("PlayerListText.Json")), before) << journalText;
        EXPECT_FALSE(engine::FileExists(journal)) << journalText;
        EXPECT_EQ(ReadOrMissing(journal + ".broken"), journalText);
        EXPECT_EQ(LogCapture::Count(log.Lines(), "save journal"), 1u) << journalText;
    }
}

TEST(SaveJournal, LeftByAnInterruptedBatchIsFinishedAtTheNextStart) {
    TempDir dir;
    { DataWorld first(dir.Path()); }
    const std::string journal = dir.File(SaveQueue::kJournalName);
    nlohmann::json doc;
    // Texts as the game writes them: whole records.
    doc["files"] = {{{"name", "PlayerListText.Json"},
                     {"text",
                      "\xEF\xBB\xBF{\"data\":[{\"equipMaxLevel\":15,\"hammerNumber\":4,"
                      "\"colorNumber\":2,\"moveNumber\":2}]}"}},
                    {{"name", "EquipOneListText.Json"},
                     {"text",
                      "{\"data\":[{\"equipID\":2001,\"equipName\":\"x\","
                      "\"equipIcon\":\"chick_red\"}]}"}}};
    WriteBytes(journal, doc.dump());
    {
        DataWorld run(dir.Path());
        EXPECT_EQ(run.player().GetPlayerData().equipMaxLevel, 15);
        EXPECT_EQ(run.player().GetOneEquipByEquipID(2001)->equipIcon, "chick_red");
    }
    EXPECT_FALSE(engine::FileExists(journal));
    DataWorld again(dir.Path());
    EXPECT_EQ(again.player().GetPlayerData().hammerNumber, 4);
}

// A journal whose texts are documents, but not the game's own for the files they name, is kept
// aside whole: nothing of it is written, and the progress on disk stays as it was.
struct JournalCase {
    const char* name;
    const char* file;  // the document the entry names
    // The entry's text, from the data folder's documents as the first runs left them.
    std::function<std::string(const std::string& dir)> text;
    const char* why;  // in the log line
};

void PrintTo(const JournalCase& c, std::ostream* os) {
    *os << c.name;
}

nlohmann::ordered_json DocumentOf(const std::string& path) {
    std::string text = ReadOrMissing(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return nlohmann::ordered_json::parse(text);
}

// The document at dir/name, changed, as the game would write it.
std::string Changed(const std::string& dir, const std::string& name,
                    const std::function<void(nlohmann::ordered_json&)>& change) {
    nlohmann::ordered_json j = DocumentOf(dir + "/" + name);
    change(j);
    return "\xEF\xBB\xBF" + j.dump();
}

constexpr size_t kSettledTasks = 15;

class WrongJournalText : public ::testing::TestWithParam<JournalCase> {};

TEST_P(WrongJournalText, IsKeptAsideAndNoSettledTaskIsLost) {
    const JournalCase& c = GetParam();
    TempDir dir;
    {
        DataWorld first(dir.Path());
        playerInfo& p = first.player();
        for (size_t i = 0; i < kSettledTasks; ++i)
            p.ChangeTaskDataByTaskID(p.GetAllTaskListData()[i].tanskID, true, false);
        p.TaskCloseAnAccount();
    }
    std::vector<std::string> before;
    for (const auto& f : kDocs)
        before.push_back(ReadOrMissing(dir.File(f)));
    nlohmann::json doc;
    doc["files"] = {{{"name", c.file}, {"text", c.text(dir.Path())}}};
    const std::string journal = dir.File(SaveQueue::kJournalName);
    WriteBytes(journal, doc.dump());
    LogCapture log;
    {
        DataWorld run(dir.Path());
        size_t settled = 0;
        for (const Task& t : run.player().GetAllTaskListData())
            settled += t.isOK;
        EXPECT_EQ(settled, kSettledTasks);
    }
    for (size_t i = 0; i < kDocs.size(); ++i)
        EXPECT_EQ(ReadOrMissing(dir.File(kDocs[i])), before[i]) << kDocs[i] << " was written";
    EXPECT_FALSE(engine::FileExists(journal));
    EXPECT_EQ(ReadOrMissing(journal + ".broken"), doc.dump()) << "not kept aside whole";
    const auto lines = log.Lines();
    ASSERT_EQ(LogCapture::Count(lines, "save journal"), 1u) << testing::PrintToString(lines);
    for (const auto& line : lines)
        if (line.find("save journal") != std::string::npos) {
            EXPECT_NE(line.find(std::string("its text for ") + c.file +
                                " is no valid document: " + c.why),
                      std::string::npos)
                << line;
        }
}

INSTANTIATE_TEST_SUITE_P(
    NotTheFilesOwn, WrongJournalText,
    ::testing::Values(
        JournalCase{
            "APlayerRecordAsTheTasks", "TaskListText.Json",
            [](const std::string& dir) { return ReadOrMissing(dir + "/PlayerListText.Json"); },
            "record 0 has no member tanskID"},
        JournalCase{"NoTasks", "TaskListText.Json",
                    [](const std::string&) { return std::string(R"({"data":[]})"); },
                    "it holds 0 records where the file holds 40"},
        JournalCase{"ATaskDropped", "TaskListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "TaskListText.Json",
                                       [](auto& j) { j["data"].erase(j["data"].size() - 1); });
                    },
                    "it holds 39 records where the file holds 40"},
        JournalCase{"TasksInAnotherOrder", "TaskListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "TaskListText.Json",
                                       [](auto& j) { std::swap(j["data"][0], j["data"][20]); });
                    },
                    "its record 0 is 1021 where the file's is 1001"},
        JournalCase{"ASettledTaskUnsettled", "TaskListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "TaskListText.Json",
                                       [](auto& j) { j["data"][3]["isOK"] = false; });
                    },
                    "it takes back the progress of task 1004"},
        JournalCase{"AnAchievedTaskTakenBack", "TaskListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "TaskListText.Json", [](auto& j) {
                            j["data"][0]["isAchieveTansk"] = false;
                            j["data"][0]["isOK"] = false;
                        });
                    },
                    "it takes back the progress of task 1001"},
        JournalCase{"TaskRecordsCutShort", "TaskListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "TaskListText.Json", [](auto& j) {
                            for (auto& r : j["data"])
                                r.erase("isOK");
                        });
                    },
                    "record 0 has no member isOK"},
        JournalCase{
            "TheTasksAsThePlayer", "PlayerListText.Json",
            [](const std::string& dir) { return ReadOrMissing(dir + "/TaskListText.Json"); },
            "record 0 has no member equipMaxLevel"},
        JournalCase{"APlayerRecordCutShort", "PlayerListText.Json",
                    [](const std::string&) {
                        return std::string(R"({"data":[{"equipMaxLevel":15,"hammerNumber":4}]})");
                    },
                    "record 0 has no member colorNumber"},
        JournalCase{"APlayerRecordWithAStrayMember", "PlayerListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "PlayerListText.Json",
                                       [](auto& j) { j["data"][0]["isOK"] = true; });
                    },
                    "record 0 has a member isOK of no such record"},
        JournalCase{"TwoPlayerRecords", "PlayerListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "PlayerListText.Json",
                                       [](auto& j) { j["data"].push_back(j["data"][0]); });
                    },
                    "it holds 2 records where the file holds 1"},
        JournalCase{"NoLevelOnePictures", "EquipOneListText.Json",
                    [](const std::string&) { return std::string(R"({"data":[]})"); },
                    "it holds 0 records where the file holds 1"},
        JournalCase{
            "TheSkinsAsTheLevelOnePictures", "EquipOneListText.Json",
            [](const std::string& dir) { return ReadOrMissing(dir + "/EquipOtherListText.Json"); },
            "record 0 has no member equipIcon"},
        JournalCase{"ASkinCutShort", "EquipOtherListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "EquipOtherListText.Json", [](auto& j) {
                            j["data"][2]["otherEquipStruct"][0].erase("isMask");
                        });
                    },
                    "record 2 otherEquipStruct 0 has no member isMask"},
        JournalCase{"MoreThanData", "EquipOtherListText.Json",
                    [](const std::string& dir) {
                        return Changed(dir, "EquipOtherListText.Json",
                                       [](auto& j) { j["files"] = 1; });
                    },
                    "the document holds more than its data"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a settlement leaves in the journal, its texts the game's own, is written at the next start.
TEST(SaveJournal, WithTheGamesOwnTextsIsReplayed) {
    TempDir dir;
    { DataWorld first(dir.Path()); }
    const std::string tasks = Changed(dir.Path(), "TaskListText.Json", [](auto& j) {
        j["data"][0]["isAchieveTansk"] = true;
        j["data"][0]["isOK"] = true;
    });
    const std::string player = Changed(dir.Path(), "PlayerListText.Json",
                                       [](auto& j) { j["data"][0]["equipMaxLevel"] = 11; });
    const std::string skins = Changed(dir.Path(), "EquipOtherListText.Json", [](auto& j) {
        j["data"][2]["otherEquipStruct"][1]["isOpen"] = true;
    });
    nlohmann::json doc;
    doc["files"] = {{{"name", "PlayerListText.Json"}, {"text", player}},
                    {{"name", "TaskListText.Json"}, {"text", tasks}},
                    {{"name", "EquipOtherListText.Json"}, {"text", skins}}};
    const std::string journal = dir.File(SaveQueue::kJournalName);
    WriteBytes(journal, doc.dump());
    LogCapture log;
    { DataWorld run(dir.Path()); }
    EXPECT_EQ(ReadOrMissing(dir.File("PlayerListText.Json")), player);
    EXPECT_EQ(ReadOrMissing(dir.File("TaskListText.Json")), tasks);
    EXPECT_EQ(ReadOrMissing(dir.File("EquipOtherListText.Json")), skins);
    EXPECT_FALSE(engine::FileExists(journal));
    EXPECT_FALSE(engine::FileExists(journal + ".broken"));
    EXPECT_EQ(LogCapture::Count(log.Lines(), "save journal"), 0u);
}

// ---- stored numbers out of range ----

struct StoredNumber {
    const char* record;
    int32_t equipMaxLevel, hammerNumber;  // as read back
    bool clamped;
};

class StoredNumbers : public ::testing::TestWithParam<StoredNumber> {};

TEST_P(StoredNumbers, AreClampedOnReadingAndSumsNeverOverflow) {
    TempDir dir;
    WriteBytes(dir.File("PlayerListText.Json"), GetParam().record);
    LogCapture log;
    DataWorld run(dir.Path());
    playerInfo& p = run.player();
    EXPECT_EQ(p.GetPlayerData().equipMaxLevel, GetParam().equipMaxLevel);
    EXPECT_EQ(p.GetPlayerData().hammerNumber, GetParam().hammerNumber);
    p.Init();
    p.AddHammerNumber(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.HammerNumber(), 999);
    p.ReduceHammerNumber(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(p.HammerNumber(), 999);
    p.ReduceHammerNumber(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.HammerNumber(), 0);
    const auto lines = log.Lines();
    EXPECT_EQ(LogCapture::Count(lines, "clamped to") > 0, GetParam().clamped);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, StoredNumbers,
    ::testing::Values(
        StoredNumber{R"({"data":[{"equipMaxLevel":10,"hammerNumber":2}]})", 10, 2, false},
        StoredNumber{R"({"data":[{"equipMaxLevel":2147483647,"hammerNumber":2147483647}]})", 19,
                     999, true},
        StoredNumber{R"({"data":[{"equipMaxLevel":-2147483648,"hammerNumber":-2147483648}]})", 0, 0,
                     true},
        StoredNumber{R"({"data":[{"equipMaxLevel":19,"hammerNumber":999}]})", 19, 999, false},
        StoredNumber{R"({"data":[{"equipMaxLevel":0,"hammerNumber":0}]})", 0, 0, false},
        StoredNumber{R"({"data":[{"equipMaxLevel":20,"hammerNumber":1000}]})", 19, 999, true},
        StoredNumber{R"({"data":[{"equipMaxLevel":-1,"hammerNumber":-1}]})", 0, 0, true}));

TEST(OversizedDocument, IsKeptAsideAndNotReadAgainAtEveryGameStart) {
    TempDir dir;
    { DataWorld first(dir.Path()); }
    std::string big = R"({"data":[)";
    for (int i = 0; i < 60000; ++i)
        big += R"({"equipID":2002,"equipName":"x"},)";
    big += R"({"equipID":2002}]})";
    WriteBytes(dir.File("EquipOtherListText.Json"), big);
    LogCapture log;
    DataWorld run(dir.Path());
    EXPECT_EQ(run.player().GetAllOtherEquipListData().size(), 19u);
    EXPECT_EQ(ReadOrMissing(dir.File("EquipOtherListText.Json.broken")), big);
    EXPECT_EQ(LogCapture::Count(log.Lines(), "far larger than a save can be"), 1u);
}

}  // namespace
