// Each launch of the game deals a board of its own; --seed deals a given one again, and the log
// names the seed in use so that a reported game can be replayed.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Launch {
    std::string firstBoard;  // the board printed after the first move
    std::string seedLine;    // the log line naming the seed
};

// Plays one game headless (the program does so without a display too) and keeps its output.
Launch Launched(const std::string& arguments) {
    const std::string command = std::string("DISPLAY= WAYLAND_DISPLAY= NO_COLOR=1 '") +
                                FF_GAME_PROGRAM + "' --headless " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    if (pipe) {
        EXPECT_EQ(pclose(pipe), 0) << out;
    }
    Launch l;
    // "seed N (--seed N deals this game again)"
    const size_t tail = out.find(" deals this game again)");
    if (tail != std::string::npos) {
        const size_t newline = out.rfind('\n', tail);
        const size_t line = newline == std::string::npos ? 0 : newline + 1;
        l.seedLine = out.substr(line, tail - line);
    }
    const size_t first = out.find("move 1:");
    const size_t second = out.find("move 2:");
    if (first != std::string::npos) l.firstBoard = out.substr(first, second - first);
    return l;
}

TEST(LaunchSeed, EveryLaunchDealsAnotherBoardAndAGivenSeedTheSameOne) {
    const Launch a = Launched("");
    const Launch b = Launched("");
    ASSERT_FALSE(a.firstBoard.empty());
    ASSERT_FALSE(a.seedLine.empty());
    EXPECT_NE(a.seedLine, b.seedLine);
    EXPECT_NE(a.firstBoard, b.firstBoard);

    const std::string seed = a.seedLine.substr(5, a.seedLine.find(' ', 5) - 5);
    const Launch replay = Launched("--seed " + seed);
    EXPECT_EQ(replay.seedLine, a.seedLine);
    EXPECT_EQ(replay.firstBoard, a.firstBoard);
    EXPECT_EQ(Launched("--seed 7").firstBoard, Launched("--seed 7").firstBoard);
}

}  // namespace
