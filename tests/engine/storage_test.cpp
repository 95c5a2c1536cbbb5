// The preference store and files: persistence, crash safety, bad data and asynchronous reads.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using enginetest::ReadText;
using enginetest::TempDir;
using enginetest::WriteText;

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- preferences ----

struct PrefsTest : ::testing::Test {
    TempDir dir;
    std::string folder = dir.File("data");  // not there yet: the first write makes it
};

TEST_F(PrefsTest, ValuesSurviveAReloadAndMissingKeysReadTheDefault) {
    {
        Preferences p(folder);
        EXPECT_EQ(p.GetInt("best", 7), 7);
        EXPECT_FALSE(p.HasKey("best"));
        p.SetInt("best", 1234);
        p.SetInt("sound", 0);
        p.SetInt("low", -2147483647 - 1);
        p.SetInt("gone", 5);
        p.DeleteKey("gone");
    }
    Preferences p(folder);
    EXPECT_EQ(p.GetInt("best", 7), 1234);
    EXPECT_EQ(p.GetInt("sound", 9), 0);
    EXPECT_EQ(p.GetInt("low"), -2147483647 - 1);
    EXPECT_TRUE(p.HasKey("sound"));
    EXPECT_FALSE(p.HasKey("gone"));
    EXPECT_EQ(p.GetInt("gone", 3), 3);
    EXPECT_EQ(p.GetInt("never"), 0);
}

TEST_F(PrefsTest, TheWorldKeepsItsPreferencesInItsWritableFolder) {
    engine::WorldConfig config;
    config.writableDir = folder;
    {
        engine::World world(config);
        world.prefs().SetInt("Guide", 1);
    }
    EXPECT_EQ(Preferences(folder).GetInt("Guide"), 1);
}

TEST_F(PrefsTest, CrashBetweenWritingAndRenamingLeavesTheOldFileReadable) {
    Preferences(folder).SetInt("best", 10);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        engine::SetBeforeRenameHookForTesting([] { ::_exit(0); });
        Preferences(folder).SetInt("best", 99);
        ::_exit(3);  // the hook never ran
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the write did not reach the rename";

    Preferences fresh(folder);
    EXPECT_EQ(fresh.GetInt("best"), 10);
    fresh.SetInt("best", 11);  // the leftover temporary file is no obstacle
    EXPECT_EQ(Preferences(folder).GetInt("best"), 11);
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndDefaultsAreUsed) {
    const std::string garbage = "{\"best\": 12,";  // cut off
    WriteText(folder + "/prefs.json", garbage);
    engine::LogCapture log;
    Preferences p(folder);
    EXPECT_EQ(p.GetInt("best", -1), -1);
    EXPECT_FALSE(log.Lines().empty());

    std::vector<std::string> kept;
    for (const auto& name : FilesIn(folder))
        if (ReadText(folder + "/" + name) == garbage) kept.push_back(name);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0], "prefs.json");

    p.SetInt("best", 5);
    EXPECT_EQ(Preferences(folder).GetInt("best"), 5);
    EXPECT_EQ(ReadText(folder + "/" + kept[0]), garbage);  // still kept after the next write

    // A second corruption is kept too, beside the first.
    const std::string garbage2 = "[1,";
    WriteText(folder + "/prefs.json", garbage2);
    EXPECT_EQ(Preferences(folder).GetInt("best", -1), -1);
    size_t copies = 0;
    for (const auto& name : FilesIn(folder)) {
        const std::string text = ReadText(folder + "/" + name);
        copies += text == garbage || text == garbage2;
    }
    EXPECT_EQ(copies, 2u);
}

struct ParseCase {
    const char* text;
    bool isObject;
    std::map<std::string, int> values;
};

TEST(PrefsParse, KeepsOnly32BitIntegersOfAnObject) {
    const std::vector<ParseCase> cases = {
        {R"({"a": 1, "b": -3})", true, {{"a", 1}, {"b", -3}}},
        {R"({"max": 2147483647, "min": -2147483648})",
         true,
         {{"max", 2147483647}, {"min", -2147483647 - 1}}},
        {R"({"big": 2147483648, "small": -2147483649, "a": 2})", true, {{"a", 2}}},
        {R"({"huge": 18446744073709551615, "wraps": 9223372036854775808})", true, {}},
        {R"({"f": 1.5, "s": "7", "t": true, "n": null, "o": {}, "l": [1]})", true, {}},
        {"{}", true, {}},
        {"", false, {}},
        {"[1, 2]", false, {}},
        {"42", false, {}},
        {"{\"a\": 1", false, {}},
    };
    for (const auto& c : cases) {
        std::map<std::string, int> out;
        EXPECT_EQ(Preferences::Parse(c.text, out), c.isObject) << c.text;
        if (c.isObject) {
            EXPECT_EQ(out, c.values) << c.text;
        }
    }
}

// ---- files ----

TEST(WriteFileAtomically, WritesAndReplacesWholeFilesAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.File("save.json");
    ASSERT_TRUE(engine::WriteFileAtomically(path, "first, and longer"));
    EXPECT_EQ(engine::ReadWholeFile(path), "first, and longer");
    ASSERT_TRUE(engine::WriteFileAtomically(path, "second"));
    EXPECT_EQ(engine::ReadWholeFile(path), "second");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"save.json"});

    engine::LogCapture log;
    EXPECT_FALSE(engine::WriteFileAtomically(dir.File("no/such/folder/x.json"), "x"));
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_FALSE(engine::ReadWholeFile(dir.File("missing.json")).has_value());
}

class Reader : public engine::Behaviour {
  public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

struct AsyncReadTest : enginetest::WorldFixture {
    std::string shipped = data.File("readonly/AdIDText/AndroidAdID.json");
    void SetUp() override { WriteText(shipped, R"({"banner": []})"); }
};

TEST_F(AsyncReadTest, CompletesOnTheNextFrame) {
    Reader& reader = world.CreateObject("Reader").Add<Reader>();
    std::shared_ptr<engine::AsyncRead> found, missing;
    reader.onUpdate = [&] {
        if (Frame() == 3) {
            found = world.files().ReadAsync(shipped, Frame());
            missing = world.files().ReadAsync(data.File("readonly/none.json"), Frame());
        }
    };
    Steps(3);
    ASSERT_TRUE(found && missing);
    EXPECT_FALSE(found->IsDone() || missing->IsDone());  // not in the frame that issued them
    EXPECT_TRUE(world.AnythingMoving());
    Steps(1);
    EXPECT_TRUE(found->IsDone());
    EXPECT_EQ(found->Error(), "");
    EXPECT_EQ(found->Text(), R"({"banner": []})");
    EXPECT_TRUE(missing->IsDone());
    EXPECT_NE(missing->Error().find("none.json"), std::string::npos) << missing->Error();
    EXPECT_EQ(missing->Text(), "");
    EXPECT_FALSE(world.files().HasPendingReads());
}

TEST_F(AsyncReadTest, ReadIssuedBetweenFramesCompletesInTheFollowingFrame) {
    Steps(2);
    auto read = world.files().ReadAsync(shipped, Frame());
    EXPECT_FALSE(read->IsDone());
    Steps(1);
    EXPECT_TRUE(read->IsDone());
    EXPECT_EQ(read->Error(), "");
}

TEST(FileSystemFolders, WritableFolderDefaultsUnderTheUsersDataHome) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.Str().c_str(), 1);
    engine::FileSystem files("", "");
    EXPECT_EQ(fs::path(files.WritableDir()), dir.Path() / "fieldforge");
    EXPECT_TRUE(files.EnsureWritableDir());
    EXPECT_TRUE(fs::is_directory(files.WritableDir()));
    files.SetWritableDir(dir.File("custom"));
    EXPECT_EQ(files.WritableDir(), dir.File("custom"));
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
