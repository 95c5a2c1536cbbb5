#include <algorithm>
#include <cmath>
#include <set>

#include "game/app/runner_parts.h"

// Reading a script's steps: each checked when the script is loaded, so that a faulty one is
// refused before the game starts.
namespace runner {

using Kind = ScriptStep::Kind;

namespace {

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

}  // namespace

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

    // "at": a screen point. Screens are at most 16384 pixels a side; this also keeps the point
    // a float.
    auto screenPoint = [&]() -> std::string {
        double x = 0, y = 0;
        std::string fault = pair("at", false, x, y);
        if (fault.empty() && (std::abs(x) > 1e6 || std::abs(y) > 1e6))
            fault = "\"at\" " + member("at")->dump() + " is far outside any screen";
        s.atX = fault.empty() ? static_cast<float>(x) : 0.f;
        s.atY = fault.empty() ? static_cast<float>(y) : 0.f;
        return fault;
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
            return screenPoint();
        case Kind::Click:
            if (member("at") && member("path")) return "takes \"at\" or \"path\", not both";
            if (member("path")) return text("path", s.text);
            if (!member("at")) return "needs \"at\" (a screen point) or \"path\" (a control)";
            return screenPoint();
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

}  // namespace runner
