// The start of a run: the entry scene reads the ad-id file and opens the game scene, whatever
// became of the file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ads_fixture.h"
#include "engine/behaviour.h"
#include "game/ads/game_enter.h"

namespace {

using namespace adstest;
using Ad::Tool::LoadJsonFile;
using Strings = std::vector<std::string>;

// The game scene's first behaviour: notes whether the ad set-up had finished when it awoke.
class GameMarker : public engine::Behaviour {
  public:
    // Refers to the fixture's trace, so the marker's line lands in order among the log lines.
    explicit GameMarker(std::vector<std::string>& trace) : trace_(trace) {}
    void Awake() override {
        // The back end is looked at once, at the moment of awaking; a later change would not show
        // in the trace.
        trace_.push_back(AdManager::Instance()->iad ? "game awakes, back end ready"
                                                    : "game awakes, no back end");
    }

  private:
    std::vector<std::string>& trace_;
};

class EntrySceneTest : public AdsTest {
  protected:
    void OpenEntry() {
        // Scenes are registered with a world, so the new one has to exist before the lines below.
        NewWorld();
        world->RegisterScene(
            "Entry", [](engine::World& w) { w.CreateObject("GameEnter").Add<GameEnter>(); });
        // The builder runs later, when the entry scene hands over to the game scene, so it
        // captures the fixture and not a local.
        world->RegisterScene("Game", [this](engine::World& w) {
            w.CreateObject("GameMarker").Add<GameMarker>(trace);
        });
        world->OpenScene("Entry");
    }
    // Gives false when the game scene does not open within the limit, which is why callers assert
    // the result before they look at the trace.
    bool RunToGame() {
        return loop->RunUntil([&] { return world->ActiveSceneName() == "Game"; }, 2);
    }
    // Where the ad ids are read from; a logged failure has to name this path.
    std::string FilePath() const { return readOnly.Path() + "/AdIDText/AndroidAdID.json"; }
};

TEST_F(EntrySceneTest, WithTheFileTheGameSceneOpensWithTheBackEndReady) {
    WriteAdIds(FullAdIds());
    OpenEntry();
    EXPECT_TRUE(trace.empty());  // the read is asynchronous
    ASSERT_TRUE(RunToGame());
    // The platform line stands before the marker's line, so the game scene awakes only after
    // set-up has created the back end.
    EXPECT_EQ(trace, (Strings{"json内容：" + FullAdIds(), "1类型：Google",
                              "game awakes, back end ready"}));
    EXPECT_TRUE(world->Find("GameMarker"));
    // Opening the game scene removed the entry scene's objects.
    EXPECT_FALSE(world->Find("GameEnter"));
    AdManager* ads = AdManager::Instance();
    EXPECT_FALSE(ads->isTest);
    EXPECT_EQ(ads->platformType, Ad::Tool::PlatformType::Google);
    // The document read in the entry scene is still there.
    ASSERT_TRUE(world->Find("LoadJsonFile"));
    // The four top-level members of the file are still loaded after the scene change, and the
    // banner request below works in the game scene.
    EXPECT_EQ(LoadJsonFile::Instance()->jsonData.size(), 4u);

    trace.clear();
    ads->ShowAdBanner("B1", AdPosition::Bottom, Heard());
    Frames(2);
    EXPECT_EQ(sdk().VisibleAds().size(), 1u);
}

struct LongFileCase {
    const char* name;
    std::string padding;  // the text of an extra member, after the ad ids
};

TEST_F(EntrySceneTest, ALongFileIsLoggedByItsFirstKilobyteAndItsSize) {
    const std::string ids = FullAdIds();
    // Where the padding starts, so that the kilobyte ends at each byte of a 3-byte character.
    const size_t start = ids.size() - 1 + std::string(R"(,"Note":")").size();
    // The lengths below are unsigned, so a start beyond 1024 would wrap round to a huge number.
    // The margin also leaves room for the bytes that substr takes off.
    ASSERT_LT(start, 1000u);
    // With extra 0 the padding ends right before offset 1024, so whatever is appended starts
    // exactly at the limit.
    auto upTo1024 = [&](size_t extra) { return std::string(1024 - start + extra, 'x'); };
    const std::string han = "界";  // 3 bytes
    std::string manyHan;
    for (int i = 0; i < 400; ++i)
        manyHan += han;
    // The closing quote and brace add 2 bytes, so 1024 - start - 2 gives a text of 1024, logged
    // whole, and one more gives 1025, which is cut. In the last three cases the first 3-byte
    // character starts at offset 1022, 1023 or 1024. The first two straddle the limit, so the cut
    // moves back to 1022 or 1023; the third starts on it, so the cut stays at 1024.
    const std::vector<LongFileCase> cases = {
        {"exactly a kilobyte", upTo1024(0).substr(0, 1024 - start - 2)},  // the line is whole
        {"one byte more", upTo1024(0).substr(0, 1024 - start - 1)},
        {"two megabytes", std::string(2'000'000, 'x')},
        {"a character across the cut, first byte", upTo1024(0).substr(2) + manyHan},
        {"a character across the cut, second byte", upTo1024(0).substr(1) + manyHan},
        {"a character across the cut, third byte", upTo1024(0) + manyHan},
    };
    for (const LongFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's manager and back end, so that the readiness noted below
        // comes from this case's file.
        AdManager::DestroyInstance();
        trace.clear();
        // Reopens the object by dropping its last brace, adds the padded member and closes it
        // again. This needs the ids to end in the brace.
        const std::string text = ids.substr(0, ids.size() - 1) + R"(,"Note":")" + c.padding + "\"}";
        WriteAdIds(text);
        OpenEntry();
        ASSERT_TRUE(RunToGame());
        ASSERT_EQ(trace.size(), 3u);
        const std::string prefix = "json内容：";
        // Searching backwards from position 0 can match only there, so this means "starts with".
        ASSERT_EQ(trace[0].rfind(prefix, 0), 0u);
        const std::string logged = trace[0].substr(prefix.size());
        if (text.size() <= 1024) {
            EXPECT_EQ(logged, text);
        } else {
            // With the prefix gone, the marker's offset is also the number of bytes shown.
            const size_t cut = logged.find("... [");
            ASSERT_NE(cut, std::string::npos) << logged.substr(0, 1100);
            // A text of 1025 bytes cut at 1024 ends in "... [1025 bytes; the first 1024 shown]".
            EXPECT_EQ(logged.substr(cut), "... [" + std::to_string(text.size()) +
                                              " bytes; the first " + std::to_string(cut) +
                                              " shown]");
            EXPECT_LE(cut, 1024u);
            // A 3-byte character has at most two bytes before the limit, so the cut never moves
            // back further than 1022.
            EXPECT_GE(cut, 1022u);
            EXPECT_EQ(logged.substr(0, cut), text.substr(0, cut));
            // Never half a character: the text goes on with the first byte of one.
            EXPECT_NE(static_cast<unsigned char>(text[cut]) & 0xC0, 0x80) << cut;
        }
        // Only the log line is shortened; the whole text is still parsed and set-up completes.
        EXPECT_EQ(trace[1], "1类型：Google");
        EXPECT_EQ(trace[2], "game awakes, back end ready");
    }
}

struct BadFileCase {
    const char* name;
    // No value means that there is no file, which is another case than an empty file.
    std::optional<std::string> text;
    std::string firstLinePrefix;  // of the logged reason
};

TEST_F(EntrySceneTest, WithoutAUsableFileTheGameSceneStillOpensAndAdsAreRefused) {
    const std::vector<BadFileCase> cases = {
        {"absent", std::nullopt, "file not found: "},
        {"broken", R"({"Banner": [["B1", "id"])", "cannot parse "},
        {"empty", "", "cannot parse "},
        // Nested far too deep for the reader: refused before parsing instead of crashing.
        {"deeply nested",
         "{\"Banner\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"x\": 1}",
         "cannot parse "},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdManager::DestroyInstance();
        trace.clear();
        WriteAdIds(c.text);
        OpenEntry();
        ASSERT_TRUE(RunToGame());
        // The reason and the marker's line, and no platform line, since set-up goes no further
        // without a readable file.
        ASSERT_EQ(trace.size(), 2u);
        EXPECT_EQ(trace[0].rfind(c.firstLinePrefix, 0), 0u) << trace[0];
        EXPECT_NE(trace[0].find(FilePath()), std::string::npos) << trace[0];
        EXPECT_EQ(trace[1], "game awakes, no back end");
        EXPECT_FALSE(AdManager::Instance()->iad);

        trace.clear();
        AdManager::Instance()->ShowAdBanner("B1", AdPosition::Bottom, Heard());
        AdManager::Instance()->ShowAdReward("R1", Heard());
        Frames(3);
        // The banner request logs that the platform object is null, the reward request is refused
        // silently, and neither callback is called.
        EXPECT_EQ(trace, (Strings{"平台对象为空"}));
    }
}

// Where DataInit is called from: before the first frame, between frames, inside a frame.
class CallsDataInit : public engine::Behaviour {
  public:
    explicit CallsDataInit(std::function<void()> call) : call_(std::move(call)) {}
    void Update() override {
        // The exchange empties call_ before the function runs, so it runs in the first Update only
        // and later frames find nothing to call.
        if (call_) std::exchange(call_, nullptr)();
    }

  private:
    std::function<void()> call_;
};

TEST_F(EntrySceneTest, TheReadAddsAtMostTwoFramesBeforeTheCompletionRuns) {
    WriteAdIds(FullAdIds());
    for (const char* where : {"before the first frame", "between frames", "inside a frame"}) {
        SCOPED_TRACE(where);
        AdManager::DestroyInstance();
        NewWorld();
        const std::string w = where;
        // Moves the run past its first frame for the other two cases.
        if (w != "before the first frame") Frames(4);
        long long calledIn = -1;
        // -1 stands for "has not run yet".
        long long finishedIn = -1;
        // Captures the locals by reference, so the call and its completion have to take place
        // within this pass of the loop.
        auto call = [&] {
            calledIn = world->time().frameCount;
            AdManager::Instance()->DataInit(Ad::Tool::AdIDFileName::AndroidAdID, 0, false,
                                            [&] { finishedIn = world->time().frameCount; });
            EXPECT_EQ(finishedIn, -1);  // never inside the call
        };
        if (w == "inside a frame")
            world->CreateObject("Caller").Add<CallsDataInit>(call);
        else
            call();
        // Runs more frames than the two allowed, so that a completion one frame late is reported
        // as a number instead of as missing.
        loop->RunFrames(4);
        ASSERT_NE(finishedIn, -1);
        // A call made in frame 4 may complete in frame 5 or 6, but not in frame 4 itself.
        EXPECT_GT(finishedIn, calledIn);
        EXPECT_LE(finishedIn - calledIn, 2);
        EXPECT_TRUE(AdManager::Instance()->iad);
    }
}

TEST_F(AdsTest, ConversionsReadTheMemberBackAsTheTargetType) {
    NewWorld();
    LoadJsonFile* file = LoadJsonFile::Instance();
    // Sets the document directly, so the conversions are tested without reading a file.
    file->jsonData = nlohmann::ordered_json::parse(
        R"({"Banner":[["B1","id1"],["B2","id2"]],"Numbers":[3,1,2],"Name":"x","N":7})");
    EXPECT_EQ(file->GetObjectsByKeys<std::string>("Banner"),
              (std::vector<Strings>{{"B1", "id1"}, {"B2", "id2"}}));
    EXPECT_EQ(file->GetObjectsByKey<int>("Numbers"), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(file->GetObjectByKey<std::string>("Name"), "x");
    EXPECT_EQ(file->GetObjectByKey<int>("N"), 7);
    // A missing member throws instead of giving an empty list.
    EXPECT_THROW(file->GetObjectsByKeys<std::string>("Reward"), nlohmann::json::exception);
    // So does a member of the wrong shape: "Name" holds a string where an array is asked for.
    EXPECT_THROW(file->GetObjectsByKey<int>("Name"), nlohmann::json::exception);
    // One instance, on a root object that survives scene loads.
    EXPECT_EQ(LoadJsonFile::Instance(), file);
    world->RegisterScene("Game", [](engine::World&) {});
    // The load takes effect by the next frame, so a frame has to pass before the object is looked
    // up.
    world->LoadScene("Game");
    Frames(1);
    EXPECT_EQ(world->Find("LoadJsonFile"), &file->gameObject());
}

TEST_F(AdsTest, TheShippedFileHoldsEveryKeyTheScreensAndTestModeRequest) {
    // Opened in binary mode so that the bytes reach the fixture's copy unchanged.
    std::ifstream in(std::string(FF_ASSETS_DIR) + "/AdIDText/AndroidAdID.json", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // The shipped text goes through the same reader and set-up as the other tests' files.
    WriteAdIds(text.str());
    StartAds();
    // The least that the file must hold for each kind; further keys are not checked.
    const std::vector<std::pair<Ad::Tool::AdType, Strings>> required = {
        {Ad::Tool::AdType::Banner, {"B1", "Test"}},
        {Ad::Tool::AdType::Interstitial, {"I1", "Test"}},
        {Ad::Tool::AdType::Reward, {"R1", "R2", "R3", "Test"}},
        {Ad::Tool::AdType::RewardedInterstitial, {"Test"}},
    };
    for (const auto& [type, keys] : required) {
        // This one class stands in for all four kinds here, because Init picks the section to load
        // by the type it is given.
        auto unit = std::make_shared<Ad::Google::GoogleInterstitial>("", false);
        unit->Init(type);
        for (const std::string& key : keys) {
            // Asserted, because at() on the next line throws for a missing key.
            ASSERT_TRUE(unit->dictID.contains(key)) << ToString(type) << " " << key;
            EXPECT_EQ(unit->dictID.at(key).rfind("ca-app-pub-", 0), 0u) << key;
        }
    }
    EXPECT_TRUE(trace.empty()) << trace.front();  // nothing unreadable
}

}  // namespace
