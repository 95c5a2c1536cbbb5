// Lists the pictures that the page's first frame draws for a new player, one path relative to
// the resources folder per line, so that the page can have the browser decode them while the
// game starts instead of after its first frame asked for them:
//
//   ff-first-pictures --resources DIR --out FILE
//
// A player whose first screen differs (a returning one) draws the rest as they are decoded.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "engine/draw_list.h"
#include "engine/files.h"
#include "engine/log.h"
#include "game/app/game_scene.h"

namespace fs = std::filesystem;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr,
                 "ff-first-pictures: %s\nusage: ff-first-pictures --resources DIR --out FILE\n",
                 message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources, out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--resources" && i + 1 < argc)
            resources = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            return Usage(("unknown argument " + std::string(arg)).c_str());
    }
    if (resources.empty() || out.empty()) return Usage("--resources and --out are required");

    engine::Log::SetEcho(false);
    SessionOptions o;  // a new player: a fresh data folder, the phone's screen
    o.resourcesDir = resources;
    GameSession session(o);
    session.StepSeconds(1.0 / 60.0);  // the page's first frame steps once before it draws
    engine::DrawList list;
    list.Collect(session.world());

    const fs::path root = fs::weakly_canonical(resources);
    std::set<std::string> paths;
    for (const engine::DrawCall& call : list.Calls()) {
        if (call.kind != engine::DrawKind::Sprite || !call.sprite) continue;
        const fs::path relative = fs::weakly_canonical(call.sprite->path).lexically_relative(root);
        if (relative.empty() || *relative.begin() == "..") continue;  // made in code, not a file
        paths.insert(relative.generic_string());
    }
    std::string text;
    for (const std::string& p : paths)
        text += p + "\n";
    if (!engine::WriteFileAtomically(out, text)) {
        std::fprintf(stderr, "ff-first-pictures: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("ff-first-pictures: %zu pictures in the first frame, listed in %s\n", paths.size(),
                out.c_str());
    return 0;
}
