// The tests' child processes: however a child ends, the parent hears of it at once and says how,
// so a test of processes fails instead of hanging.
#include "child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using testsupport::Child;
using namespace std::chrono_literals;

#ifdef __EMSCRIPTEN__
#define SKIP_WITHOUT_FORK() \
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have"
#else
#define SKIP_WITHOUT_FORK() (void)0
#endif

// A wait far longer than a test may take: a read that reaches it was left waiting on a pipe that
// the parent itself still held open, and the test fails instead of passing at the deadline.
constexpr auto kLongWait = 30s;

struct EarlyEnd {
    const char* name;
    void (*body)(int fd);
    const char* ending;
};

void PrintTo(const EarlyEnd& e, std::ostream* os) {
    *os << e.name;
}

class ChildEndingEarly : public testing::TestWithParam<EarlyEnd> {};

TEST_P(ChildEndingEarly, EndsTheParentsReadAtOnceAndSaysHow) {
    SKIP_WITHOUT_FORK();
    Child child(GetParam().body);
    ASSERT_TRUE(child.Started());
    char byte = 0;
    EXPECT_EQ(child.Next(byte, kLongWait), Child::Read::Ended);
    EXPECT_EQ(child.KillAndReap(), GetParam().ending);
    EXPECT_FALSE(child.Killed());
}

INSTANTIATE_TEST_SUITE_P(
    BeforeAWord, ChildEndingEarly,
    testing::Values(EarlyEnd{"Exits", [](int) { _exit(5); }, "exit 5"},
                    EarlyEnd{"Returns", [](int) {}, "exit 0"},
                    EarlyEnd{"Throws", [](int) { throw std::runtime_error("no"); }, "exit 3"},
                    EarlyEnd{"Aborts", [](int) { abort(); }, "signal 6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Child, ThatSpokeAndLivesOnIsKilledAndReaped) {
    SKIP_WITHOUT_FORK();
    Child child([](int fd) {
        const char said = 'y';
        (void)!write(fd, &said, 1);
        for (;;)
            pause();
    });
    ASSERT_TRUE(child.Started());
    char byte = 0;
    ASSERT_EQ(child.Next(byte, kLongWait), Child::Read::Byte);
    EXPECT_EQ(byte, 'y');
    EXPECT_EQ(child.KillAndReap(), "signal 9");
    EXPECT_TRUE(child.Killed());
}

TEST(Child, ThatSaysNothingEndsTheWaitAtItsDeadline) {
    SKIP_WITHOUT_FORK();
    Child child([](int) {
        for (;;)
            pause();
    });
    ASSERT_TRUE(child.Started());
    char byte = 0;
    EXPECT_EQ(child.Next(byte, 50ms), Child::Read::TimedOut);
    EXPECT_EQ(child.Ending(), "still running");
    // The destructor kills it: no process outlives the test.
}

}  // namespace
