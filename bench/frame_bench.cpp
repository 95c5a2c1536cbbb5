// Cost of one frame of the engine's loop with many idle behaviours and waiting sequences.
#include <benchmark/benchmark.h>

#include "engine/behaviour.h"
#include "engine/world.h"

namespace {

class Idle : public engine::Behaviour {
  public:
    void Update() override {}
};

class Waiter : public engine::Behaviour {
  public:
    void Start() override { StartSequence(Wait()); }

  private:
    engine::Sequence Wait() {
        for (;;)
            co_await engine::WaitSeconds{3600.f};
    }
};

void BM_FrameIdleBehavioursAndWaitingSequences(benchmark::State& state) {
    engine::World world;
    const auto behaviours = state.range(0);
    const auto sequences = state.range(1);
    for (int64_t i = 0; i < behaviours; ++i)
        world.CreateObject("idle").Add<Idle>();
    for (int64_t i = 0; i < sequences; ++i)
        world.CreateObject("waiter").Add<Waiter>();
    world.Step(1.f / 60.f);  // run the Start calls
    // Goal: under 1% of a 60 fps frame, 167 microseconds.
    for (auto _ : state)
        world.Step(1.f / 60.f);
}
BENCHMARK(BM_FrameIdleBehavioursAndWaitingSequences)
    ->Args({1000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
