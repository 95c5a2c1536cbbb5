// The scripted headless runner: starts the game as a player's start does, plays a JSON script
// step by step on the headless back end (1/60 s frames) and collects state lines. The command
// fieldforge-run and the tests share this one implementation.
//
//   ScriptRunner runner({.seed = 3});
//   if (!runner.Load(R"({"steps": [{"do": "settle"}, {"do": "tap", "cell": [0, 5]},
//                                  {"do": "settle"}, {"do": "dump"}]})"))
//       fail(runner.Error());
//   runner.RunAll();           // false: runner.Error() names the step, Status() is 2
//   runner.Lines();            // one JSON object per dump, compact, on one line each
//
// A script is {"seed": N?, "settings": {...}?, "steps": [...]}; the steps and the fields of
// "set" are listed in RunnerHelp(). The same script, seed and screen size give the same lines,
// byte for byte: the lines carry no clock, pointer or temporary path (the data folder prints
// as "<data>").
//
// The game's managers are singletons, one per process: one runner (one game) at a time. A
// second runner refuses to load while another one holds a game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app/game_scene.h"
#include "game/app/state_line.h"

/// One step of a script, checked when the script is loaded.
struct ScriptStep {
    enum class Kind {
        Frames,
        Seconds,
        Settle,
        Tap,
        Touch,
        Click,
        Press,
        Key,
        Board,
        Set,
        Dump,
        Restart
    };
    Kind kind = Kind::Frames;
    std::string op;  // the step's "do"
    long long frames = 0;
    double seconds = 0.0;  // "seconds": s; "settle": max_s
    int cellX = 0;
    int cellY = 0;
    float atX = 0.f;
    float atY = 0.f;
    // "press", "click": the path; "key": the key; "set": the field; "restart": how it ends
    std::string text;
    std::vector<std::string> rows;
    nlohmann::json value;  // "set": the value
    bool pictures = false;
    bool texts = false;
};

struct RunnerOptions {
    std::optional<uint64_t> seed;  // overrides the script's seed; neither: 1
    std::string dataDir;           // writable data folder; empty: a fresh one, removed at the end
    std::string assetsDir;         // read-only data folder; empty: the shipped assets
    int screenWidth = 1080;        // the screen the camera fit sees
    int screenHeight = 1920;
    bool mute = false;               // music and sound off for the run, as the window's --mute
    bool keepGameInProgress = true;  // false: no GameInProgress.json (--no-game-file)
};

/// A step's "set" field: its name and what it takes.
struct RunnerField {
    std::string name;
    std::string help;
};

/// A number of the command line: decimal digits only (no sign or space), and it must fit.
bool ParseRunnerCount(std::string_view text, unsigned long long& out);
/// A screen size of the command line, "WxH" with 1 to 16384 pixels a side.
bool ParseRunnerScreen(std::string_view text, int& width, int& height);

/// The usage text of fieldforge-run: options, steps, the fields of "set", the state line.
const std::string& RunnerHelp();
/// The fields "set" accepts, in the order of the help text.
std::vector<RunnerField> RunnerSetFields();

class ScriptRunner {
  public:
    static constexpr int kScriptError = 2;  // exit status of a faulty script

    explicit ScriptRunner(RunnerOptions options = {});
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    /// Reads and checks the whole script, then starts the game (entry as a player's start).
    /// False on a faulty script: Error() names the step (or the member) at fault.
    bool Load(std::string_view scriptText);
    bool LoadJson(const nlohmann::json& script);

    /// Runs the next step. False when there is none left or the step failed (see Error()).
    bool Step();
    /// Runs every remaining step; false when one failed.
    bool RunAll();
    bool Done() const { return next_ >= steps_.size(); }
    /// Index of the next step to run.
    size_t NextStep() const { return next_; }
    size_t StepCount() const { return steps_.size(); }

    /// The state lines printed so far, in order.
    const std::vector<std::string>& Lines() const { return lines_; }
    /// Called with each state line as it is printed (the command streams them).
    std::function<void(const std::string&)> onLine;

    /// Empty, or the one line that describes the script's fault.
    const std::string& Error() const { return error_; }
    /// 0, or kScriptError after a fault.
    int Status() const { return error_.empty() ? 0 : kScriptError; }

    /// Builds a state line now; it takes the log lines and event raises collected since the
    /// previous one. Also what a "dump" step prints.
    std::string StateLine(bool pictures = false, bool texts = false);

    /// The running game; nullptr before a successful Load.
    GameSession* Session() { return session_.get(); }
    /// The writable data folder in use (real path; state lines print it as "<data>").
    const std::string& DataDir() const { return dataDir_; }

  private:
    bool Fail(size_t index, const std::string& what);
    bool Execute(const ScriptStep& step, std::string& error);
    // Ends the running game as the step says and starts the game again on the same folder.
    void Relaunch(const std::string& how);
    void OnLog(const std::string& line);

    RunnerOptions options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<GameSession> session_;
    SessionOptions sessionOptions_;  // what every start of this run's game is given
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    std::vector<std::string> lines_;
    std::string error_;
    StateCollected collected_;  // log lines and event raises since the last state line
    int logSink_ = -1;
    bool hookInstalled_ = false;
};

/// Loads and runs a whole script; the lines printed and, on a fault, its line and status 2.
struct RunResult {
    int status = 0;
    std::string error;
    std::vector<std::string> lines;
};
RunResult RunScript(std::string_view scriptText, const RunnerOptions& options = {});
