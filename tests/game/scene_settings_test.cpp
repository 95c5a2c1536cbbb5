// Settings/Scene.json: every value that does not play is logged with its name and value and
// keeps its default; a file that cannot be read as settings at all gets one line and every
// default.
#include "game/app/scene_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "quiet_log.h"

namespace {

using Strings = std::vector<std::string>;

bool SameAsDefault(const SceneSettings& s) {
    const SceneSettings d;
    auto same = [](engine::Vec3 a, engine::Vec3 b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    return s.columns == d.columns && s.rows == d.rows && same(s.boardPosition, d.boardPosition) &&
           s.fillTime == d.fillTime && s.equipTime == d.equipTime &&
           s.levelUpClipLength == d.levelUpClipLength && same(s.rootPosition, d.rootPosition) &&
           s.cameraSize == d.cameraSize;
}

class SceneSettingsFile : public testing::Test {
  protected:
    void Write(const std::string& text) {
        std::filesystem::create_directories(dir.Path() + "/Settings");
        std::ofstream(dir.Path() + "/Settings/Scene.json", std::ios::binary) << text;
    }
    SceneSettings Read(const std::string& text) {
        Write(text);
        log.clear();
        return SceneSettings::Read(dir.Path(), log);
    }
    testdata::TempDir dir;
    Strings log;
};

struct BadValue {
    std::string member;  // a member of the file, at the top or inside "board"
    std::string line;    // the whole log line
};

TEST_F(SceneSettingsFile, EveryValueThatDoesNotPlayIsLoggedAndKeepsItsDefault) {
    const std::string file = "Settings/Scene.json: ";
    const std::string columns = "board.columns must be an integer from 2 to 5, not ";
    const std::string rows = "board.rows must be an integer from 2 to 6, not ";
    const std::string fill = "board.fillTime must be a number from 0.001 to 0.5, not ";
    const std::string equip = "board.equipTime must be a number from 0.001 to 0.5, not ";
    const std::string clip = "board.levelUpClipLength must be a number from 0.001 to 2, not ";
    const std::string point =
        " must be [x, y] with x from -2.88 to 2.88 and y from -5.112 to "
        "5.112, not ";
    const std::string camera = "cameraSize must be a number from 1 to 20, not ";
    const std::vector<BadValue> cases = {
        {R"("board": {"columns": 0})", file + columns + "0; the default 5 is used"},
        {R"("board": {"columns": -1})", file + columns + "-1; the default 5 is used"},
        {R"("board": {"columns": 1})", file + columns + "1; the default 5 is used"},
        {R"("board": {"columns": 6})", file + columns + "6; the default 5 is used"},
        {R"("board": {"columns": 1000})", file + columns + "1000; the default 5 is used"},
        {R"("board": {"columns": 4294967301})",
         file + columns + "4294967301; the default 5 is used"},
        {R"("board": {"columns": -9223372036854775808})",
         file + columns + "-9223372036854775808; the default 5 is used"},
        {R"("board": {"columns": 18446744073709551615})",
         file + columns + "18446744073709551615; the default 5 is used"},
        {R"("board": {"columns": 4.0})", file + columns + "4.0; the default 5 is used"},
        {R"("board": {"columns": "4"})", file + columns + "\"4\"; the default 5 is used"},
        {R"("board": {"columns": null})", file + columns + "null; the default 5 is used"},
        {R"("board": {"rows": 1})", file + rows + "1; the default 6 is used"},
        {R"("board": {"rows": 7})", file + rows + "7; the default 6 is used"},
        {R"("board": {"rows": 512})", file + rows + "512; the default 6 is used"},
        {R"("board": {"rows": true})", file + rows + "true; the default 6 is used"},
        {R"("board": {"fillTime": 0})", file + fill + "0; the default 0.1 is used"},
        {R"("board": {"fillTime": -0.1})", file + fill + "-0.1; the default 0.1 is used"},
        {R"("board": {"fillTime": 1e-50})", file + fill + "1e-50; the default 0.1 is used"},
        {R"("board": {"fillTime": 0.51})", file + fill + "0.51; the default 0.1 is used"},
        {R"("board": {"fillTime": 1e9})", file + fill + "1000000000.0; the default 0.1 is used"},
        {R"("board": {"fillTime": [0.1]})", file + fill + "[0.1]; the default 0.1 is used"},
        {R"("board": {"equipTime": 0})", file + equip + "0; the default 0.2 is used"},
        {R"("board": {"equipTime": 60})", file + equip + "60; the default 0.2 is used"},
        {R"("board": {"levelUpClipLength": 0})", file + clip + "0; the default 0.7 is used"},
        {R"("board": {"levelUpClipLength": 2.5})", file + clip + "2.5; the default 0.7 is used"},
        {R"("board": {"position": [3, 0]})",
         file + "board.position" + point + "[3,0]; the default [-0.2, 0] is used"},
        {R"("board": {"position": [0, -6]})",
         file + "board.position" + point + "[0,-6]; the default [-0.2, 0] is used"},
        {R"("board": {"position": [1e308, 1e308]})",
         file + "board.position" + point + "[1e+308,1e+308]; the default [-0.2, 0] is used"},
        {R"("board": {"position": [0]})",
         file + "board.position" + point + "[0]; the default [-0.2, 0] is used"},
        {R"("board": {"position": [0, 0, 0]})",
         file + "board.position" + point + "[0,0,0]; the default [-0.2, 0] is used"},
        {R"("board": {"position": {"x": 0, "y": 0}})",
         file + "board.position" + point + "{\"x\":0,\"y\":0}; the default [-0.2, 0] is used"},
        {R"("rootPosition": [0, "up"])",
         file + "rootPosition" + point + "[0,\"up\"]; the default [0, -0.1] is used"},
        {R"("rootPosition": [-2.9, 0])",
         file + "rootPosition" + point + "[-2.9,0]; the default [0, -0.1] is used"},
        {R"("cameraSize": 0)", file + camera + "0; the default 5.12 is used"},
        {R"("cameraSize": -5.12)", file + camera + "-5.12; the default 5.12 is used"},
        {R"("cameraSize": 1000)", file + camera + "1000; the default 5.12 is used"},
        {R"("cameraSize": "5")", file + camera + "\"5\"; the default 5.12 is used"},
        // Members the game does not know are named, so a typo does not pass unseen.
        {R"("board": {"colums": 4})", file + "board.colums is not a scene setting; ignored"},
        {R"("camerasize": 4)", file + "camerasize is not a scene setting; ignored"},
        {R"("board": [5, 6])", file + "board must be an object, not [5,6]; ignored"},
        // A long value is quoted only in part.
        {R"("cameraSize": ")" + std::string(500, 'x') + "\"",
         file + camera + "\"" + std::string(79, 'x') + "...; the default 5.12 is used"},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.member);
        const SceneSettings s = Read("{" + c.member + "}");
        EXPECT_EQ(log, Strings{c.line});
        EXPECT_TRUE(SameAsDefault(s));
    }
}

TEST_F(SceneSettingsFile, TheLimitsThemselvesPlay) {
    const SceneSettings low = Read(R"({"board": {"columns": 2, "rows": 2, "position": [-2.88,
        -5.112], "fillTime": 0.001, "equipTime": 0.001, "levelUpClipLength": 0.001},
        "rootPosition": [2.88, 5.112], "cameraSize": 1})");
    EXPECT_EQ(log, Strings{});
    EXPECT_EQ(low.columns, 2);
    EXPECT_EQ(low.rows, 2);
    EXPECT_FLOAT_EQ(low.boardPosition.x, -2.88f);
    EXPECT_FLOAT_EQ(low.boardPosition.y, -5.112f);
    EXPECT_FLOAT_EQ(low.fillTime, 0.001f);
    EXPECT_FLOAT_EQ(low.equipTime, 0.001f);
    EXPECT_FLOAT_EQ(low.levelUpClipLength, 0.001f);
    EXPECT_FLOAT_EQ(low.rootPosition.x, 2.88f);
    EXPECT_FLOAT_EQ(low.rootPosition.y, 5.112f);
    EXPECT_FLOAT_EQ(low.cameraSize, 1.f);

    const SceneSettings high = Read(R"({"board": {"columns": 5, "rows": 6, "fillTime": 0.5,
        "equipTime": 0.5, "levelUpClipLength": 2}, "cameraSize": 20})");
    EXPECT_EQ(log, Strings{});
    EXPECT_EQ(high.columns, 5);
    EXPECT_EQ(high.rows, 6);
    EXPECT_FLOAT_EQ(high.fillTime, 0.5f);
    EXPECT_FLOAT_EQ(high.equipTime, 0.5f);
    EXPECT_FLOAT_EQ(high.levelUpClipLength, 2.f);
    EXPECT_FLOAT_EQ(high.cameraSize, 20.f);
}

TEST_F(SceneSettingsFile, ABadValueLeavesTheOthersOfTheFileInForce) {
    const SceneSettings s = Read(R"({"board": {"columns": 4, "rows": 0, "fillTime": 0.2,
        "equipTime": 1e9}, "cameraSize": 6})");
    EXPECT_EQ(log, (Strings{"Settings/Scene.json: board.equipTime must be a number from 0.001 "
                            "to 0.5, not 1000000000.0; the default 0.2 is used",
                            "Settings/Scene.json: board.rows must be an integer from 2 to 6, "
                            "not 0; the default 6 is used"}));
    EXPECT_EQ(s.columns, 4);
    EXPECT_EQ(s.rows, 6);
    EXPECT_FLOAT_EQ(s.fillTime, 0.2f);
    EXPECT_FLOAT_EQ(s.equipTime, 0.2f);
    EXPECT_FLOAT_EQ(s.cameraSize, 6.f);
}

struct BadFile {
    const char* name;
    std::string text;
    std::string line;
};

TEST_F(SceneSettingsFile, AFileThatIsNotSettingsGetsOneLineAndEveryDefault) {
    const std::string tail = "; every scene setting keeps its default";
    const std::string large =
        R"({"board": {"columns": 4}, "x": ")" + std::string(70000, ' ') + "\"}";
    const std::vector<BadFile> cases = {
        {"not JSON", R"({"board": {"columns": 4)", "Settings/Scene.json is not JSON" + tail},
        {"empty", "", "Settings/Scene.json is not JSON" + tail},
        {"binary", std::string("\xff\xfe\x00\x01", 4), "Settings/Scene.json is not JSON" + tail},
        {"an array", R"([{"board": {"columns": 4}}])",
         "Settings/Scene.json is not a JSON object" + tail},
        {"a number", "5", "Settings/Scene.json is not a JSON object" + tail},
        {"nested too deep",
         R"({"board": {"columns": 4}, "x": )" + std::string(100, '[') + std::string(100, ']') + "}",
         "Settings/Scene.json is nested deeper than 64 levels" + tail},
        {"far too large", large,
         "Settings/Scene.json has " + std::to_string(large.size()) +
             " bytes, far more than scene settings take" + tail},
        {"a number out of range", R"({"board": {"fillTime": 1e400}})",
         "Settings/Scene.json is not JSON" + tail},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneSettings s = Read(c.text);
        EXPECT_EQ(log, Strings{c.line});
        EXPECT_TRUE(SameAsDefault(s));
    }
}

TEST(SceneSettingsApply, ValuesThatNoFileCanHoldAreRefusedToo) {
    // Built in code (a script's settings, say), a document can hold what JSON text cannot.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SceneSettings s;
    std::vector<SceneSettings::Fault> faults;
    s.Apply(nlohmann::json{{"board", {{"fillTime", inf}, {"position", {nan, 0.0}}}},
                           {"cameraSize", -inf}},
            faults);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].Describe(), "cameraSize must be a number from 1 to 20, not null");
    EXPECT_EQ(faults[0].kept, "5.12");
    EXPECT_EQ(faults[1].Describe(), "board.fillTime must be a number from 0.001 to 0.5, not null");
    EXPECT_EQ(faults[2].setting, "board.position");
    EXPECT_EQ(faults[2].kept, "[-0.2, 0]");
    EXPECT_TRUE(SameAsDefault(s));

    faults.clear();
    s.Apply(nlohmann::json::array({1, 2}), faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].setting, "");
    EXPECT_EQ(faults[0].Describe(), "must be a JSON object, not [1,2]");
}

TEST_F(SceneSettingsFile, AFileThatCannotBeReadGetsOneLine) {
    // A folder in the file's place.
    std::filesystem::create_directories(dir.Path() + "/Settings/Scene.json");
    SceneSettings s = SceneSettings::Read(dir.Path(), log);
    EXPECT_EQ(log, Strings{"Settings/Scene.json cannot be read (not a regular file); every "
                           "scene setting keeps its default"});
    EXPECT_TRUE(SameAsDefault(s));
    std::filesystem::remove(dir.Path() + "/Settings/Scene.json");

    // A file without permission to read it (simulated: the tests may run as root).
    Write(R"({"board": {"columns": 4}})");
    engine::SetReadFaultHookForTesting([](const std::string& path) {
        return path.ends_with("/Settings/Scene.json") ? EACCES : 0;
    });
    log.clear();
    s = SceneSettings::Read(dir.Path(), log);
    engine::SetReadFaultHookForTesting(nullptr);
    EXPECT_EQ(log, Strings{"Settings/Scene.json cannot be read (" + std::string(strerror(EACCES)) +
                           "); every scene setting keeps its default"});
    EXPECT_TRUE(SameAsDefault(s));
}

TEST_F(SceneSettingsFile, NoFileIsTheDefaultsWithoutALine) {
    const SceneSettings s = SceneSettings::Read(dir.Path(), log);
    EXPECT_EQ(log, Strings{});
    EXPECT_TRUE(SameAsDefault(s));
}

TEST_F(SceneSettingsFile, TheShippedFileIsTakenWhole) {
    const SceneSettings s = SceneSettings::Read(FF_ASSETS_DIR, log);
    EXPECT_EQ(log, Strings{});
    EXPECT_TRUE(SameAsDefault(s));  // the file and the built-in values agree
}

TEST_F(SceneSettingsFile, LoadWritesTheLinesToThePlatformLog) {
    Write(R"({"board": {"columns": 512, "rows": 512}})");
    const testsupport::QuietLog quiet;
    engine::LogCapture capture;
    const SceneSettings s = SceneSettings::Load(dir.Path());
    EXPECT_EQ(capture.Lines(),
              (Strings{"Settings/Scene.json: board.columns must be an integer from 2 to 5, not "
                       "512; the default 5 is used",
                       "Settings/Scene.json: board.rows must be an integer from 2 to 6, not 512; "
                       "the default 6 is used"}));
    EXPECT_EQ(s.columns, 5);
    EXPECT_EQ(s.rows, 6);
}

}  // namespace
