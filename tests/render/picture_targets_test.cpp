// Where the window's pictures go: --screenshot and --screens say in one line why a picture
// could not be written and exit non-zero; a target that is no regular file is refused, never
// replaced; a failed write keeps the picture that was there.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/backend/sdl/sdl_app.h"
#include "engine/files.h"
#include "engine/log.h"
#include "game/app/app_identity.h"
#include "game/app/game_scene.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("ff-pictures-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

struct Ran {
    int status = -1;
    std::string out;  // stdout and stderr
};

// The game program with a time limit: a write that opened a pipe would wait forever.
Ran Game(const std::string& arguments) {
    const std::string command =
        std::string("timeout 60 '") + FF_GAME_PROGRAM + "' " + arguments + " 2>&1 </dev/null";
    Ran r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        r.out += buffer.data();
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

TEST(PictureTargets, AScreenshotThatCannotBeWrittenSaysWhyAndLeavesTheTargetAsItWas) {
    Folder dir;
    // /dev/full itself is reached through a link: were it ever replaced, only the link would go.
    const std::string full = dir.File("full");
    fs::create_symlink("/dev/full", full);
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir.File("folder");
    fs::create_directories(folder);
    struct Case {
        std::string target;
        fs::file_type kept;  // what the path still is
    };
    for (const Case& c : {Case{full, fs::file_type::symlink}, Case{fifo, fs::file_type::fifo},
                          Case{folder, fs::file_type::directory}}) {
        SCOPED_TRACE(c.target);
        const Ran r = Game("--screenshot " + Quoted(c.target));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "fieldforge: cannot write " + c.target + ": not a regular file\n");
        EXPECT_EQ(fs::symlink_status(c.target).type(), c.kept);
        EXPECT_FALSE(fs::exists(c.target + ".tmp"));
    }
    EXPECT_EQ(fs::status("/dev/full").type(), fs::file_type::character);

    // A folder that is not there: the reason is the system's.
    const std::string missing = dir.File("no/such/folder/shot.png");
    const Ran r = Game("--screenshot " + Quoted(missing));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "fieldforge: cannot write " + missing + ".tmp: No such file or directory\n");

    // A regular file is replaced as before.
    const std::string shot = dir.File("shot.png");
    std::ofstream(shot) << "old";
    const Ran ok = Game("--screenshot " + Quoted(shot));
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_EQ(ok.out.rfind("wrote " + shot + " (", 0), 0u) << ok.out;
    EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST(PictureTargets, ScreensIntoAFolderThatCannotBeMadeIsOneLine) {
    for (const std::string dir : {"/proc/x", "/dev/null/x"}) {
        SCOPED_TRACE(dir);
        const Ran r = Game("--screens " + dir);
        EXPECT_EQ(r.status, 1);
        const std::string start =
            "fieldforge: cannot create the folder " + dir + " for the screens: ";
        EXPECT_EQ(r.out.rfind(start, 0), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(PictureTargets, AFailedWriteGivesItsReasonAndKeepsThePictureThatWasThere) {
    Folder dir;
    const std::string shot = dir.File("shot.png");
    std::ofstream(shot) << "the earlier picture";
    GameSession session;
    engine::SetWriteFaultHookForTesting([](const std::string&) { return ENOSPC; });
    const auto failed =
        engine::sdl::TryRenderToPng(session.world(), shot, identity::AdPlaceholderTexts());
    engine::SetWriteFaultHookForTesting(nullptr);
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, "cannot write " + shot + ": " + std::strerror(ENOSPC));
    std::ifstream in(shot);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier picture");

    engine::LogCapture log;
    engine::SetWriteFaultHookForTesting([](const std::string&) { return ENOSPC; });
    EXPECT_FALSE(engine::sdl::RenderToPng(session.world(), shot, identity::AdPlaceholderTexts()));
    engine::SetWriteFaultHookForTesting(nullptr);
    EXPECT_TRUE(log.Contains("[engine] " + *failed));
}

}  // namespace
