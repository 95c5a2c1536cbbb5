// A world over fresh data folders with an ad-id file of the test's choosing, the ad singletons
// and the ad SDK reset, and one trace that interleaves the log with what request callbacks hear.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/ads/ad_sdk.h"
#include "engine/backend/headless/headless.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game/ads/ad_manager.h"
#include "game/ads/ad_tool.h"
#include "game/ads/google_manager.h"
#include "game/ads/load_json_file.h"

namespace adstest {

using Ad::Tool::AdManager;
using Ad::Tool::AdState;
using engine::ads::AdPosition;

constexpr const char* kBannerB1 = "ca-app-pub-0000000000000000/1000000001";
constexpr const char* kBannerTest = "ca-app-pub-0000000000000000/1000000091";
constexpr const char* kInterstitialTest = "ca-app-pub-0000000000000000/1000000092";
constexpr const char* kRewardTest = "ca-app-pub-0000000000000000/1000000093";

/// An ad-id file with every key the screens request, and "Test" in every kind.
inline std::string FullAdIds() {
    return std::string(R"({"Banner":[["B1",")") + kBannerB1 + R"("],["Test",")" + kBannerTest +
           R"("]],"Interstitial":[["I1","ca-app-pub-0000000000000000/1000000002"],["Test",")" +
           kInterstitialTest +
           R"("]],"Reward":[["R1","ca-app-pub-0000000000000000/1000000003"],)"
           R"(["R2","ca-app-pub-0000000000000000/1000000004"],)"
           R"(["R3","ca-app-pub-0000000000000000/1000000005"],["Test",")" +
           kRewardTest +
           R"("]],"RewardedInterstitial":[["Test",)"
           R"("ca-app-pub-0000000000000000/1000000094"]]})";
}

class AdsTest : public ::testing::Test {
  protected:
    AdsTest() {
        sink_ = engine::Log::AddSink([this](const std::string& line) { trace.push_back(line); });
    }
    ~AdsTest() override { engine::Log::RemoveSink(sink_); }

    void SetUp() override { Forget(); }
    void TearDown() override {
        loop.reset();
        world.reset();
        Forget();
    }

    /// Writes the ad-id file (nullopt: removes it).
    void WriteAdIds(const std::optional<std::string>& text) {
        const std::string path = readOnly.Path() + "/AdIDText/AndroidAdID.json";
        std::filesystem::create_directories(readOnly.Path() + "/AdIDText");
        if (!text) {
            std::filesystem::remove(path);
            return;
        }
        std::ofstream(path, std::ios::binary) << *text;
    }

    /// A new world on the same data folders: the next start of the application.
    void NewWorld() {
        loop.reset();
        world.reset();
        AdManager::DestroyInstance();
        Ad::Tool::AdTool::DestroyInstance();
        engine::WorldConfig c;
        c.readOnlyDir = readOnly.Path();
        c.writableDir = writable.Path();
        world = std::make_unique<engine::World>(c);
        world->network().Override(engine::Reachability::ViaLocalAreaNetwork);
        loop = std::make_unique<engine::HeadlessBackend>(*world);
    }

    /// Starts a world and runs the set-up to its end.
    void StartAds(bool isTest = false, int32_t platform = 0) {
        if (!world) NewWorld();
        bool finished = false;
        AdManager::Instance()->DataInit(Ad::Tool::AdIDFileName::AndroidAdID, platform, isTest,
                                        [&finished] { finished = true; });
        ASSERT_TRUE(loop->RunUntil([&] { return finished; }, 3));
        trace.clear();
    }

    Ad::Google::GoogleManager& google() {
        auto* g = dynamic_cast<Ad::Google::GoogleManager*>(AdManager::Instance()->iad.get());
        if (!g) throw std::logic_error("no Google back end");
        return *g;
    }

    /// A callback that writes what it hears into the trace, after a tag.
    Ad::Tool::AdStateCallback Heard(const std::string& tag = "heard") {
        return [this, tag](AdState s) { trace.push_back(tag + " " + ToString(s)); };
    }

    void Frames(long long n) { loop->RunFrames(n); }

    static engine::ads::AdSdk& sdk() { return engine::ads::AdSdk::Shared(); }
    static void Configure(const engine::ads::AdSdkSettings& s) { sdk().Configure(s); }

    testdata::TempDir readOnly;
    testdata::TempDir writable;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::HeadlessBackend> loop;
    std::vector<std::string> trace;

  private:
    static void Forget() {
        AdManager::DestroyInstance();
        Ad::Tool::AdTool::DestroyInstance();
        engine::ads::AdSdk::Shared().Reset();
    }
    int sink_ = 0;
};

}  // namespace adstest
