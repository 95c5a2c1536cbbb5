// The ad-id file as the game reads it: the document is parsed as the ad set-up parses it, then
// every ad unit kind looks its member up the way a unit does before its first request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/ads/google_ads.h"
#include "game/ads/load_json_file.h"

namespace {

// A unit of no particular kind: only the ad-id lookup shared by all of them.
struct Lookup : Ad::Google::GoogleAdBase {};

Ad::Tool::LoadJsonFile& File() {
    static engine::World* world = [] {
        engine::Log::SetEcho(false);
        return new engine::World();
    }();
    (void)world;
    return *Ad::Tool::LoadJsonFile::Instance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ad::Tool::LoadJsonFile& file = File();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The set-up refuses a text nested too deep before parsing it (the unreadable-file path).
    if (engine::JsonNestingDepth(text) > engine::kJsonMaxNesting) return 0;
    try {
        file.jsonData = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception&) {
        return 0;  // the set-up logs it and goes on without ad ids
    }
    for (const auto type :
         {Ad::Tool::AdType::Reward, Ad::Tool::AdType::Banner, Ad::Tool::AdType::Interstitial,
          Ad::Tool::AdType::RewardedInterstitial}) {
        auto unit = std::make_shared<Lookup>();
        unit->Init(type);
        // Every id the unit knows is an entry of its member: [key, id, ...].
        const std::string member = Ad::Tool::ToString(type);
        for (const auto& [key, id] : unit->dictID) {
            bool found = false;
            if (file.jsonData.is_object() && file.jsonData.contains(member) &&
                file.jsonData[member].is_array())
                for (const auto& e : file.jsonData[member])
                    found |= e.is_array() && e.size() >= 2 && e[0] == key && e[1] == id;
            if (!found) std::abort();
        }
    }
    return 0;
}
