/*
 * Plays a JSON script against one headless game session and gathers the state lines it dumps.
 * Loading checks the script and its steps first; only then does it settle on a data folder, start
 * collecting logs and events, and build the session. Steps then go through Execute one at a time,
 * driving the session by frames, pointer, keys or direct calls on its components. A fault leaves
 * its text in error_, and that text blocks every later step. Log lines and event raises gather in
 * collected_ between state lines. The event hook and g_liveRunner are process-wide, so a load is
 * refused while another runner holds the game.
 */
#include "game/app/runner.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "engine/ads/ad_sdk.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/json_depth.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/number_text.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/app/autoplay_policy.h"
#include "game/app/runner_parts.h"
#include "game/app/state_line.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/events/event.h"
#include "game/player/player_info.h"
#include "game/services/audio_manager.h"
#include "game/services/camera_abaptive.h"
#include "game/services/debug_manager.h"
#include "game/ui/keyboard_play.h"
#include "game/ui/ui_panel.h"

namespace runner {

// The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
// again: "a" to "aa" turns "aba" into "aabaa" and stops. An empty `from` matches at every position
// and would keep the loop running for ever, hence the early return.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Dumping as JSON escapes line breaks and quotes, which keeps an error on one line. The replace
// handler swaps invalid UTF-8 for the replacement character; the default handler would throw.
std::string Quote(const std::string& s) {
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace runner

using namespace runner;
using Kind = ScriptStep::Kind;

namespace {

// The runner that holds the process's game, if any.
const ScriptRunner* g_liveRunner = nullptr;

std::string MakeTempDir() {
    // mkdtemp overwrites the trailing X's in place, so the string must be writable and afterwards
    // holds the real path. An empty result means failure, which LoadJson reports.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "fieldforge-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

}  // namespace

// ---- the runner ----

ScriptRunner::ScriptRunner(RunnerOptions options) : options_(std::move(options)) {}

ScriptRunner::~ScriptRunner() {
    // The session goes first, while the sink and the hook that capture this runner are still
    // valid, and before its data folder is deleted.
    session_.reset();
    if (g_liveRunner == this) g_liveRunner = nullptr;
    if (logSink_ >= 0) engine::Log::RemoveSink(logSink_);
    if (hookInstalled_) EventObserver::hook = nullptr;
    if (ownsDataDir_) {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dataDir_, ec);
    }
}

// Always returns false, so that a caller can return its result directly. The message reads like:
// steps[2] ("tap"): the game has no board.
bool ScriptRunner::Fail(size_t index, const std::string& what) {
    const std::string op = index < steps_.size() ? steps_[index].op : "";
    error_ = "steps[" + std::to_string(index) + "] (" + Quote(op) + "): " + what;
    return false;
}

void ScriptRunner::OnLog(const std::string& line) {
    // A temporary folder has another name in each run; the fixed mark keeps lines that mention it
    // comparable.
    collected_.log.push_back(ReplaceAll(line, dataDir_, "<data>"));
}

bool ScriptRunner::Load(std::string_view scriptText) {
    // Checked before parsing: the reader and the messages that quote a value recurse, and a
    // text nested thousands deep would overflow the stack.
    if (engine::JsonNestingDepth(scriptText) > engine::kJsonMaxNesting) {
        error_ = "script: nested deeper than " + std::to_string(engine::kJsonMaxNesting) +
                 " levels of arrays and objects";
        return false;
    }
    // The last argument turns parse exceptions off: malformed text comes back as a discarded
    // value, tested next.
    const In j = In::parse(scriptText.begin(), scriptText.end(), nullptr, false);
    if (j.is_discarded()) {
        error_ = "script: not JSON";
        return false;
    }
    return LoadJson(j);
}

bool ScriptRunner::LoadJson(const nlohmann::json& script) {
    // A runner gets one attempt: a failed load leaves error_ set, so a second call is refused just
    // as it is after a success.
    if (session_ || !error_.empty()) {
        error_ = "script: this runner has loaded a script already";
        return false;
    }
    if (g_liveRunner) {
        error_ = "script: another runner holds this process's game; one at a time";
        return false;
    }
    if (!script.is_object()) {
        error_ = "script: must be a JSON object {\"seed\"?, \"settings\"?, \"steps\"}";
        return false;
    }
    // Unknown members are faults, so a misspelt "step" is reported instead of starting a game that
    // plays nothing.
    for (auto it = script.begin(); it != script.end(); ++it) {
        if (it.key() != "seed" && it.key() != "settings" && it.key() != "steps") {
            error_ = "script: unknown member " + Quote(it.key()) +
                     "; a script has \"seed\", \"settings\" and \"steps\"";
            return false;
        }
    }
    uint64_t seed = 1;
    if (auto it = script.find("seed"); it != script.end()) {
        // The parser stores 3 as unsigned, but -3 and 3.0 as other number types, so both are
        // refused here.
        if (!it->is_number_unsigned()) {
            error_ = "script: \"seed\" must be a non-negative integer, not " + it->dump();
            return false;
        }
        seed = it->get<uint64_t>();
    }
    // The option wins over the script, and the script over the default 1. A script's bad seed is a
    // fault even when the option would replace it.
    if (options_.seed) seed = *options_.seed;

    const std::string assets =
        options_.assetsDir.empty() ? std::string(FF_ASSETS_DIR) : options_.assetsDir;
    // The file's faults are logged once the log is collected (below); a script's own settings
    // are checked as strictly as its steps.
    std::vector<std::string> settingsLog;
    SceneSettings settings = SceneSettings::Read(assets, settingsLog);
    if (auto it = script.find("settings"); it != script.end()) {
        std::vector<SceneSettings::Fault> faults;
        settings.Apply(*it, faults);
        if (!faults.empty()) {
            // Only the first fault is reported, since error_ holds a single line.
            const SceneSettings::Fault& f = faults.front();
            error_ =
                "script: \"settings\"" + (f.setting.empty() ? " " + f.reason : ": " + f.Describe());
            return false;
        }
    }

    // Steps gather in a local list and reach steps_ only when all have parsed. A script without
    // "steps" is valid: the game starts and RunAll has nothing to do.
    std::vector<ScriptStep> steps;
    if (auto it = script.find("steps"); it != script.end()) {
        if (!it->is_array()) {
            error_ = "script: \"steps\" must be an array";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            ScriptStep s;
            const std::string err = ParseStep((*it)[i], s);
            if (!err.empty()) {
                error_ = "steps[" + std::to_string(i) + "] (" + Quote(s.op) + "): " + err;
                return false;
            }
            steps.push_back(std::move(s));
        }
    }
    steps_ = std::move(steps);

    if (options_.dataDir.empty()) {
        dataDir_ = MakeTempDir();
        if (dataDir_.empty()) {
            error_ = "script: cannot create a temporary data folder";
            return false;
        }
        // Only a folder made here is removed by the destructor; one given by the caller stays.
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }

    // Everything from the very start is part of the first state line.
    logSink_ = engine::Log::AddSink([this](const std::string& line) { OnLog(line); });
    for (const std::string& line : settingsLog)
        engine::Log::Write(line);
    // A hook that is already set is left alone, and this runner then collects no events.
    // hookInstalled_ keeps the destructor from clearing a hook it did not set.
    if (!EventObserver::hook) {
        EventObserver::hook = [this](std::string_view name, const std::string& args) {
            collected_.events.push_back({std::string(name), args});
        };
        hookInstalled_ = true;
    }

    SessionOptions o;
    o.seed = seed;
    o.dataDir = dataDir_;
    o.assetsDir = options_.assetsDir;
    o.settings = settings;
    // The file's settings were already read and merged with the script's above, so the session
    // takes `settings` as they are.
    o.settingsFromAssets = false;
    o.screenWidth = options_.screenWidth;
    o.screenHeight = options_.screenHeight;
    o.mute = options_.mute;
    // A fixed day, so that what a run writes and shows with dates is the same on any day.
    o.date = engine::CalendarDate{2025, 1, 1};
    g_liveRunner = this;
    // Kept for Relaunch, which must start again with the same seed, folder and settings.
    sessionOptions_ = o;
    session_ = std::make_unique<GameSession>(o);
    return true;
}

// The old session is destroyed before the new one is built. A single assignment from make_unique
// would construct the second game while the first still held the process's singletons.
void ScriptRunner::Relaunch(const std::string& how) {
    engine::World& world = session_->world();
    if (how == "quit") {
        world.Quit();
    } else if (how == "background") {
        world.SetApplicationPaused(true);
    }
    // "kill": no word to the game; what it has written by now is all there is.
    session_.reset();
    session_ = std::make_unique<GameSession>(sessionOptions_);
}

bool ScriptRunner::Step() {
    if (!session_ || !error_.empty() || Done()) return false;
    // The index advances before the step runs, so after a failure NextStep() is already one past
    // the faulty step.
    const size_t index = next_++;
    std::string err;
    if (!Execute(steps_[index], err)) return Fail(index, err);
    return true;
}

bool ScriptRunner::RunAll() {
    while (!Done())
        if (!Step()) return false;
    // Without a successful load there are no steps and Done() is true at once; this check makes
    // that case return false.
    return error_.empty() && session_ != nullptr;
}

// Needs a live session, which Step() checks. The faults use the comma operator: the text is
// assigned to error, then false is returned, and Step() adds the index and the step's name.
bool ScriptRunner::Execute(const ScriptStep& s, std::string& error) {
    GameSession& game = *session_;
    engine::World& world = game.world();
    switch (s.kind) {
        case Kind::Frames:
            game.StepFrames(s.frames);
            return true;
        case Kind::Seconds:
            game.StepSeconds(s.seconds);
            return true;
        case Kind::Settle:
            // Running out of time is no fault: the step succeeds whether or not the board came to
            // rest within s.seconds.
            autoplay::Settle(game, s.seconds);
            return true;
        case Kind::Tap: {
            const EliminateManager* board = BoardOf(game);
            if (!board) return error = "the game has no board", false;
            // The board's size is known only from the running game, so the cell is checked here
            // and not at load.
            if (!board->arrSoil.Inside(s.cellX, s.cellY))
                return error = "cell [" + std::to_string(s.cellX) + ", " + std::to_string(s.cellY) +
                               "] is outside the " + std::to_string(board->xCol) + " x " +
                               std::to_string(board->yRow) + " board",
                       false;
            game.TapCell(s.cellX, s.cellY);
            // A tap begins in the next frame, so one frame is run to start it. What follows from
            // it needs further steps.
            game.StepFrames(1);
            return true;
        }
        case Kind::Touch:
        case Kind::Click: {
            engine::Vec2 p{s.atX, s.atY};
            if (s.kind == Kind::Click && !s.text.empty()) {
                // The centre of what the control draws, through the pointer as a mouse would:
                // whatever takes touches there gets the press and the release.
                engine::GameObject* o = world.FindPath(s.text);
                if (!o || o->IsDestroyed())
                    return error = "no object at path " + Quote(s.text), false;
                const auto* g = o->Get<engine::Graphic>();
                if (!g) return error = "the object at " + Quote(s.text) + " draws nothing", false;
                if (!o->ActiveInHierarchy() || !g->enabled)
                    return error = "the object at " + Quote(s.text) +
                                   " is not shown; a click there would land on what is",
                           false;
                float l = 0.f, b = 0.f, r = 0.f, t = 0.f;
                g->ScreenRect(l, b, r, t);
                // A rectangle from 100 to 300 across and 50 to 150 up gives the point (200, 100).
                p = {(l + r) * 0.5f, (b + t) * 0.5f};
            }
            // The edges count as inside: on a screen 1080 wide, x = 1080 passes and 1081 is
            // refused. This also catches a control whose centre lies off the screen.
            if (p.x < 0.f || p.y < 0.f || p.x > static_cast<float>(world.ScreenWidth()) ||
                p.y > static_cast<float>(world.ScreenHeight()))
                return error = "point " + Json::array({Num(p.x), Num(p.y)}).dump() +
                               " is outside the " + std::to_string(world.ScreenWidth()) + "x" +
                               std::to_string(world.ScreenHeight()) + " screen",
                       false;
            if (s.kind == Kind::Click)
                game.loop().Click(p);
            else
                game.loop().Tap(p);
            game.StepFrames(1);
            return true;
        }
        // Acts on the component directly, without the pointer and without running a frame, unlike
        // "click".
        case Kind::Press: {
            engine::GameObject* o = world.FindPath(s.text);
            if (!o || o->IsDestroyed()) return error = "no object at path " + Quote(s.text), false;
            if (auto* button = o->Get<engine::Button>()) {
                button->Click();  // a finger's press: nothing when not interactable or inactive
                return true;
            }
            if (auto* toggle = o->Get<engine::Toggle>()) {
                // Only ever asks for on, so pressing a toggle that is on does not switch it off.
                // One that cannot be clicked is passed over without a fault.
                if (toggle->CanClick()) toggle->IsOn(true);
                return true;
            }
            return error = "the object at " + Quote(s.text) + " has no button or toggle", false;
        }
        case Kind::Key:
            game.loop().Key(s.text);
            game.StepFrames(1);
            return true;
        case Kind::Board: {
            if (!BoardOf(game)) return error = "the game has no board", false;
            std::string why;
            if (!game.LayOutBoard(s.rows, why)) return error = why, false;
            return true;
        }
        case Kind::Set: {
            const Field* f = FindField(s.text);
            const std::string why = f->apply(game, s.value);
            if (!why.empty()) return error = why, false;
            return true;
        }
        case Kind::Dump: {
            std::string line = StateLine(s.pictures, s.texts);
            // Stored before the callback runs, so Lines() already includes the line when onLine is
            // called.
            lines_.push_back(line);
            if (onLine) onLine(line);
            return true;
        }
        case Kind::Restart:
            Relaunch(s.text);
            return true;
    }
    return error = "unknown step", false;
}

std::string ScriptRunner::StateLine(bool pictures, bool texts) {
    if (!session_) return "{}";
    // The :: picks the free function, which this member's name would otherwise hide.
    return ::StateLine(*session_, collected_, pictures, texts);
}

RunResult RunScript(std::string_view scriptText, const RunnerOptions& options) {
    ScriptRunner runner(options);
    RunResult r;
    // The results of both calls can be dropped because Status() and Error() carry the fault. Lines
    // dumped before a failing step are still returned.
    if (runner.Load(scriptText)) runner.RunAll();
    r.status = runner.Status();
    r.error = runner.Error();
    r.lines = runner.Lines();
    return r;
}
