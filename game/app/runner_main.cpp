// fieldforge-run: plays a JSON script headless and prints its state lines, or lets the autoplay
// policy play whole games (--autoplay N). See RunnerHelp() for the script.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/files.h"
#include "engine/log.h"
#include "game/app/autoplay_policy.h"
#include "game/app/runner.h"

namespace {

struct Options {
    RunnerOptions runner;
    std::string script;
    long long autoplay = -1;
    unsigned long long paceMs = 0;  // --pace: real time waited after each autoplay move
};

bool ParseCount(const char* text, unsigned long long& out) {
    return text && ParseRunnerCount(text, out);
}

// False with a message on a bad command line.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(RunnerHelp().c_str(), stdout);
            std::exit(0);
        } else if (a == "--seed") {
            if (!ParseCount(next, n))
                return error = "--seed takes an integer from 0 to 18446744073709551615", false;
            o.runner.seed = n;
            ++i;
        } else if (a == "--data-dir") {
            if (!next || !*next) return error = "--data-dir takes a folder", false;
            o.runner.dataDir = argv[++i];
        } else if (a == "--assets") {
            if (!next || !*next) return error = "--assets takes a folder", false;
            o.runner.assetsDir = argv[++i];
        } else if (a == "--screen") {
            if (!next || !ParseRunnerScreen(next, o.runner.screenWidth, o.runner.screenHeight))
                return error = "--screen takes WxH, 1 to 16384 pixels a side, such as 1080x1920",
                       false;
            ++i;
        } else if (a == "--mute") {
            o.runner.mute = true;
        } else if (a == "--no-game-file") {
            o.runner.keepGameInProgress = false;
        } else if (a == "--autoplay") {
            if (!ParseCount(next, n) || n > 100'000'000)
                return error = "--autoplay takes a number of games, 0 to 100000000", false;
            o.autoplay = static_cast<long long>(n);
            ++i;
        } else if (a == "--pace") {
            if (!ParseCount(next, n) || n > 10'000)
                return error = "--pace takes milliseconds, 0 to 10000", false;
            o.paceMs = n;
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            return error = "unknown option " + a, false;
        } else if (o.script.empty()) {
            o.script = a;
        } else {
            return error = "one script at a time (got " + o.script + " and " + a + ")", false;
        }
    }
    if (o.autoplay >= 0 && !o.script.empty())
        return error = "either a script or --autoplay N, not both", false;
    if (o.autoplay < 0 && o.script.empty()) return error = "no script given", false;
    return true;
}

// The log goes to the state lines only; this belongs on the terminal too.
void SayIfFolderShared(engine::World& world) {
    if (!world.files().WritableDirHeldElsewhere()) return;
    std::fprintf(stderr,
                 "fieldforge-run: the data folder %s is in use by another copy of the game; "
                 "this run plays on and writes nothing there\n",
                 world.files().WritableDir().c_str());
}

int RunScriptFile(const Options& o) {
    const auto text = engine::ReadWholeFile(o.script);
    if (!text) {
        std::fprintf(stderr, "fieldforge-run: cannot read %s\n", o.script.c_str());
        return ScriptRunner::kScriptError;
    }
    ScriptRunner runner(o.runner);
    runner.onLine = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    };
    if (runner.Load(*text)) {
        SayIfFolderShared(runner.Session()->world());
        runner.RunAll();
    }
    std::fflush(stdout);
    if (runner.Status() != 0) std::fprintf(stderr, "fieldforge-run: %s\n", runner.Error().c_str());
    return runner.Status();
}

int Autoplay(const Options& o) {
    // A fresh temporary data folder unless one is given, as for a script.
    std::string dir = o.runner.dataDir;
    bool owned = false;
    if (dir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fieldforge-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "fieldforge-run: cannot create a temporary data folder\n");
            return 1;
        }
        dir = pattern;
        owned = true;
    }
    int status = 0;
    {
        SessionOptions s;
        s.seed = o.runner.seed.value_or(1);
        s.dataDir = dir;
        s.assetsDir = o.runner.assetsDir;
        s.screenWidth = o.runner.screenWidth;
        s.screenHeight = o.runner.screenHeight;
        s.mute = o.runner.mute;
        s.keepGameInProgress = o.runner.keepGameInProgress;
        GameSession session(s);
        SayIfFolderShared(session.world());
        const auto start = std::chrono::steady_clock::now();
        int unfinished = 0;
        autoplay::PlayGames(
            session, static_cast<int>(o.autoplay),
            [&](int game, const autoplay::GameSummary& g) {
                unfinished += g.finished ? 0 : 1;
                std::printf(
                    "game %d: score %d, steps %d, whites %d, golds %d, tasks "
                    "settled %d, skills used %d, moves %d%s\n",
                    game, g.score, g.steps, g.whites, g.golds, g.tasksSettled, g.skillsUsed,
                    g.moves, g.finished ? "" : " (not finished)");
                std::fflush(stdout);
            },
            o.paceMs ? std::function<void()>([&o] {
                std::this_thread::sleep_for(std::chrono::milliseconds(o.paceMs));
            })
                     : std::function<void()>());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The one line that holds a measurement; everything above is the same on every run.
        std::printf("%lld games in %.2f s: %.1f games per second\n", o.autoplay, seconds,
                    seconds > 0 ? static_cast<double>(o.autoplay) / seconds : 0.0);
        if (unfinished) status = 1;
    }
    if (owned) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!Parse(argc, argv, o, error)) {
        std::fprintf(stderr, "fieldforge-run: %s (--help lists the options)\n", error.c_str());
        return ScriptRunner::kScriptError;
    }
    // Log lines belong in the state lines, not on the terminal.
    engine::Log::SetEcho(false);
    return o.autoplay >= 0 ? Autoplay(o) : RunScriptFile(o);
}
