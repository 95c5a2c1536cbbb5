// Scripts run by the runner in the test's own process: their text, a player's start, the
// examples, and a fixture whose Run gives a script's state lines parsed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app/runner.h"
#include "quiet_log.h"
#include "test_files.h"

namespace testrunner {

using Json = nlohmann::json;

/// A player's start: the start button, the first cascade, the two pages of the guidance shown
/// on a device's first game.
inline const std::string kStart = R"({"do": "press", "path": "Canvas/PanelStart/StartButton"},
    {"do": "settle"},
    {"do": "press", "path": "Canvas/PanelGuidance/TipMenuEquip/CloseButton"},
    {"do": "press", "path": "Canvas/PanelGuidance/TipMenuSkill/CloseButton"}, )";

/// A script of the steps, with members of its own before them (`"seed": 42`, say).
inline std::string Script(const std::string& steps, const std::string& extra = "") {
    return "{" + extra + (extra.empty() ? "" : ",") + "\"steps\": [" + steps + "]}";
}

inline std::string ExamplesDir() {
    return std::string(FF_ASSETS_DIR) + "/../examples";
}

/// An example script as committed in examples/.
inline std::string Example(const std::string& name) {
    return testsupport::ReadText(ExamplesDir() + "/" + name);
}

class RunnerTest : public testing::Test {
  protected:
    testsupport::QuietLog quiet_;

    /// Runs a script that must succeed and returns its state lines, parsed.
    static std::vector<Json> Run(const std::string& script, RunnerOptions o = {}) {
        const RunResult r = RunScript(script, o);
        EXPECT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(r.error, "");
        std::vector<Json> out;
        for (const auto& l : r.lines) {
            EXPECT_EQ(l.find('\n'), std::string::npos) << "a state line is one line";
            out.push_back(Json::parse(l));
        }
        return out;
    }
};

}  // namespace testrunner
