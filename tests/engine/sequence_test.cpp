// Timed sequences: when waits end, stopping, and sequences dying with their objects.
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine_test_support.h"

namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Sequence;
using engine::SequenceHandle;
using engine::WaitSeconds;
using enginetest::WorldFixture;

class Host;

// Frames of sequences that have gone, counted outside any behaviour.
int g_framesGone = 0;

// Touches its behaviour when the coroutine frame that holds it goes, so that a frame destroyed
// after its behaviour shows up under the address sanitizer.
struct FrameGuard {
    Host* host;
    ~FrameGuard();
};

class Host : public engine::Behaviour {
  public:
    std::function<void()> onUpdate;
    std::vector<long long> resumedIn;  // frames in which a wait ended
    std::vector<std::string>* trace = nullptr;
    int ticks = 0;
    int* ticksOut = &ticks;  // a counter that can outlive the behaviour
    int framesGone = 0;
    SequenceHandle self;

    long long Now() const { return world().time().frameCount; }
    void Update() override {
        if (trace) trace->push_back("Update " + gameObject().Name());
        if (onUpdate) onUpdate();
    }

    Sequence WaitOnce(float seconds) {
        co_await WaitSeconds{seconds};
        resumedIn.push_back(Now());
    }
    Sequence FrameOnce() {
        co_await NextFrame{};
        resumedIn.push_back(Now());
    }
    Sequence Ticker() {
        FrameGuard guard{this};
        for (;;) {
            ++*ticksOut;
            if (trace) trace->push_back("Sequence " + gameObject().Name());
            co_await NextFrame{};
        }
    }
    Sequence StopsItselfAtTick(int n) {
        for (;;) {
            ++*ticksOut;
            if (*ticksOut == n) StopSequence(self);
            co_await NextFrame{};
        }
    }
    Sequence DestroysItsObjectAtTick(int n) {
        FrameGuard guard{this};
        for (;;) {
            ++*ticksOut;
            if (*ticksOut == n) world().Destroy(gameObject());
            co_await NextFrame{};
        }
    }
    Sequence DestroysItsObjectOnFirstResume() {
        co_await NextFrame{};
        world().Destroy(gameObject());
        co_await NextFrame{};
    }
    Sequence ThrowsAtTick(int n) {
        for (;;) {
            ++*ticksOut;
            if (*ticksOut == n) throw std::runtime_error("boom at tick " + std::to_string(n));
            co_await NextFrame{};
        }
    }
    Sequence Until(std::function<bool()> condition) {
        co_await engine::WaitUntil{std::move(condition)};
        resumedIn.push_back(Now());
    }
    Sequence Marks(bool* reached) {
        *reached = true;
        co_await NextFrame{};
    }
};

FrameGuard::~FrameGuard() {
    ++host->framesGone;
    ++g_framesGone;
}

struct SequenceTest : WorldFixture {
    GameObject& obj = world.CreateObject("Runner");
    Host& host = obj.Add<Host>();
};

// ---- when waits end ----

struct WaitCase {
    const char* name;
    bool nextFrame;  // NextFrame instead of WaitSeconds
    float seconds;
    float timeScale;
    long long frames;  // frames after the starting one in which it resumes
};

class WaitEnds : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitEnds, InTheExpectedFrame) {
    const WaitCase& c = GetParam();
    world.time().timeScale = c.timeScale;
    constexpr long long kStartFrame = 7;  // not the first frame: the game time is not zero
    host.onUpdate = [&] {
        if (host.Now() != kStartFrame) return;
        host.StartSequence(c.nextFrame ? host.FrameOnce() : host.WaitOnce(c.seconds));
    };
    Steps(static_cast<int>(kStartFrame + c.frames + 10));
    EXPECT_EQ(host.resumedIn, std::vector<long long>{kStartFrame + c.frames});
}

INSTANTIATE_TEST_SUITE_P(Sequences, WaitEnds,
                         ::testing::Values(WaitCase{"HalfSecond", false, 0.5f, 1.f, 30},
                                           WaitCase{"QuarterSecond", false, 0.25f, 1.f, 15},
                                           WaitCase{"TwoSeconds", false, 2.f, 1.f, 120},
                                           WaitCase{"OneFrameOfTime", false, 1.f / 60.f, 1.f, 1},
                                           WaitCase{"HalfSecondAtHalfSpeed", false, 0.5f, 0.5f, 60},
                                           WaitCase{"Zero", false, 0.f, 1.f, 1},
                                           WaitCase{"Negative", false, -1.f, 1.f, 1},
                                           WaitCase{"ZeroWhileTimeStands", false, 0.f, 0.f, 1},
                                           WaitCase{"NextFrame", true, 0.f, 1.f, 1},
                                           WaitCase{"NextFrameWhileTimeStands", true, 0.f, 0.f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, ScaledWaitStandsStillWhileTimeScaleIsZero) {
    host.StartSequence(host.WaitOnce(0.5f));
    Steps(10);
    world.time().timeScale = 0.f;
    Steps(300);
    EXPECT_TRUE(host.resumedIn.empty());
    world.time().timeScale = 1.f;
    const long long back = Frame();
    Steps(30);
    EXPECT_EQ(host.resumedIn, std::vector<long long>{back + 20});
}

TEST_F(SequenceTest, WaitUntilTestsOncePerFrameFromTheNextFrameOn) {
    int tests = 0;
    world.time().timeScale = 0.f;  // not a timed wait
    host.StartSequence(host.Until([&] { return ++tests, Frame() >= 4; }));
    EXPECT_EQ(tests, 0);
    Steps(6);
    EXPECT_EQ(host.resumedIn, std::vector<long long>{4});
    EXPECT_EQ(tests, 4);
}

TEST_F(SequenceTest, FirstStepRunsInsideStartSequence) {
    bool reached = false;
    const SequenceHandle h = host.StartSequence(host.Marks(&reached));
    EXPECT_TRUE(reached);
    EXPECT_TRUE(h.Running());
    Steps(1);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(host.RunningSequenceCount(), 0u);
}

TEST_F(SequenceTest, ResumesAfterEveryUpdateInBehaviourOrder) {
    std::vector<std::string> trace;
    Host& second = world.CreateObject("Second").Add<Host>();
    host.trace = &trace;
    second.trace = &trace;
    host.StartSequence(host.Ticker());
    second.StartSequence(second.Ticker());
    trace.clear();
    Steps(1);  // Start calls
    trace.clear();
    Steps(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"Update Runner", "Update Second", "Sequence Runner",
                                               "Sequence Second"}));
}

// ---- stopping ----

TEST_F(SequenceTest, StopSequenceStopsOnlyThatOne) {
    Host& other = world.CreateObject("Other").Add<Host>();
    const SequenceHandle a = host.StartSequence(host.Ticker());
    const SequenceHandle b = host.StartSequence(host.WaitOnce(0.1f));
    other.StartSequence(other.Ticker());
    Steps(2);
    host.StopSequence(a);
    EXPECT_FALSE(a.Running());
    EXPECT_TRUE(b.Running());
    const int ticks = host.ticks;
    Steps(10);
    EXPECT_EQ(host.ticks, ticks);
    EXPECT_EQ(host.resumedIn.size(), 1u);  // the other sequence of the behaviour went on
    EXPECT_EQ(other.ticks, 13);
    EXPECT_EQ(host.framesGone, 1);
}

TEST_F(SequenceTest, StoppingAFinishedOrStoppedOrEmptyHandleIsHarmless) {
    const SequenceHandle done = host.StartSequence(host.FrameOnce());
    Steps(2);
    ASSERT_FALSE(done.Running());
    const SequenceHandle running = host.StartSequence(host.Ticker());
    host.StopSequence(done);
    host.StopSequence(SequenceHandle{});
    EXPECT_TRUE(running.Running());
    host.StopSequence(running);
    host.StopSequence(running);
    EXPECT_EQ(host.RunningSequenceCount(), 0u);
    Steps(3);
    EXPECT_EQ(host.ticks, 1);
}

TEST_F(SequenceTest, SequenceThatStopsItselfIsNotResumedAgain) {
    host.self = host.StartSequence(host.StopsItselfAtTick(3));
    Steps(10);
    EXPECT_EQ(host.ticks, 3);
    EXPECT_FALSE(host.self.Running());
    EXPECT_EQ(host.RunningSequenceCount(), 0u);
}

// ---- sequences end with their objects ----

struct DestroyCase {
    const char* name;
    enum Who { OtherBehaviour, ItsOwnSequence, ParentDestroyed, WorldGoes } who;
    int ticks;  // ticks the sequence made in all: once at its start, then once per frame
};

class DestroyedWith : public WorldFixture, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyedWith, SequenceIsNeverResumedAgain) {
    const DestroyCase& c = GetParam();
    auto owned = std::make_unique<engine::World>(Config());
    engine::World& w = *owned;
    GameObject& parent = w.CreateObject("Parent");
    GameObject& obj = w.CreateObject("Runner", &parent);
    Host& host = obj.Add<Host>();
    Host& killer = w.CreateObject("Killer").Add<Host>();
    int ticks = 0;
    host.ticksOut = &ticks;
    const auto link = engine::LinkTo(&host);
    host.StartSequence(c.who == DestroyCase::ItsOwnSequence ? host.DestroysItsObjectAtTick(4)
                                                            : host.Ticker());
    // Frame 3: destroyed in an Update, before that frame's sequence step.
    killer.onUpdate = [&] {
        if (w.time().frameCount != 3) return;
        if (c.who == DestroyCase::OtherBehaviour) w.Destroy(obj);
        if (c.who == DestroyCase::ParentDestroyed) w.Destroy(parent);
    };
    const int framesGone = g_framesGone;
    for (int i = 0; i < 2; ++i)
        w.Step(1.f / 60.f);
    if (c.who == DestroyCase::WorldGoes) {
        owned.reset();
    } else {
        w.Step(1.f / 60.f);
        EXPECT_FALSE(link);
        for (int i = 0; i < 5; ++i)
            w.Step(1.f / 60.f);
        EXPECT_EQ(w.Find("Runner"), nullptr);
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(g_framesGone, framesGone + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DestroyedWith,
    ::testing::Values(DestroyCase{"ByOtherBehaviour", DestroyCase::OtherBehaviour, 3},
                      DestroyCase{"ByItsOwnSequence", DestroyCase::ItsOwnSequence, 4},
                      DestroyCase{"WithItsParent", DestroyCase::ParentDestroyed, 3},
                      DestroyCase{"WithTheWorld", DestroyCase::WorldGoes, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, OtherSequencesOfAnObjectDestroyedByOneDoNotRunThatFrame) {
    int ticks = 0;
    host.ticksOut = &ticks;
    const auto link = engine::LinkTo(&host);
    host.StartSequence(host.DestroysItsObjectOnFirstResume());
    host.StartSequence(host.Ticker());
    Steps(3);
    EXPECT_FALSE(link);
    EXPECT_EQ(ticks, 1);  // its first step only
}

TEST_F(SequenceTest, DeactivatingTheObjectOrItsParentStopsItsSequences) {
    for (bool viaParent : {false, true}) {
        SCOPED_TRACE(viaParent ? "parent deactivated" : "object deactivated");
        GameObject& parent = world.CreateObject("Parent");
        GameObject& child = world.CreateObject("Child", &parent);
        Host& h = child.Add<Host>();
        const SequenceHandle seq = h.StartSequence(h.Ticker());
        Steps(2);
        (viaParent ? parent : child).SetActive(false);
        EXPECT_FALSE(seq.Running());
        EXPECT_EQ(h.framesGone, 1);
        Steps(3);
        (viaParent ? parent : child).SetActive(true);
        Steps(3);
        EXPECT_EQ(h.ticks, 3);  // stopped, not paused
    }
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectStartsNothing) {
    obj.SetActive(false);
    bool reached = false;
    const SequenceHandle h = host.StartSequence(host.Marks(&reached));
    EXPECT_FALSE(reached);
    EXPECT_FALSE(h.Running());
}

// ---- errors ----

TEST_F(SequenceTest, ExceptionInFirstStepReachesStartSequence) {
    try {
        host.StartSequence(host.ThrowsAtTick(1));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom at tick 1");
    }
    EXPECT_EQ(host.RunningSequenceCount(), 0u);
    Steps(2);
}

TEST_F(SequenceTest, ExceptionInLaterStepReachesStepAndTheWorldGoesOn) {
    Host& other = world.CreateObject("Other").Add<Host>();
    host.StartSequence(host.ThrowsAtTick(3));
    other.StartSequence(other.Ticker());
    Steps(1);
    EXPECT_THROW(Steps(1), std::runtime_error);
    EXPECT_EQ(host.RunningSequenceCount(), 0u);
    const long long frame = Frame();
    Steps(3);
    EXPECT_EQ(Frame(), frame + 3);
    EXPECT_EQ(host.ticks, 3);
    EXPECT_GE(other.ticks, 5);
}

// ---- the passes skip by marks, which must follow their behaviours ----

// A behaviour with no Update of its own; its sequences still resume.
class Quiet : public engine::Behaviour {
  public:
    std::vector<long long> resumedIn;
    Sequence FrameOnce() {
        co_await NextFrame{};
        resumedIn.push_back(world().time().frameCount);
    }
};

struct MarkCase {
    const char* name;
    bool destroyEarlier;   // an earlier behaviour goes: every later entry moves down a slot
    bool sequenceBefore;   // a sequence ran and ended first: the pass dropped its mark
    bool fromOtherUpdate;  // started from an earlier behaviour's Update, not from outside
};

class MarksFollow : public WorldFixture, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarksFollow, EveryUpdateAndEverySequenceStillRuns) {
    const MarkCase& c = GetParam();
    Host& early = world.CreateObject("Early").Add<Host>();
    Host& starter = world.CreateObject("Starter").Add<Host>();
    Quiet& quiet = world.CreateObject("Quiet").Add<Quiet>();
    Host& late = world.CreateObject("Late").Add<Host>();
    int lateUpdates = 0;
    late.onUpdate = [&] { ++lateUpdates; };
    if (c.sequenceBefore) {
        quiet.StartSequence(quiet.FrameOnce());
        late.StartSequence(late.FrameOnce());
    }
    Steps(3);  // the quiet one's empty Update has run
    if (c.destroyEarlier) world.Destroy(early.gameObject());
    Steps(2);
    ASSERT_EQ(lateUpdates, 5);  // from its Start in the first frame on, every frame
    quiet.resumedIn.clear();
    late.resumedIn.clear();

    const long long start = Frame() + 1;
    auto startBoth = [&] {
        quiet.StartSequence(quiet.FrameOnce());
        late.StartSequence(late.FrameOnce());
    };
    if (c.fromOtherUpdate) {
        starter.onUpdate = [&] {
            if (Frame() == start) startBoth();
        };
    } else {
        startBoth();
    }
    Steps(3);
    const long long resumed = c.fromOtherUpdate ? start + 1 : start;
    EXPECT_EQ(quiet.resumedIn, std::vector<long long>{resumed});
    EXPECT_EQ(late.resumedIn, std::vector<long long>{resumed});
    EXPECT_EQ(lateUpdates, 8);
}

INSTANTIATE_TEST_SUITE_P(Sequences, MarksFollow,
                         ::testing::Values(MarkCase{"Plain", false, false, false},
                                           MarkCase{"AfterAnEarlierOneGoes", true, false, false},
                                           MarkCase{"AgainAfterTheLastEnded", false, true, false},
                                           MarkCase{"AgainAfterMoving", true, true, false},
                                           MarkCase{"FromAnUpdate", false, false, true},
                                           MarkCase{"FromAnUpdateAfterMoving", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Compaction keeps the order, tells every entry that moves its new slot (and only those) and
// takes the marks along.
TEST(RegistryCompact, KeepsOrderSlotsAndMarks) {
    struct Case {
        const char* name;
        std::vector<int> removed;  // slots of six entries removed before compacting
    };
    const Case cases[] = {{"None", {}},
                          {"First", {0}},
                          {"Last", {5}},
                          {"Middle", {2, 3}},
                          {"Every other", {0, 2, 4}},
                          {"All", {0, 1, 2, 3, 4, 5}}};
    for (const Case& c : cases) {
        struct Item {
            size_t slot;
            int told = 0;
        };
        std::vector<Item> items(6);
        engine::Registry<Item> r;
        for (size_t i = 0; i < items.size(); ++i) {
            items[i].slot = r.Add(&items[i]);
            r.Mark(i, &items[i], static_cast<uint8_t>(1u << i), true);
        }
        r.Mark(1, &items[2], 0x80, true);  // not its slot: no change
        for (int slot : c.removed)
            r.Remove(static_cast<size_t>(slot));
        r.Compact([](Item* t, size_t slot) {
            t->slot = slot;
            ++t->told;
        });
        std::vector<size_t> kept;
        for (size_t i = 0; i < items.size(); ++i)
            if (std::find(c.removed.begin(), c.removed.end(), static_cast<int>(i)) ==
                c.removed.end())
                kept.push_back(i);
        ASSERT_EQ(r.Size(), kept.size()) << c.name;
        for (size_t at = 0; at < kept.size(); ++at) {
            const size_t i = kept[at];
            EXPECT_EQ(r.At(at), &items[i]) << c.name << " entry " << at;
            EXPECT_EQ(items[i].slot, at) << c.name << " item " << i;
            EXPECT_EQ(items[i].told, at != i ? 1 : 0) << c.name << " item " << i;
            EXPECT_EQ(r.Marks(at), 1u << i) << c.name << " item " << i;
        }
    }
}

}  // namespace
