// One process owns a folder: a second claim is refused while the first lives, and the lock goes
// with its owner however the owner ends. Writes never replace what is not a regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::FolderLock;
using Outcome = engine::FolderLock::Outcome;
using enginetest::ReadText;
using enginetest::TempDir;
using enginetest::WriteText;

#ifdef __EMSCRIPTEN__
#define SKIP_WITHOUT_PROCESSES() GTEST_SKIP() << "a page is one process: every claim is Owned"
#else
#define SKIP_WITHOUT_PROCESSES() (void)0
#endif

TEST(FolderLock, ASecondClaimIsRefusedUntilTheFirstIsReleased) {
    SKIP_WITHOUT_PROCESSES();
    TempDir dir;
    const std::string folder = dir.File("not/there/yet");
    std::optional<FolderLock> first = FolderLock::Claim(folder);
    ASSERT_EQ(first->Result(), Outcome::Owned) << first->Error();
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / FolderLock::kFileName));

    const FolderLock second = FolderLock::Claim(folder);
    EXPECT_EQ(second.Result(), Outcome::HeldElsewhere);
    EXPECT_FALSE(second.Owned());

    // Moved, the claim still holds; the object moved from releases nothing.
    FolderLock moved = std::move(*first);
    first.reset();
    EXPECT_EQ(FolderLock::Claim(folder).Result(), Outcome::HeldElsewhere);
    moved = FolderLock();
    EXPECT_EQ(FolderLock::Claim(folder).Result(), Outcome::Owned);
}

TEST(FolderLock, AKilledOwnersFolderIsFreeAgain) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have";
#endif
    TempDir dir;
    testsupport::Child child([&](int readyFd) {
        const FolderLock mine = FolderLock::Claim(dir.Str());
        const char said = mine.Owned() ? 'y' : 'n';
        (void)!write(readyFd, &said, 1);
        for (;;)
            pause();  // until killed
    });
    ASSERT_TRUE(child.Started());
    char said = 0;
    ASSERT_EQ(child.Next(said), testsupport::Child::Read::Byte) << child.KillAndReap();
    EXPECT_EQ(said, 'y');
    EXPECT_EQ(FolderLock::Claim(dir.Str()).Result(), Outcome::HeldElsewhere);

    const std::string ending = child.KillAndReap();
    ASSERT_TRUE(child.Killed()) << ending;
    // The lock file stays behind; the lock itself went with the process.
    EXPECT_TRUE(fs::exists(dir.File(FolderLock::kFileName)));
    EXPECT_EQ(FolderLock::Claim(dir.Str()).Result(), Outcome::Owned);
}

TEST(FolderLock, AFolderThatCannotBeMadeIsUnavailableWithTheReason) {
    SKIP_WITHOUT_PROCESSES();
    TempDir dir;
    WriteText(dir.File("file"), "x");
    const FolderLock lock = FolderLock::Claim(dir.File("file/data"));
    EXPECT_EQ(lock.Result(), Outcome::Unavailable);
    EXPECT_NE(lock.Error().find(dir.File("file/data")), std::string::npos) << lock.Error();
}

TEST(FolderLock, TheFileSystemClaimsItsWritableFolderOnceAndLetsGoWhenItChanges) {
    SKIP_WITHOUT_PROCESSES();
    TempDir dir;
    const std::string a = dir.File("a"), b = dir.File("b");
    const FolderLock other = FolderLock::Claim(b);
    ASSERT_TRUE(other.Owned());

    engine::FileSystem files(a, "", "");
    EXPECT_FALSE(files.WritableDirHeldElsewhere());  // nothing claimed yet
    EXPECT_EQ(files.ClaimWritableDir(), Outcome::Owned);
    EXPECT_EQ(files.ClaimWritableDir(), Outcome::Owned);  // the same claim, not a second one
    EXPECT_EQ(FolderLock::Claim(a).Result(), Outcome::HeldElsewhere);

    files.SetWritableDir(b);
    EXPECT_EQ(FolderLock::Claim(a).Result(), Outcome::Owned);  // released with the change
    EXPECT_EQ(files.ClaimWritableDir(), Outcome::HeldElsewhere);
    EXPECT_TRUE(files.WritableDirHeldElsewhere());
}

// ---- preferences of a folder another process owns ----

TEST(ReadOnlyPreferences, ChangesStayInMemoryAndTheFileIsNeitherWrittenNorSetAside) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: none
    };
    const Case cases[] = {
        {"no file", nullptr},
        {"a good file", R"({"best":5,"other":2})"},
        {"not JSON", "{oops"},
        {"a value that is no whole number", R"({"best":5,"name":"x"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("prefs.json");
        if (c.file) WriteText(path, c.file);
        engine::Preferences prefs(dir.Str());
        prefs.SetReadOnly(true);
        prefs.SetInt("best", 9);
        prefs.SetInt("other", 1);
        prefs.DeleteKey("other");
        prefs.Flush();
        EXPECT_EQ(prefs.GetInt("best"), 9);
        EXPECT_FALSE(prefs.HasKey("other"));
        EXPECT_EQ(fs::exists(path), c.file != nullptr);
        if (c.file) {
            EXPECT_EQ(ReadText(path), c.file);
        }
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path()))
            ++files;
        EXPECT_EQ(files, c.file ? 1u : 0u) << "a copy was set aside or a temporary file left";
    }
}

// ---- targets that are no regular file ----

TEST(AtomicWrite, ATargetThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    TempDir dir;
    const std::string folder = dir.File("a folder");
    fs::create_directories(folder);
    struct Case {
        std::string name;
        std::string path;
        fs::file_type type;
    };
    std::vector<Case> cases = {{"a folder", folder, fs::file_type::directory}};
#ifndef __EMSCRIPTEN__
    const std::string fifo = dir.File("a pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string link = dir.File("a link to the pipe");
    fs::create_symlink(fifo, link);
    cases.push_back({"a named pipe", fifo, fs::file_type::fifo});
    // Followed: what it names is no regular file, and the link is not replaced either.
    cases.push_back({"a link to a pipe", link, fs::file_type::symlink});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = engine::TryWriteFileAtomically(c.path, "bytes");
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, "cannot write " + c.path + ": not a regular file");
        EXPECT_EQ(fs::symlink_status(c.path).type(), c.type);
        EXPECT_FALSE(fs::exists(c.path + ".tmp"));
    }
    // A regular file is written as always.
    const std::string file = dir.File("file");
    WriteText(file, "old");
    EXPECT_FALSE(engine::TryWriteFileAtomically(file, "new"));
    EXPECT_EQ(ReadText(file), "new");
}

}  // namespace
