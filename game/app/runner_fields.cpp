#include <cmath>
#include <cstdio>

#include "engine/ads/ad_sdk.h"
#include "engine/clock.h"
#include "engine/network.h"
#include "game/app/runner_parts.h"
#include "game/app/state_line.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/player/player_info.h"
#include "game/services/debug_manager.h"

// The fields a script's "set" step may write, and how their values are checked.
namespace runner {

namespace {

template <class T, class F>
std::string With(T* target, const char* what, F f) {
    if (!target) return std::string("the game has no ") + what;
    f(*target);
    return "";
}

// The player's counters: a setter of playerInfo each.
struct Counter {
    const char* name;
    double max;
    const char* help;
    void (playerInfo::*set)(int32_t);
};
constexpr double kOneBillion = 1e9;
const Counter kCounters[] = {
    {"playerInfo.hammerNumber", 999, "hammer uses left (0-999)", &playerInfo::HammerNumber},
    {"playerInfo.colorNumber", 999, "colour uses left (0-999)", &playerInfo::ColorNumber},
    {"playerInfo.moveNumber", 999, "move uses left (0-999)", &playerInfo::MoveNumber},
    {"playerInfo.stepNumber", kOneBillion, "steps of the game in progress",
     &playerInfo::StepNumber},
    {"playerInfo.scoreNumber", kOneBillion, "score of the game in progress",
     &playerInfo::ScoreNumber},
    {"playerInfo.equipMaxLevel", 19,
     "level cap of gold upgrades as a level index (0-19; the player sees it + 1)",
     &playerInfo::EquipMaxLevel},
};

// The stand-in ad network's settings: a member of its settings each, a switch or a number.
struct AdSetting {
    const char* name;
    bool engine::ads::AdSdkSettings::*flag;
    int engine::ads::AdSdkSettings::*number;
    double min;
    double max;
    const char* help;
};
const AdSetting kAdSettings[] = {
    {"ads.fill", &engine::ads::AdSdkSettings::fill, nullptr, 0, 0,
     "whether ad loads succeed (false: every load fails with \"No fill.\")"},
    {"ads.delayFrames", nullptr, &engine::ads::AdSdkSettings::loadDelayFrames, 1, 100000,
     "frames from an ad request to its loaded or failed notice (at least 1)"},
    {"ads.failToShow", &engine::ads::AdSdkSettings::failToShow, nullptr, 0, 0,
     "whether full-screen ads fail to show"},
    {"ads.userCloses", nullptr, &engine::ads::AdSdkSettings::viewerClosesAfterFrames, -1, 100000,
     "frames after a full-screen ad opened at which the viewer closes it (at or past\n"
     "      the reward countdown: watched to the end); -1: never"},
};

Field CounterField(const Counter& c) {
    return {c.name, ValueKind::Int, 0, c.max, c.help, [set = c.set](GameSession& s, const In& v) {
                return With(PlayerOf(s), "playerInfo",
                            [&](playerInfo& p) { (p.*set)(v.get<int32_t>()); });
            }};
}

Field AdField(const AdSetting& a) {
    return {a.name,
            a.flag ? ValueKind::Bool : ValueKind::Int,
            a.min,
            a.max,
            a.help,
            [a](GameSession&, const In& v) {
                auto settings = engine::ads::AdSdk::Shared().Settings();
                if (a.flag)
                    settings.*a.flag = v.get<bool>();
                else
                    settings.*a.number = v.get<int>();
                engine::ads::AdSdk::Shared().Configure(settings);
                return std::string();
            }};
}

// The fields of the game's other objects, the clock and the network.
std::vector<Field> OtherFields() {
    return {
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
    };
}

}  // namespace

const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> all;
        for (const Counter& c : kCounters)
            all.push_back(CounterField(c));
        for (Field& f : OtherFields())
            all.push_back(std::move(f));
        for (const AdSetting& a : kAdSettings)
            all.push_back(AdField(a));
        return all;
    }();
    return fields;
}

const Field* FindField(const std::string& name) {
    for (const auto& f : Fields())
        if (name == f.name) return &f;
    return nullptr;
}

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

}  // namespace runner
