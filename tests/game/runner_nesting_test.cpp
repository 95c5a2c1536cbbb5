// A script nested thousands deep (its settings, a step's value, the whole script) stops with one
// line and status 2 instead of overflowing the stack in the reader or in the message.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "data_fixture.h"
#include "game/app/runner.h"

namespace {

const char* kTooDeep = "script: nested deeper than 64 levels of arrays and objects";

std::string Arrays(int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

std::string Objects(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({"a":)";
    s += "1";
    return s + std::string(static_cast<size_t>(depth), '}');
}

TEST(RunnerNesting, AScriptNestedTooDeeplyStopsWithOneLine) {
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"settings 10,000 deep", R"({"settings":)" + Arrays(10'000) + R"(,"steps":[]})"},
        {"settings 100,000 deep", R"({"settings":)" + Arrays(100'000) + R"(,"steps":[]})"},
        {"board settings of objects 100,000 deep",
         R"({"settings":{"board":)" + Objects(100'000) + R"(},"steps":[]})"},
        {"a step's value 100,000 deep",
         R"({"steps":[{"do":"set","what":"timeScale","value":)" + Arrays(100'000) + "}]}"},
        {"the script itself, unclosed", std::string(100'000, '[')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = RunScript(c.script);
        EXPECT_EQ(r.status, ScriptRunner::kScriptError);
        EXPECT_EQ(r.error, kTooDeep);
        EXPECT_TRUE(r.lines.empty());
    }
    // 64 levels are read, and the setting's own fault is what stops the script.
    const RunResult r = RunScript(R"({"settings":)" + Arrays(63) + R"(,"steps":[]})");
    EXPECT_EQ(r.status, ScriptRunner::kScriptError);
    EXPECT_EQ(r.error.rfind(R"(script: "settings" must be a JSON object, not [[[)", 0), 0u)
        << r.error;
}

#ifdef FF_RUNNER_PROGRAM
TEST(RunnerNesting, TheCommandPrintsOneLineAndExitsWithStatusTwo) {
    testdata::TempDir dir;
    const std::string script = dir.File("deep.json");
    std::ofstream(script) << R"({"settings":)" << Arrays(100'000) << R"(,"steps":[]})";
    const std::string command = "'" FF_RUNNER_PROGRAM "' '" + script + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(out, std::string("fieldforge-run: ") + kTooDeep + "\n");
}
#endif

}  // namespace
