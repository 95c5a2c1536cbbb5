// Power loss while saving: a child process saves in a loop and is killed at random moments;
// every file must then hold a whole valid document, never half of one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "child_process.h"
#include "data_fixture.h"
#include "game/player/save_documents.h"
#include "quiet_log.h"

namespace {

using testdata::DataWorld;
using testdata::TempDir;

[[noreturn]] void SaveForever(const std::string& dir, int32_t start, int readyFd) {
    const testsupport::QuietLog quiet;
    DataWorld run(dir);
    auto& p = run.player();
    const char tick = 1;
    (void)!write(readyFd, &tick, 1);  // the parent kills only once saving is under way
    for (int32_t n = start;; ++n) {
        p.GetPlayerData().hammerNumber = n;
        p.SavePlayerList();
        p.ChangeTaskDataByTaskID(1001 + n % 40, true, n % 2 == 0);
        p.SaveOneEquipList();
        p.ChangeOtherEquipJsonDataToMask(2002 + n % 9, n % 2 ? "x" : "sprout_bronze");
        (void)!write(readyFd, &tick, 1);  // one more round of saves is complete
    }
}

template <class Doc>
Doc ReadValid(const std::string& path) {
    Doc doc;
    std::string reason;
    const auto text = engine::ReadWholeFile(path);
    EXPECT_TRUE(text) << path;
    EXPECT_EQ(save::Parse(text.value_or(""), doc, reason), save::ReadStatus::Ok)
        << path << ": " << reason;
    return doc;
}

TEST(SaveCrash, KilledWhileSavingLeavesOldOrNewDocumentEveryTime) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have";
#endif
    TempDir dir;
    { DataWorld first(dir.Path()); }
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 1500);
    int32_t lastHammer = 0;
    constexpr int kKills = 300;
    for (int i = 0; i < kKills; ++i) {
        // Only the child holds the pipe's write end: a child that dies early ends the reads
        // below instead of leaving them waiting for ever.
        testsupport::Child child(
            [&](int readyFd) { SaveForever(dir.Path(), lastHammer + 1, readyFd); });
        ASSERT_TRUE(child.Started());
        // Ready, then a random number of complete rounds, then a random moment inside the next.
        const int rounds = 1 + static_cast<int>(rng() % 3);
        char byte = 0;
        auto read = testsupport::Child::Read::Byte;
        for (int r = 0; r < rounds + 1 && read == testsupport::Child::Read::Byte; ++r)
            read = child.Next(byte);
        if (read == testsupport::Child::Read::Byte) usleep(static_cast<useconds_t>(delayUs(rng)));
        const std::string ending = child.KillAndReap();
        ASSERT_TRUE(read == testsupport::Child::Read::Byte && child.Killed())
            << "the child stopped by itself at kill " << i << ": " << ending
            << (read == testsupport::Child::Read::TimedOut ? ", after a minute without a word"
                                                           : "");

        const auto players = ReadValid<PlayerList>(dir.File("PlayerListText.Json"));
        ASSERT_FALSE(players.data.empty());
        EXPECT_GE(players.data[0].hammerNumber, lastHammer) << "went back to an older save";
        lastHammer = players.data[0].hammerNumber;
        EXPECT_EQ(ReadValid<TanskList>(dir.File("TaskListText.Json")).data.size(), 40u);
        EXPECT_FALSE(ReadValid<OneEquipList>(dir.File("EquipOneListText.Json")).data.empty());
        EXPECT_EQ(ReadValid<OtherEquipList>(dir.File("EquipOtherListText.Json")).data.size(), 19u);
        if (HasFailure()) return;
    }
    EXPECT_GT(lastHammer, kKills / 10)
        << "the children hardly saved anything: the test proves little";
}

}  // namespace
