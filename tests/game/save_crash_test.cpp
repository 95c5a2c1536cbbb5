// Power loss while saving: a child process saves in a loop and is killed at random moments;
// every file must then hold a whole valid document, never half of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "data_fixture.h"
#include "game/player/save_documents.h"

namespace {

using testdata::DataWorld;
using testdata::TempDir;

[[noreturn]] void SaveForever(const std::string& dir, int32_t start, int readyFd) {
    engine::Log::SetEcho(false);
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
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            try {
                SaveForever(dir.Path(), lastHammer + 1, ready[1]);
            } catch (...) {
                _exit(3);  // never back into the test runner in a second process
            }
        }
        // Only the child holds the write end: a child that dies early ends the reads below
        // instead of leaving them waiting for ever.
        close(ready[1]);
        // Ready, then a random number of complete rounds, then a random moment inside the next.
        const int rounds = 1 + static_cast<int>(rng() % 3);
        char byte = 0;
        bool reached = true;
        for (int r = 0; r < rounds + 1 && reached; ++r)
            reached = read(ready[0], &byte, 1) == 1;
        if (reached) usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        ASSERT_TRUE(reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself at kill " << i << ": "
            << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                  : "signal " + std::to_string(WTERMSIG(status)));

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
