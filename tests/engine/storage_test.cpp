// The preference store and files: persistence, crash safety, bad data and asynchronous reads.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using enginetest::FilesIn;
using enginetest::ReadText;
using enginetest::TempDir;
using enginetest::WriteText;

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
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have";
#endif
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
    EXPECT_EQ(kept[0], "prefs.json.broken");  // the same rule as the save documents
    EXPECT_TRUE(log.Contains("[engine] preferences " + folder +
                             "/prefs.json are not valid (not a JSON object); kept as " + folder +
                             "/prefs.json.broken; starting from the defaults"));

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

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    WriteText(folder + "/prefs.json", R"({"HeightScore_3": 2890})");
    engine::SetReadFaultHookForTesting([](const std::string&) { return EACCES; });
    engine::LogCapture log;
    {
        Preferences p(folder);
        EXPECT_EQ(p.GetInt("HeightScore_3", 0), 0);  // defaults in memory
        p.SetInt("HeightScore_3", 10);
        p.Flush();
    }
    engine::SetReadFaultHookForTesting(nullptr);
    EXPECT_EQ(ReadText(folder + "/prefs.json"), R"({"HeightScore_3": 2890})");
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(Preferences(folder).GetInt("HeightScore_3"), 2890);
}

TEST_F(PrefsTest, ValuesThatAreNoWholeNumbersAreDroppedAndTheOriginalIsKept) {
    const std::string text = R"({"HeightScore_3": 2890.0, "GuidanceIndex_6": 1, "bad": "x"})";
    WriteText(folder + "/prefs.json", text);
    engine::LogCapture log;
    Preferences p(folder);
    EXPECT_EQ(p.GetInt("HeightScore_3"), 2890);
    EXPECT_EQ(p.GetInt("GuidanceIndex_6"), 1);
    EXPECT_FALSE(p.HasKey("bad"));
    EXPECT_EQ(ReadText(folder + "/prefs.json.broken"), text);
    EXPECT_EQ(log.Lines().size(), 1u);
    p.SetInt("x", 1);
    EXPECT_EQ(ReadText(folder + "/prefs.json.broken"), text);  // a copy, never written over
    EXPECT_EQ(Preferences(folder).GetInt("HeightScore_3"), 2890);
}

// A file with a value no one can read is mended at the first start that reads it: the bad key
// goes, one copy of the original is kept, and later starts find nothing more to drop or keep.
TEST_F(PrefsTest, ABadValueIsMendedOnceAndKeptAsideOnce) {
    struct Case {
        const char* name;
        const char* text;
        const char* mended;  // the file after the first start
    } cases[] = {
        {"text", R"({"MusicOn":"yes","HeightScore_3":2890})", R"({"HeightScore_3":2890})"},
        {"only key", R"({"MusicOn":"yes"})", "{}"},
        {"fraction", R"({"GuidanceIndex_6":1,"MusicOn":0.5})", R"({"GuidanceIndex_6":1})"},
        {"too big", R"({"MusicOn":2147483648,"a":-1})", R"({"a":-1})"},
        {"several", R"({"MusicOn":null,"SoundOn":[1],"b":2,"c":{"d":1}})", R"({"b":2})"},
        {"whole float", R"({"HeightScore_3":2890.0,"MusicOn":true})", R"({"HeightScore_3":2890})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const std::string dir = here.File("data");
        fs::create_directories(dir);
        WriteText(dir + "/prefs.json", c.text);
        std::map<std::string, int> values;
        Preferences::Parse(c.mended, values);
        for (int launch = 1; launch <= 3; ++launch) {
            engine::LogCapture log;
            Preferences p(dir);
            EXPECT_FALSE(p.HasKey("MusicOn")) << "launch " << launch;
            for (const auto& [key, value] : values)
                EXPECT_EQ(p.GetInt(key, -7), value) << key << ", launch " << launch;
            EXPECT_EQ(log.Lines().size(), launch == 1 ? 1u : 0u) << "launch " << launch;
            if (launch == 1 && !log.Lines().empty()) {
                EXPECT_NE(log.Lines()[0].find("; kept as " + dir +
                                              "/prefs.json.broken; those keys read their "
                                              "defaults and the file is written without them"),
                          std::string::npos)
                    << log.Lines()[0];
            }
            EXPECT_EQ(ReadText(dir + "/prefs.json"), c.mended) << "launch " << launch;
            EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json", "prefs.json.broken"}))
                << "launch " << launch;
            EXPECT_EQ(ReadText(dir + "/prefs.json.broken"), c.text);
        }
    }
}

TEST_F(PrefsTest, AFailedWriteIsMadeAgainAtTheNextChangeAndAtFlush) {
    int failures = 3;
    engine::SetWriteFaultHookForTesting(
        [&](const std::string&) { return failures-- > 0 ? ENOSPC : 0; });
    engine::LogCapture log;
    {
        Preferences p(folder);
        p.SetInt("HeightScore_3", 2890);  // fails
        p.SetInt("GuidanceIndex_6", 1);   // fails
        p.Flush();                        // fails
        EXPECT_FALSE(fs::exists(folder + "/prefs.json"));
        p.Flush();  // succeeds
    }
    engine::SetWriteFaultHookForTesting(nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);  // the failure once, then that it is written again
    Preferences back(folder);
    EXPECT_EQ(back.GetInt("HeightScore_3"), 2890);
    EXPECT_EQ(back.GetInt("GuidanceIndex_6"), 1);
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
        // A whole number written as a float is that number.
        {R"({"best": 2890.0, "neg": -3.0, "e": 1e3, "far": 1e300, "over": 2147483648.0})",
         true,
         {{"best", 2890}, {"neg", -3}, {"e", 1000}}},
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

TEST(ReadFile, TellsAnAbsentFileFromOneThatIsThereButCannotBeRead) {
    using Outcome = engine::FileRead::Outcome;
    TempDir dir;
    WriteText(dir.File("ok.json"), "12345");
    WriteText(dir.File("denied.json"), "x");
    fs::create_directories(dir.File("folder.json"));
    engine::SetReadFaultHookForTesting(
        [&](const std::string& path) { return path == dir.File("denied.json") ? EACCES : 0; });
    const struct {
        std::string path;
        std::uintmax_t limit;
        Outcome outcome;
        std::string error;
    } cases[] = {
        {dir.File("ok.json"), 5, Outcome::Ok, ""},
        {dir.File("ok.json"), 4, Outcome::TooLarge, "5 bytes"},
        {dir.File("missing.json"), UINTMAX_MAX, Outcome::Absent, ""},
        {dir.File("missing/below.json"), UINTMAX_MAX, Outcome::Absent, ""},
        {dir.File("ok.json/below"), UINTMAX_MAX, Outcome::Absent, ""},
        {dir.File("denied.json"), UINTMAX_MAX, Outcome::Unreadable, "Permission denied"},
        {dir.File("folder.json"), UINTMAX_MAX, Outcome::Unreadable, "not a regular file"},
    };
    for (const auto& c : cases) {
        const engine::FileRead r = engine::ReadFile(c.path, c.limit);
        EXPECT_EQ(r.outcome, c.outcome) << c.path;
        EXPECT_EQ(r.error, c.error) << c.path;
        EXPECT_EQ(r.text, c.outcome == Outcome::Ok ? "12345" : "") << c.path;
    }
    engine::SetReadFaultHookForTesting(nullptr);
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

// Sets environment variables for one test and puts back what was there.
class ScopedEnvironment {
  public:
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

struct DataHomeCase {
    const char* what;
    bool xdg, home;        // which of XDG_DATA_HOME and HOME are set (to folders of the scratch)
    const char* expected;  // relative to the scratch folder; empty: the temporary folder
};

TEST(FileSystemFolders, TheApplicationsFolderGoesUnderTheUsersDataHome) {
    const std::vector<DataHomeCase> cases = {
        {"XDG_DATA_HOME first", true, true, "xdg/some-app"},
        {"then HOME", false, true, "home/.local/share/some-app"},
        {"then the temporary folder", false, false, ""},
    };
    for (const DataHomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScopedEnvironment env;
        // An empty variable counts as none.
        env.Set("XDG_DATA_HOME", c.xdg ? dir.File("xdg") : std::string());
        env.Set("HOME", c.home ? std::optional<std::string>(dir.File("home")) : std::nullopt);
        const fs::path expected =
            *c.expected ? dir.Path() / c.expected : fs::temp_directory_path() / "some-app";
        EXPECT_EQ(fs::path(engine::FileSystem::DefaultWritableDir("some-app")), expected);
        engine::FileSystem files("", "", "some-app");
        EXPECT_EQ(fs::path(files.WritableDir()), expected);
        if (!c.expected[0]) continue;  // the shared temporary folder is left alone
        EXPECT_TRUE(files.EnsureWritableDir());
        EXPECT_TRUE(fs::is_directory(expected));
        files.SetWritableDir(dir.File("custom"));
        EXPECT_EQ(files.WritableDir(), dir.File("custom"));
        files.SetWritableDir("");
        EXPECT_EQ(fs::path(files.WritableDir()), expected);
    }
}

TEST(FileSystemFolders, ANameThatIsNoPlainFolderNameIsRefused) {
    for (const std::string name : {"", ".", "..", "a/b", "/etc", "app/"}) {
        SCOPED_TRACE("\"" + name + "\"");
        EXPECT_THROW(engine::FileSystem::DefaultWritableDir(name), std::invalid_argument);
        if (!name.empty()) {  // an empty name with no folder is the world that writes nothing
            EXPECT_THROW(engine::FileSystem("", "", name), std::invalid_argument);
        }
    }
}

TEST(FileSystemFolders, AWorldWithNoFolderAndNoNameRunsUntilItNeedsTheFolder) {
    engine::World world;
    world.Step(1.f / 60.f);
    try {
        (void)world.files().WritableDir();
        ADD_FAILURE() << "no writable folder, yet WritableDir answered";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("WorldConfig::dataFolderName"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(world.files().TryEnsureWritableDir(), std::logic_error);
    EXPECT_THROW(world.prefs(), std::logic_error);
    world.Quit();  // no preferences were made: nothing to write
}

TEST(FileSystemFolders, AGivenFolderWinsOverTheApplicationsName) {
    TempDir dir;
    ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", dir.File("xdg"));  // were the name used, it would write here
    engine::WorldConfig config;
    config.writableDir = dir.File("given");
    config.dataFolderName = "some-app";
    engine::World world(config);
    world.prefs().SetInt("Guide", 1);
    EXPECT_EQ(world.files().WritableDir(), dir.File("given"));
    EXPECT_EQ(FilesIn(dir.File("given")), std::vector<std::string>{"prefs.json"});
}

}  // namespace

TEST(FileChangeObserver, SeesEveryChangeThatReachedAFileAndNoFailedOne) {
    TempDir dir;
    std::vector<std::string> changed;
    engine::SetFileChangeObserver([&](const std::string& path) { changed.push_back(path); });
    const std::string save = dir.File("save.json"), other = dir.File("other.json");
    ASSERT_TRUE(engine::WriteFileAtomically(save, "{}"));
    ASSERT_TRUE(engine::WriteFileAtomically(other, "{}"));
    const engine::Aside copy = engine::CopyAside(other);
    const engine::Aside moved = engine::MoveAside(save);
    ASSERT_TRUE(engine::RemoveFile(other));
    ASSERT_TRUE(engine::RemoveFile(other));  // gone already: true, and nothing changed
    {
        engine::LogCapture quiet;
        EXPECT_FALSE(engine::WriteFileAtomically(dir.File("no/such/folder/x.json"), "x"));
        EXPECT_FALSE(engine::MoveAside(dir.File("absent.json")).error.empty());
    }
    engine::SetFileChangeObserver({});
    EXPECT_EQ(changed, (std::vector<std::string>{save, other, copy.path, save, other}));
    EXPECT_EQ(moved.path, save + ".broken");
}
