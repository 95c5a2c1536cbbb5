// The application pause notification that back ends send when the application goes to the
// background, loses the focus or is minimised, and when it comes back.
#include <string>
#include <utility>
#include <vector>

#include "engine_test_support.h"

namespace {

using enginetest::WorldFixture;

class PauseRecorder : public engine::Behaviour {
  public:
    explicit PauseRecorder(std::vector<std::string>* out) : out(out) {}
    std::vector<std::string>* out;
    void OnApplicationPause(bool paused) override {
        out->push_back(gameObject().Name() + (paused ? ":paused" : ":back"));
    }
};

struct ApplicationPause : WorldFixture {
    std::vector<std::string> log;
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(ApplicationPause, EveryAwokenBehaviourHearsEachChangeOnceInCreationOrder) {
    world.CreateObject("A").Add<PauseRecorder>(&log);
    engine::GameObject& b = world.CreateObject("B");
    b.Add<PauseRecorder>(&log);
    engine::GameObject& asleep = world.CreateObject("Asleep");  // never active: never awoken
    asleep.SetActive(false);
    asleep.Add<PauseRecorder>(&log);
    Steps(1);
    EXPECT_FALSE(world.ApplicationPaused());

    world.SetApplicationPaused(true);
    EXPECT_TRUE(world.ApplicationPaused());
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:paused", "B:paused"}));
    // Focus lost and then minimised: the second report changes nothing.
    world.SetApplicationPaused(true);
    EXPECT_TRUE(Take().empty());

    world.Destroy(b);
    Steps(1);
    world.SetApplicationPaused(false);
    EXPECT_FALSE(world.ApplicationPaused());
    EXPECT_EQ(Take(), std::vector<std::string>{"A:back"});
    world.SetApplicationPaused(false);
    EXPECT_TRUE(Take().empty());
}

}  // namespace
