// The headless back end (frames, scripted input, reproducible runs) and animation players.
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/backend/headless/headless.h"
#include "engine_test_support.h"

namespace {

using engine::AnimationClipBuilder;
using engine::AnimationPlayer;
using engine::GameObject;
using engine::HeadlessBackend;
using engine::Vec2;
using engine::Vec3;

// Wanders by random steps and notes every touch and key, so a run can be compared with another.
class Wanderer : public engine::Behaviour {
  public:
    std::vector<std::string>* trace = nullptr;
    long long quitAt = -1;
    void Update() override {
        engine::World& w = world();
        const Vec3 p = transform().Position();
        transform().Position({p.x + w.random().Range(-5, 6), p.y + w.random().Value(), 0.f});
        std::string line = std::to_string(w.time().frameCount) + ":" +
                           std::to_string(transform().Position().x) + "," +
                           std::to_string(transform().Position().y);
        if (auto b = w.input().TouchBegan()) line += " down " + std::to_string(b->x);
        if (auto e = w.input().TouchEnded()) line += " up " + std::to_string(e->x);
        if (w.input().KeyDown("G")) line += " key G";
        if (trace) trace->push_back(line);
        if (w.time().frameCount == quitAt) w.Quit();
    }
};

struct Trace {
    std::vector<std::string> trace;
};

Trace Play(uint64_t seed) {
    enginetest::TempDir dir;
    engine::WorldConfig config;
    config.seed = seed;
    config.writableDir = dir.Str();
    engine::World world(config);
    HeadlessBackend backend(world);
    Trace run;
    world.CreateObject("W").Add<Wanderer>().trace = &run.trace;
    backend.RunFrames(3);
    backend.Tap({12.f, 34.f});
    backend.RunFrames(2);
    backend.Key("G");
    backend.ScheduleTouchDown(backend.NextFrame() + 3, {7.f, 8.f});
    backend.RunSeconds(0.25);
    return run;
}

TEST(Headless, SameSeedAndScriptGiveTheSameRun) {
    const Trace a = Play(5);
    const Trace b = Play(5);
    ASSERT_EQ(a.trace.size(), 3u + 2u + 15u);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_NE(a.trace, Play(6).trace);
    // The script landed in the frames it was meant for.
    EXPECT_NE(a.trace[3].find("down 12"), std::string::npos) << a.trace[3];
    EXPECT_NE(a.trace[4].find("up 12"), std::string::npos) << a.trace[4];
    EXPECT_NE(a.trace[5].find("key G"), std::string::npos) << a.trace[5];
    EXPECT_EQ(a.trace[6].find("key G"), std::string::npos) << a.trace[6];  // one frame only
    EXPECT_NE(a.trace[8].find("down 7"), std::string::npos) << a.trace[8];
}

struct HeadlessTest : enginetest::WorldFixture {
    HeadlessBackend backend{world};
};

TEST_F(HeadlessTest, RunUntilStopsWhenTheConditionHolds) {
    EXPECT_TRUE(backend.RunUntil([&] { return Frame() >= 5; }, 100));
    EXPECT_EQ(Frame(), 5);
    EXPECT_FALSE(backend.RunUntil([] { return false; }, 7));
    EXPECT_EQ(Frame(), 12);
}

struct SecondsCase {
    float frameTime;
    double seconds;
    long long frames;
};

TEST_F(HeadlessTest, RunSecondsRunsTheFramesThatCoverTheTime) {
    for (const auto& c : {SecondsCase{1.f / 60.f, 1.0, 60}, SecondsCase{1.f / 60.f, 0.5, 30},
                          SecondsCase{1.f / 60.f, 0.01, 1}, SecondsCase{0.1f, 0.3, 3},
                          SecondsCase{0.1f, 0.35, 4}, SecondsCase{1.f / 30.f, 2.0, 60}}) {
        backend.SetFrameTime(c.frameTime);
        const long long before = Frame();
        const double time = world.time().unscaledTime;
        backend.RunSeconds(c.seconds);
        EXPECT_EQ(Frame() - before, c.frames) << c.seconds << " s at " << c.frameTime;
        EXPECT_GE(world.time().unscaledTime - time, c.seconds - 1e-5);
    }
    world.time().timeScale = 0.f;  // real seconds, whatever the game's time does
    const long long before = Frame();
    backend.SetFrameTime(1.f / 60.f);
    backend.RunSeconds(1.0);
    EXPECT_EQ(Frame() - before, 60);
}

TEST_F(HeadlessTest, QuitEndsTheRun) {
    auto& w = world.CreateObject("W").Add<Wanderer>();
    w.quitAt = 4;
    backend.RunFrames(10);
    EXPECT_EQ(Frame(), 4);
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_FALSE(backend.Step());
    EXPECT_FALSE(backend.RunUntil([] { return false; }, 10));
    EXPECT_EQ(Frame(), 4);
}

// ---- animation players ----

struct AnimationTest : enginetest::WorldFixture {
    GameObject& obj = world.CreateObject("Tile");
    AnimationPlayer& player = MakePlayer();

    AnimationPlayer& MakePlayer() {
        obj.transform().Position({1.f, 2.f, 0.f});
        auto& p = obj.Add<AnimationPlayer>();
        p.clips.push_back(AnimationClipBuilder("Pop", 0.5f)
                              .Scale(0.f, {1, 1, 1})
                              .Scale(0.25f, {2, 2, 2})
                              .Scale(0.5f, {1.5f, 1.5f, 1})
                              .Offset(0.f, {0, 0, 0})
                              .Offset(0.5f, {0, 1, 0})
                              .Build());
        p.clips.push_back(
            AnimationClipBuilder("Pulse", 0.5f, /*loop=*/true).Alpha(0.f, 1.f).Build());
        return p;
    }
};

TEST_F(AnimationTest, PlaysByNameFromTheStartAndStopsAtTheEnd) {
    EXPECT_FLOAT_EQ(player.Length("Pop"), 0.5f);
    EXPECT_FLOAT_EQ(player.Length("Missing"), 0.f);
    ASSERT_TRUE(player.Play("Pop"));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.ClipTime(), 0.f);
    EXPECT_EQ(player.LastStarted(), "Pop");

    Steps(15);
    EXPECT_NEAR(player.ClipTime(), 0.25f, 1e-4f);
    EXPECT_NEAR(obj.transform().animScale.x, 2.f, 1e-3f);
    EXPECT_FALSE(player.Play("Missing"));  // nothing changes
    EXPECT_EQ(player.LastStarted(), "Pop");
    EXPECT_TRUE(player.IsPlaying());

    Steps(20);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(player.ClipTime(), 0.5f);
    EXPECT_NEAR(obj.transform().animScale.x, 1.5f, 1e-4f);  // holds the last key
    EXPECT_NEAR(obj.transform().animOffset.y, 1.f, 1e-4f);
    EXPECT_EQ(obj.transform().Position(), (Vec3{1.f, 2.f, 0.f}));  // the logic position stays
    EXPECT_FALSE(world.AnythingMoving());

    ASSERT_TRUE(player.Play("Pop"));  // again from the start
    EXPECT_EQ(player.ClipTime(), 0.f);
    EXPECT_NEAR(obj.transform().animScale.x, 1.f, 1e-4f);
    EXPECT_TRUE(world.AnythingMoving());
    player.Advance(3.f);  // a long frame ends the clip at its end, not past it
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.ClipTime(), 0.5f);
}

TEST_F(AnimationTest, AdvancesOnScaledTime) {
    player.Play("Pop");
    Steps(6);
    const float t = player.ClipTime();
    world.time().timeScale = 0.f;
    Steps(60);
    EXPECT_EQ(player.ClipTime(), t);
    EXPECT_TRUE(player.IsPlaying());
    world.time().timeScale = 0.5f;
    Steps(12);
    EXPECT_NEAR(player.ClipTime(), t + 0.1f, 1e-4f);
}

TEST_F(AnimationTest, LoopingClipWrapsAndInactivePlayersStandStill) {
    player.Play("Pulse");
    Steps(40);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.ClipTime(), 40.f / 60.f - 0.5f, 1e-4f);
    player.Advance(1.2f);  // wraps by whole lengths
    EXPECT_NEAR(player.ClipTime(), 40.f / 60.f - 0.3f, 1e-4f);
    const float t = player.ClipTime();
    obj.SetActive(false);
    Steps(5);
    EXPECT_EQ(player.ClipTime(), t);
}

// ---- audio sources ----

TEST_F(AnimationTest, AudioPlaysOnEnableOnRealTimeAndStopsAtTheClipsEnd) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "merge";
    clip->length = 0.5f;
    GameObject& speaker = world.CreateObject("Speaker");
    speaker.SetActive(false);
    auto& source = speaker.Add<engine::AudioSource>();
    source.clip = clip;
    source.playOnAwake = true;
    EXPECT_FALSE(source.IsPlaying());
    speaker.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.PlayCount(), 1u);

    world.time().timeScale = 0.f;  // a paused game still sounds
    Steps(15);
    EXPECT_NEAR(source.PlaybackTime(), 0.25f, 1e-4f);
    Steps(15);
    EXPECT_FALSE(source.IsPlaying());

    source.loop = true;
    source.Play();
    Steps(40);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.PlaybackTime(), 40.f / 60.f - 0.5f, 1e-4f);
    speaker.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    speaker.SetActive(true);  // plays again on each enable
    EXPECT_EQ(source.PlayCount(), 3u);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    auto unknown = std::make_shared<engine::AudioClip>();  // a header without a length
    source.clip = unknown;
    source.loop = false;
    source.Play();
    Steps(120);
    EXPECT_TRUE(source.IsPlaying());
}

// The animation and sound passes pass over players that are not playing: a player played
// again after it stopped, or whose entry moved when an earlier one went, still advances.
struct PlayAgainCase {
    const char* name;
    bool destroyEarlier;  // an earlier player goes: every later entry moves down a slot
    bool playedBefore;    // played to its end first, so the pass has stopped looking at it
};

class PlayedAgain : public AnimationTest, public ::testing::WithParamInterface<PlayAgainCase> {};

TEST_P(PlayedAgain, AdvancesFromTheNextFrame) {
    const PlayAgainCase& c = GetParam();
    GameObject& early = world.CreateObject("Early");
    early.Add<AnimationPlayer>();
    early.Add<engine::AudioSource>();
    GameObject& late = world.CreateObject("Late");
    auto& anim = late.Add<AnimationPlayer>();
    anim.clips = player.clips;
    auto& sound = late.Add<engine::AudioSource>();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->length = 0.5f;
    sound.clip = clip;
    if (c.playedBefore) {
        anim.Play("Pop");
        sound.Play();
    }
    Steps(40);  // past the clips' end
    ASSERT_FALSE(anim.IsPlaying());
    ASSERT_FALSE(sound.IsPlaying());
    if (c.destroyEarlier) world.Destroy(early);
    Steps(2);

    anim.Play("Pop");
    sound.Play();
    Steps(6);
    EXPECT_NEAR(anim.ClipTime(), 0.1f, 1e-4f);
    EXPECT_NEAR(sound.PlaybackTime(), 0.1f, 1e-4f);
    Steps(30);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FLOAT_EQ(anim.ClipTime(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Players, PlayedAgain,
                         ::testing::Values(PlayAgainCase{"First", false, false},
                                           PlayAgainCase{"AfterAnEarlierOneGoes", true, false},
                                           PlayAgainCase{"Again", false, true},
                                           PlayAgainCase{"AgainAfterMoving", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
