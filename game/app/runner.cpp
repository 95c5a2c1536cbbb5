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
#include "engine/log.h"
#include "engine/network.h"
#include "engine/number_text.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/app/autoplay_policy.h"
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

namespace {

using Json = nlohmann::ordered_json;  // state lines keep their members in order
using In = nlohmann::json;            // scripts
using Kind = ScriptStep::Kind;

// A script may not ask for more than this many frames in one step (about 46 hours of play),
// so that a typo cannot hang the runner.
constexpr long long kMaxFrames = 10'000'000;
constexpr double kMaxSeconds = static_cast<double>(kMaxFrames) / 60.0;

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::string Quote(const std::string& s) {
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- the fields of "set" ----

enum class ValueKind { Int, Bool, Number, Text };

struct Field {
    const char* name;
    ValueKind kind;
    double min;
    double max;
    const char* help;
    // Applies a value already checked against kind, min and max. Returns an error, or "".
    std::string (*apply)(GameSession& s, const In& v);
};

template <class T, class F>
std::string With(T* target, const char* what, F f) {
    if (!target) return std::string("the game has no ") + what;
    f(*target);
    return "";
}

engine::ads::AdSdkSettings AdSettings() {
    return engine::ads::AdSdk::Shared().Settings();
}
void ApplyAdSettings(const engine::ads::AdSdkSettings& s) {
    engine::ads::AdSdk::Shared().Configure(s);
}

const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"playerInfo.hammerNumber", ValueKind::Int, 0, 999, "hammer uses left (0-999)",
         [](GameSession& s, const In& v) {
             return With(PlayerOf(s), "playerInfo",
                         [&](playerInfo& p) { p.HammerNumber(v.get<int32_t>()); });
         }},
        {"playerInfo.colorNumber", ValueKind::Int, 0, 999, "colour uses left (0-999)",
         [](GameSession& s, const In& v) {
             return With(PlayerOf(s), "playerInfo",
                         [&](playerInfo& p) { p.ColorNumber(v.get<int32_t>()); });
         }},
        {"playerInfo.moveNumber", ValueKind::Int, 0, 999, "move uses left (0-999)",
         [](GameSession& s, const In& v) {
             return With(PlayerOf(s), "playerInfo",
                         [&](playerInfo& p) { p.MoveNumber(v.get<int32_t>()); });
         }},
        {"playerInfo.stepNumber", ValueKind::Int, 0, 1e9, "steps of the game in progress",
         [](GameSession& s, const In& v) {
             return With(PlayerOf(s), "playerInfo",
                         [&](playerInfo& p) { p.StepNumber(v.get<int32_t>()); });
         }},
        {"playerInfo.scoreNumber", ValueKind::Int, 0, 1e9, "score of the game in progress",
         [](GameSession& s, const In& v) {
             return With(PlayerOf(s), "playerInfo",
                         [&](playerInfo& p) { p.ScoreNumber(v.get<int32_t>()); });
         }},
        {"playerInfo.equipMaxLevel", ValueKind::Int, 0, 19,
         "level cap of gold upgrades as a level index (0-19; the player sees it + 1)",
         [](GameSession& s, const In& v) {
             return With(PlayerOf(s), "playerInfo",
                         [&](playerInfo& p) { p.EquipMaxLevel(v.get<int32_t>()); });
         }},
        {"EliminateManager.isUsingSkills", ValueKind::Bool, 0, 0, "the board's skill mode",
         [](GameSession& s, const In& v) {
             return With(BoardOf(s), "board",
                         [&](EliminateManager& b) { b.IsUsingSkills(v.get<bool>()); });
         }},
        {"EliminateManager.skillIndex", ValueKind::Int, 0, 3,
         "the chosen skill: 0 none, 1 hammer, 2 colour, 3 move",
         [](GameSession& s, const In& v) {
             return With(BoardOf(s), "board",
                         [&](EliminateManager& b) { b.SkillIndex(v.get<int32_t>()); });
         }},
        {"GameController.isStop", ValueKind::Bool, 0, 0,
         "the pause flag (touches ignored); the time scale is a field of its own",
         [](GameSession& s, const In& v) {
             return With(ControllerOf(s), "GameController",
                         [&](GameController& c) { c.IsStop(v.get<bool>()); });
         }},
        {"GameController.isGameOver", ValueKind::Bool, 0, 0, "the game-over flag",
         [](GameSession& s, const In& v) {
             return With(ControllerOf(s), "GameController",
                         [&](GameController& c) { c.IsGameOver(v.get<bool>()); });
         }},
        {"DebugManager.isOpenDebug", ValueKind::Bool, 0, 0,
         "the switch of the debug log (its lines reach the log only while on)",
         [](GameSession& s, const In& v) {
             return With(Peek<DebugManager>(s.world()), "DebugManager",
                         [&](DebugManager& d) { d.isOpenDebug = v.get<bool>(); });
         }},
        {"timeScale", ValueKind::Number, 0, 100, "the game time scale (0 stops timed waits)",
         [](GameSession& s, const In& v) {
             s.world().time().timeScale = v.get<float>();
             return std::string();
         }},
        {"date", ValueKind::Text, 0, 0,
         "the wall clock's date, \"YYYY-MM-DD\" (a run starts on 2025-01-01): the day a\n"
         "      finished game is ranked with",
         [](GameSession& s, const In& v) {
             const auto date = engine::CalendarDate::Parse(v.get<std::string>());
             if (!date)
                 return "date must be a day \"YYYY-MM-DD\", not " + Quote(v.get<std::string>());
             s.world().clock().Fix(*date);
             return std::string();
         }},
        {"network", ValueKind::Text, 0, 0,
         "reachability: \"none\", \"carrier\", \"local\" or \"system\" (the machine's, which\n"
         "      the start-up before the first step sees)",
         [](GameSession& s, const In& v) {
             const std::string r = v.get<std::string>();
             engine::Network& n = s.world().network();
             if (r == "none")
                 n.Override(engine::Reachability::NotReachable);
             else if (r == "carrier")
                 n.Override(engine::Reachability::ViaCarrierDataNetwork);
             else if (r == "local")
                 n.Override(engine::Reachability::ViaLocalAreaNetwork);
             else if (r == "system")
                 n.Override(std::nullopt);
             else
                 return "network must be \"none\", \"carrier\", \"local\" or \"system\", not " +
                        Quote(r);
             return std::string();
         }},
        {"ads.fill", ValueKind::Bool, 0, 0,
         "whether ad loads succeed (false: every load fails with \"No fill.\")",
         [](GameSession&, const In& v) {
             auto a = AdSettings();
             a.fill = v.get<bool>();
             ApplyAdSettings(a);
             return std::string();
         }},
        {"ads.delayFrames", ValueKind::Int, 1, 100000,
         "frames from an ad request to its loaded or failed notice (at least 1)",
         [](GameSession&, const In& v) {
             auto a = AdSettings();
             a.loadDelayFrames = v.get<int>();
             ApplyAdSettings(a);
             return std::string();
         }},
        {"ads.failToShow", ValueKind::Bool, 0, 0, "whether full-screen ads fail to show",
         [](GameSession&, const In& v) {
             auto a = AdSettings();
             a.failToShow = v.get<bool>();
             ApplyAdSettings(a);
             return std::string();
         }},
        {"ads.userCloses", ValueKind::Int, -1, 100000,
         "frames after a full-screen ad opened at which the viewer closes it (at or past\n"
         "      the reward countdown: watched to the end); -1: never",
         [](GameSession&, const In& v) {
             auto a = AdSettings();
             a.viewerClosesAfterFrames = v.get<int>();
             ApplyAdSettings(a);
             return std::string();
         }},
    };
    return fields;
}

const Field* FindField(const std::string& name) {
    for (const auto& f : Fields())
        if (name == f.name) return &f;
    return nullptr;
}

// ---- reading a script ----

bool IsInt(const In& v) {
    return v.is_number_integer() ||
           (v.is_number_float() && std::isfinite(v.get<double>()) &&
            v.get<double>() == std::floor(v.get<double>()) && std::abs(v.get<double>()) < 1e15);
}

std::string CheckValue(const Field& f, const In& v) {
    const std::string name = f.name;
    switch (f.kind) {
        case ValueKind::Bool:
            if (!v.is_boolean()) return name + " takes true or false, not " + v.dump();
            return "";
        case ValueKind::Text:
            if (!v.is_string()) return name + " takes a text, not " + v.dump();
            if (name == "date" && !engine::CalendarDate::Parse(v.get<std::string>()))
                return "date must be a day \"YYYY-MM-DD\", not " + v.dump();
            if (name == "network") {
                const auto r = v.get<std::string>();
                if (r != "none" && r != "carrier" && r != "local" && r != "system")
                    return "network must be \"none\", \"carrier\", \"local\" or \"system\", not " +
                           v.dump();
            }
            return "";
        case ValueKind::Int:
        case ValueKind::Number: {
            if (!v.is_number() || (f.kind == ValueKind::Int && !IsInt(v)))
                return name + " takes " + (f.kind == ValueKind::Int ? "an integer" : "a number") +
                       ", not " + v.dump();
            const double d = v.get<double>();
            if (!std::isfinite(d) || d < f.min || d > f.max) {
                char range[96];
                std::snprintf(range, sizeof range, "%g to %g", f.min, f.max);
                return name + " takes " + range + ", not " + v.dump();
            }
            return "";
        }
    }
    return "";
}

// The names of the keys that are not one character, as the window back end reports them (its
// library's key names; single characters come upper-cased), apart by "|".
constexpr const char* kNamedKeys =
    "Return|Escape|Backspace|Tab|Space|CapsLock|F1|F2|F3|F4|F5|F6|F7|F8|F9|F10|F11|F12|F13|"
    "F14|F15|F16|F17|F18|F19|F20|F21|F22|F23|F24|PrintScreen|ScrollLock|Pause|Insert|Home|"
    "PageUp|Delete|End|PageDown|Right|Left|Down|Up|Numlock|Keypad /|Keypad *|Keypad -|"
    "Keypad +|Keypad Enter|Keypad 1|Keypad 2|Keypad 3|Keypad 4|Keypad 5|Keypad 6|Keypad 7|"
    "Keypad 8|Keypad 9|Keypad 0|Keypad .|Keypad =|Keypad ,|Keypad = (AS400)|Keypad 00|"
    "Keypad 000|Keypad (|Keypad )|Keypad {|Keypad }|Keypad Tab|Keypad Backspace|Keypad A|"
    "Keypad B|Keypad C|Keypad D|Keypad E|Keypad F|Keypad XOR|Keypad ^|Keypad %|Keypad <|"
    "Keypad >|Keypad &|Keypad &&|Keypad :|Keypad #|Keypad Space|Keypad @|Keypad !|"
    "Keypad MemStore|Keypad MemRecall|Keypad MemClear|Keypad MemAdd|Keypad MemSubtract|"
    "Keypad MemMultiply|Keypad MemDivide|Keypad +/-|Keypad Clear|Keypad ClearEntry|"
    "Keypad Binary|Keypad Octal|Keypad Decimal|Keypad Hexadecimal|Application|Power|"
    "Execute|Help|Menu|Select|Stop|Again|Undo|Cut|Copy|Paste|Find|Mute|VolumeUp|VolumeDown|"
    "AltErase|SysReq|Cancel|Clear|Prior|Separator|Out|Oper|Clear / Again|CrSel|ExSel|"
    "ThousandsSeparator|DecimalSeparator|CurrencyUnit|CurrencySubUnit|Left Ctrl|Left Shift|"
    "Left Alt|Left GUI|Right Ctrl|Right Shift|Right Alt|Right GUI|ModeSwitch|AudioNext|"
    "AudioPrev|AudioStop|AudioPlay|AudioMute|MediaSelect|WWW|Mail|Calculator|Computer|"
    "AC Search|AC Home|AC Back|AC Forward|AC Stop|AC Refresh|AC Bookmarks|BrightnessDown|"
    "BrightnessUp|DisplaySwitch|KBDIllumToggle|KBDIllumDown|KBDIllumUp|Eject|Sleep|App1|"
    "App2|AudioRewind|AudioFastForward|SoftLeft|SoftRight|Call|EndCall";

bool IsNamedKey(const std::string& key) {
    static const std::set<std::string> names = [] {
        std::set<std::string> out;
        const std::string all = kNamedKeys;
        for (size_t at = 0, bar; at <= all.size(); at = bar + 1) {
            bar = std::min(all.find('|', at), all.size());
            out.insert(all.substr(at, bar - at));
        }
        return out;
    }();
    return names.count(key) > 0;
}

// Whether a key of that name can go down: a named key, or one printable character (a key of
// another layout may be any letter; ASCII letters arrive upper-cased).
bool IsKeyName(const std::string& key) {
    if (IsNamedKey(key)) return true;
    const auto* b = reinterpret_cast<const unsigned char*>(key.data());
    const size_t n = key.size();
    if (n == 1) return b[0] > 0x20 && b[0] < 0x7F && !(b[0] >= 'a' && b[0] <= 'z');
    // One UTF-8 sequence of 2 to 4 bytes, shortest form, no surrogate, not a C1 control.
    const size_t want = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : b[0] >= 0xC2 ? 2 : 0;
    if (want == 0 || n != want || b[0] > 0xF4) return false;
    uint32_t cp = b[0] & (0x7F >> want);
    for (size_t i = 1; i < n; ++i) {
        if ((b[i] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b[i] & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= least[want] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&
           !(cp >= 0x80 && cp < 0xA0);
}

// Reads one step; "" or the fault (without the step's name, which the caller adds).
std::string ParseStep(const In& j, ScriptStep& s) {
    if (!j.is_object()) return "a step must be a JSON object";
    auto op = j.find("do");
    if (op == j.end() || !op->is_string()) return "a step needs \"do\" with a text";
    s.op = op->get<std::string>();
    struct Kinds {
        const char* name;
        Kind kind;
        std::vector<const char*> members;
    };
    static const std::vector<Kinds> kKinds = {
        {"frames", Kind::Frames, {"n"}},
        {"seconds", Kind::Seconds, {"s"}},
        {"settle", Kind::Settle, {"max_s"}},
        {"tap", Kind::Tap, {"cell"}},
        {"touch", Kind::Touch, {"at"}},
        {"click", Kind::Click, {"at", "path"}},
        {"press", Kind::Press, {"path"}},
        {"key", Kind::Key, {"key"}},
        {"board", Kind::Board, {"rows"}},
        {"set", Kind::Set, {"what", "value"}},
        {"dump", Kind::Dump, {"pictures", "texts"}},
        {"restart", Kind::Restart, {"how"}},
    };
    const Kinds* k = nullptr;
    for (const auto& candidate : kKinds)
        if (s.op == candidate.name) k = &candidate;
    if (!k)
        return "unknown step; the steps are frames, seconds, settle, tap, touch, click, press, "
               "key, board, set, dump and restart";
    s.kind = k->kind;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "do") continue;
        bool known = false;
        for (const char* m : k->members)
            known |= it.key() == m;
        if (!known) return "unknown member " + Quote(it.key());
    }
    auto member = [&](const char* name) -> const In* {
        auto it = j.find(name);
        return it == j.end() ? nullptr : &*it;
    };
    auto count = [&](const char* name, double max, double& out, bool required,
                     bool integer) -> std::string {
        const In* v = member(name);
        if (!v) return required ? std::string("needs \"") + name + "\"" : "";
        if (!v->is_number() || (integer && !IsInt(*v)) || !std::isfinite(v->get<double>()))
            return std::string("\"") + name + "\" must be " +
                   (integer ? "an integer" : "a number") + ", not " + v->dump();
        out = v->get<double>();
        if (out < 0 || out > max) {
            char range[64];
            std::snprintf(range, sizeof range, "0 to %g", max);
            return std::string("\"") + name + "\" must be " + range + ", not " + v->dump();
        }
        return "";
    };
    auto text = [&](const char* name, std::string& out) -> std::string {
        const In* v = member(name);
        if (!v) return std::string("needs \"") + name + "\"";
        if (!v->is_string() || v->get<std::string>().empty())
            return std::string("\"") + name + "\" must be a non-empty text, not " + v->dump();
        out = v->get<std::string>();
        return "";
    };
    auto flag = [&](const char* name, bool& out) -> std::string {
        const In* v = member(name);
        if (!v) return "";
        if (!v->is_boolean())
            return std::string("\"") + name + "\" must be true or false, not " + v->dump();
        out = v->get<bool>();
        return "";
    };
    auto pair = [&](const char* name, bool integer, double& a, double& b) -> std::string {
        const In* v = member(name);
        if (!v) return std::string("needs \"") + name + "\"";
        const bool ok = v->is_array() && v->size() == 2 && (*v)[0].is_number() &&
                        (*v)[1].is_number() && (!integer || (IsInt((*v)[0]) && IsInt((*v)[1]))) &&
                        std::isfinite((*v)[0].get<double>()) &&
                        std::isfinite((*v)[1].get<double>());
        if (!ok)
            return std::string("\"") + name + "\" must be [" +
                   (integer ? "x, y] with integers" : "px, py] with numbers") + ", not " +
                   v->dump();
        a = (*v)[0].get<double>();
        b = (*v)[1].get<double>();
        return "";
    };

    double d = 0, e = 0;
    std::string err;
    switch (s.kind) {
        case Kind::Frames:
            err = count("n", static_cast<double>(kMaxFrames), d, true, true);
            s.frames = static_cast<long long>(d);
            return err;
        case Kind::Seconds:
            err = count("s", kMaxSeconds, d, true, false);
            s.seconds = d;
            return err;
        case Kind::Settle:
            d = 30.0;
            err = count("max_s", kMaxSeconds, d, false, false);
            s.seconds = d;
            return err;
        case Kind::Tap:
            err = pair("cell", true, d, e);
            if (err.empty() && (std::abs(d) > 1e6 || std::abs(e) > 1e6))
                err = "\"cell\" " + member("cell")->dump() + " is far outside any board";
            s.cellX = static_cast<int>(d);
            s.cellY = static_cast<int>(e);
            return err;
        case Kind::Touch:
            err = pair("at", false, d, e);
            // Screens are at most 16384 pixels a side; this also keeps the point a float.
            if (err.empty() && (std::abs(d) > 1e6 || std::abs(e) > 1e6))
                err = "\"at\" " + member("at")->dump() + " is far outside any screen";
            s.atX = err.empty() ? static_cast<float>(d) : 0.f;
            s.atY = err.empty() ? static_cast<float>(e) : 0.f;
            return err;
        case Kind::Click:
            if (member("at") && member("path")) return "takes \"at\" or \"path\", not both";
            if (member("path")) return text("path", s.text);
            if (!member("at")) return "needs \"at\" (a screen point) or \"path\" (a control)";
            err = pair("at", false, d, e);
            if (err.empty() && (std::abs(d) > 1e6 || std::abs(e) > 1e6))
                err = "\"at\" " + member("at")->dump() + " is far outside any screen";
            s.atX = err.empty() ? static_cast<float>(d) : 0.f;
            s.atY = err.empty() ? static_cast<float>(e) : 0.f;
            return err;
        case Kind::Press:
            return text("path", s.text);
        case Kind::Key:
            if (err = text("key", s.text); !err.empty()) return err;
            if (s.text.size() == 1 && s.text[0] >= 'a' && s.text[0] <= 'z')
                return "the key " + Quote(s.text) + " goes down as " +
                       Quote(std::string(1, static_cast<char>(s.text[0] - 'a' + 'A'))) +
                       ": letter keys are named in upper case";
            if (!IsKeyName(s.text))
                return "no keyboard has the key " + Quote(s.text) +
                       "; keys are named as the window reports them: one character, letters in "
                       "upper case (\"G\"), or a name such as \"Escape\", \"Left Shift\", \"F5\"";
            return "";
        case Kind::Board: {
            const In* v = member("rows");
            if (!v) return "needs \"rows\"";
            if (!v->is_array()) return "\"rows\" must be an array of texts";
            for (const auto& r : *v) {
                if (!r.is_string()) return "\"rows\" must be an array of texts, not " + v->dump();
                s.rows.push_back(r.get<std::string>());
            }
            return "";
        }
        case Kind::Set: {
            if (err = text("what", s.text); !err.empty()) return err;
            const Field* f = FindField(s.text);
            if (!f) {
                std::string names;
                for (const auto& field : Fields())
                    names += (names.empty() ? "" : ", ") + std::string(field.name);
                return "unknown field " + Quote(s.text) + "; the fields are " + names;
            }
            const In* v = member("value");
            if (!v) return "needs \"value\"";
            if (err = CheckValue(*f, *v); !err.empty()) return err;
            s.value = *v;
            return "";
        }
        case Kind::Dump:
            if (err = flag("pictures", s.pictures); !err.empty()) return err;
            return flag("texts", s.texts);
        case Kind::Restart:
            s.text = "quit";
            if (member("how") && !(err = text("how", s.text)).empty()) return err;
            if (s.text != "quit" && s.text != "background" && s.text != "kill")
                return "\"how\" must be \"quit\", \"background\" or \"kill\", not " +
                       member("how")->dump();
            return "";
    }
    return "";
}

// The runner that holds the process's game, if any.
const ScriptRunner* g_liveRunner = nullptr;

std::string MakeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "fieldforge-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

}  // namespace

// ---- the command line ----

bool ParseRunnerCount(std::string_view text, unsigned long long& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseRunnerScreen(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    unsigned long long w = 0, h = 0;
    if (x == std::string_view::npos || !ParseRunnerCount(text.substr(0, x), w) ||
        !ParseRunnerCount(text.substr(x + 1), h) || w == 0 || h == 0 || w > 16384 || h > 16384)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// ---- help ----

std::vector<RunnerField> RunnerSetFields() {
    std::vector<RunnerField> out;
    for (const auto& f : Fields())
        out.push_back({f.name, f.help});
    return out;
}

const std::string& RunnerHelp() {
    static const std::string help = [] {
        std::string h = R"(usage: fieldforge-run SCRIPT.json [options]
       fieldforge-run --autoplay N [options]
Starts the game as a player's start does (entry scene, then the game scene), headless at
1/60 s frames, plays the script and prints one JSON state line per "dump" step on standard
output. A faulty script prints one line naming the step (steps[i] and its "do") on standard
error and exits with status 2. The same script, seed and screen give the same output, byte
for byte.

options:
  --seed N          random seed; overrides the script's "seed" (default 1)
  --data-dir DIR    writable data folder (default: a new temporary folder, removed at the
                    end); log lines print it as <data>
  --assets DIR      read-only data folder (default: the build's assets)
  --screen WxH      screen size the camera fit sees (default 1080x1920)
  --mute            no music and no sound in this run, as the game's --mute (the saved
                    switches stay as they are)
  --autoplay N      instead of a script, play N whole games with the built-in policy: one
                    summary line per game, then the games per second
  --help            this text

script: {"seed": N?, "settings": {...}?, "steps": [...]}
  "settings" overrides assets/Settings/Scene.json, in its layout:
  {"board": {"columns": 5, "rows": 6, "fillTime": 0.1, ...}, "cameraSize": 5.12, ...}
  within the ranges the README's scene settings table lists (2 to 5 columns, 2 to 6 rows,
  fillTime and equipTime 0.001 to 0.5 s, ...); a value outside them is a fault

steps (tap, touch, click and key run the one frame in which their input arrives):
  {"do": "frames", "n": N}          advance N frames
  {"do": "seconds", "s": S}         advance S seconds of real time (S*60 frames, rounded up)
  {"do": "settle", "max_s": S?}     advance one frame, then until no refill or upgrade runs,
                                    no tile is being removed or slides and no touch waits;
                                    at most S seconds (default 30)
  {"do": "tap", "cell": [x, y]}     a finger's tap at the centre of cell (x, y), through the
                                    camera and the hit test (x: column from 0 at the left,
                                    y: row from 0 at the top)
  {"do": "touch", "at": [px, py]}   a tap at a screen point (pixels, origin bottom-left):
                                    down in one frame, up in the next
  {"do": "click", "at": [px, py]}   a click at a screen point: down and up in the same frame,
                                    as a mouse click or a touchpad's tap reaches a window
  {"do": "click", "path": "A/B/C"}  a click at the centre of what the object at that path
                                    draws, through the pointer (a fault when it is hidden)
  {"do": "press", "path": "A/B/C"}  click the button at that object path, or switch its
                                    toggle on, as a finger would: nothing happens when it is
                                    not interactable or not active; the control's own click,
                                    with no touch (nothing under it sees one)
                                    (e.g. "Canvas/PanelStart/StartButton")
  {"do": "key", "key": "G"}         a key goes down, named as the window reports it: one
                                    character, letters in upper case ("G"), or a name
                                    such as "Return", "Escape", "Left Shift", "F5". The
                                    game's keys: "Left", "Right", "Up", "Down" move the cell
                                    cursor (the first shows it), "Return" or "Space" taps
                                    its cell, "Escape" closes the topmost panel or pauses
                                    and continues, "1" "2" "3" the skills, "Y" yes to a
                                    question, "N" a cancel, "G" shakes the camera
  {"do": "board", "rows": [...]}    lay out a settled board: one text per row from row 0,
                                    cells apart by spaces, each a colour letter and a level
                                    1-20 (b Brown, l Green_Light, d Green_Bottle, y Yellow,
                                    W White, G Gold) or "." for a placeholder
  {"do": "set", "what": F, "value": V}
                                    set one field (below): the field only, no event is
                                    raised and no screen changes
  {"do": "dump", "pictures": B?, "texts": B?}
                                    print a state line
  {"do": "restart", "how": H?}      end the game and start it again on the same data
                                    folder, seed and screen, back on its start screen (a
                                    new start: frames count from 0): "quit" (default) as
                                    a player closes the window, "background" as a phone
                                    ends it from the background (told only that it went
                                    there), "kill" with no word at all (what was written
                                    by then is all there is)

fields of "set":
)";
        for (const auto& f : Fields())
            h += std::string("  ") + f.name + "\n      " + f.help + "\n";
        h += R"(
state line members, in this order: frame, time (game seconds), board (rows in the cell
notation), score, steps, skills [hammer, colour, move], equipMaxLevel, isGameOver, isStop,
isFill, isUsingSkills, skillIndex, timeScale, panels {name: shown} (every panel under the
canvas), log (platform log lines since the previous state line), events ([{name, args}]
raised since then), camera {orthographicSize, position, match (the scaler's),
rootPosition (what the camera fit moves)}, audio {channel: {clip, loop, playing, muted
(switched off, or --mute)}}, cursor {cell [x, y], shown} (the keyboard's cell cursor);
with pictures: pictures (rows of {ground, equip, order, clip}, null for a placeholder);
with texts: texts ([{path, text}] of every shown text label).

The game opens on its start screen: a script presses "Canvas/PanelStart/StartButton", as a
player does, and closes the guidance shown at the end of a device's first cascade
("Canvas/PanelGuidance/TipMenuEquip/CloseButton", then ".../TipMenuSkill/CloseButton").
)";
        return h;
    }();
    return help;
}

// ---- the runner ----

ScriptRunner::ScriptRunner(RunnerOptions options) : options_(std::move(options)) {}

ScriptRunner::~ScriptRunner() {
    session_.reset();
    if (g_liveRunner == this) g_liveRunner = nullptr;
    if (logSink_ >= 0) engine::Log::RemoveSink(logSink_);
    if (hookInstalled_) EventObserver::hook = nullptr;
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

bool ScriptRunner::Fail(size_t index, const std::string& what) {
    const std::string op = index < steps_.size() ? steps_[index].op : "";
    error_ = "steps[" + std::to_string(index) + "] (" + Quote(op) + "): " + what;
    return false;
}

void ScriptRunner::OnLog(const std::string& line) {
    collected_.log.push_back(ReplaceAll(line, dataDir_, "<data>"));
}

bool ScriptRunner::Load(std::string_view scriptText) {
    const In j = In::parse(scriptText.begin(), scriptText.end(), nullptr, false);
    if (j.is_discarded()) {
        error_ = "script: not JSON";
        return false;
    }
    return LoadJson(j);
}

bool ScriptRunner::LoadJson(const nlohmann::json& script) {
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
    for (auto it = script.begin(); it != script.end(); ++it) {
        if (it.key() != "seed" && it.key() != "settings" && it.key() != "steps") {
            error_ = "script: unknown member " + Quote(it.key()) +
                     "; a script has \"seed\", \"settings\" and \"steps\"";
            return false;
        }
    }
    uint64_t seed = 1;
    if (auto it = script.find("seed"); it != script.end()) {
        if (!it->is_number_unsigned()) {
            error_ = "script: \"seed\" must be a non-negative integer, not " + it->dump();
            return false;
        }
        seed = it->get<uint64_t>();
    }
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
            const SceneSettings::Fault& f = faults.front();
            error_ =
                "script: \"settings\"" + (f.setting.empty() ? " " + f.reason : ": " + f.Describe());
            return false;
        }
    }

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
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }

    // Everything from the very start is part of the first state line.
    logSink_ = engine::Log::AddSink([this](const std::string& line) { OnLog(line); });
    for (const std::string& line : settingsLog)
        engine::Log::Write(line);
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
    o.settingsFromAssets = false;
    o.screenWidth = options_.screenWidth;
    o.screenHeight = options_.screenHeight;
    o.mute = options_.mute;
    // A fixed day, so that what a run writes and shows with dates is the same on any day.
    o.date = engine::CalendarDate{2025, 1, 1};
    g_liveRunner = this;
    sessionOptions_ = o;
    session_ = std::make_unique<GameSession>(o);
    return true;
}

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
    const size_t index = next_++;
    std::string err;
    if (!Execute(steps_[index], err)) return Fail(index, err);
    return true;
}

bool ScriptRunner::RunAll() {
    while (!Done())
        if (!Step()) return false;
    return error_.empty() && session_ != nullptr;
}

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
            autoplay::Settle(game, s.seconds);
            return true;
        case Kind::Tap: {
            const EliminateManager* board = BoardOf(game);
            if (!board) return error = "the game has no board", false;
            if (!board->arrSoil.Inside(s.cellX, s.cellY))
                return error = "cell [" + std::to_string(s.cellX) + ", " + std::to_string(s.cellY) +
                               "] is outside the " + std::to_string(board->xCol) + " x " +
                               std::to_string(board->yRow) + " board",
                       false;
            game.TapCell(s.cellX, s.cellY);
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
                p = {(l + r) * 0.5f, (b + t) * 0.5f};
            }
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
        case Kind::Press: {
            engine::GameObject* o = world.FindPath(s.text);
            if (!o || o->IsDestroyed()) return error = "no object at path " + Quote(s.text), false;
            if (auto* button = o->Get<engine::Button>()) {
                button->Click();  // a finger's press: nothing when not interactable or inactive
                return true;
            }
            if (auto* toggle = o->Get<engine::Toggle>()) {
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
    return ::StateLine(*session_, collected_, pictures, texts);
}

RunResult RunScript(std::string_view scriptText, const RunnerOptions& options) {
    ScriptRunner runner(options);
    RunResult r;
    if (runner.Load(scriptText)) runner.RunAll();
    r.status = runner.Status();
    r.error = runner.Error();
    r.lines = runner.Lines();
    return r;
}
