// The test binaries' guard of the log's echo: quiet while it lives, the echo it found after.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "quiet_log.h"

namespace {

using testsupport::QuietLog;

void QuietScopeFailingAnAssertion() {
    const QuietLog quiet;
    ASSERT_TRUE(false) << "a failure that returns early";
}

TEST(QuietLog, KeepsLinesOffTheTerminalButNotFromTheSinks) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the echo goes to the console there, not to standard error";
#endif
    ASSERT_TRUE(engine::Log::Echoing());
    testing::internal::CaptureStderr();
    {
        const engine::LogCapture capture;
        const QuietLog quiet;
        engine::Log::Write("quiet line");
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{"quiet line"});
    }
    engine::Log::Write("loud line");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("quiet line"), std::string::npos) << err;
    EXPECT_NE(err.find("loud line"), std::string::npos) << err;
}

TEST(QuietLog, GivesBackTheEchoItFoundEvenAfterAFailedAssertion) {
    EXPECT_FATAL_FAILURE(QuietScopeFailingAnAssertion(), "a failure that returns early");
    EXPECT_TRUE(engine::Log::Echoing());
}

TEST(QuietLog, NestedGuardsLeaveTheEchoAsTheOuterFoundIt) {
    {
        const QuietLog outer;
        {
            const QuietLog inner;
            EXPECT_FALSE(engine::Log::Echoing());
        }
        EXPECT_FALSE(engine::Log::Echoing()) << "the inner guard turned the echo on too early";
    }
    EXPECT_TRUE(engine::Log::Echoing());
    engine::Log::SetEcho(false);
    { const QuietLog quiet; }
    EXPECT_FALSE(engine::Log::Echoing()) << "a guard turned on an echo that was off";
    engine::Log::SetEcho(true);
}

}  // namespace
