// Cost of raising an event against calling the same number of std::functions directly, with
// the same work in every handler.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/world.h"
#include "game/events/event_manager.h"

namespace {

class ScoreListener : public engine::Behaviour {
  public:
    int64_t* sum = nullptr;
    void SetCurrentScoreText(int32_t score) {
        *sum += score;
        benchmark::DoNotOptimize(*sum);
    }
};

void BM_EventRaise_SetCurrentScoreText(benchmark::State& state) {
    engine::World world;
    EventManager* hub = EventManager::Instance();
    int64_t sum = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& l = world.CreateObject("Listener").Add<ScoreListener>();
        l.sum = &sum;
        hub->eventSetCurrentScoreText.Subscribe(&l, &ScoreListener::SetCurrentScoreText);
    }
    int32_t score = 0;
    for (auto _ : state)
        hub->OnTriggerEventSetCurrentScoreMenu(++score);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventRaise_SetCurrentScoreText)->Arg(1)->Arg(8);

void BM_EventBaseline_StdFunctions(benchmark::State& state) {
    int64_t sum = 0;
    std::vector<std::function<void(int)>> handlers;
    for (int64_t i = 0; i < state.range(0); ++i)
        handlers.emplace_back([&sum](int score) {
            sum += score;
            benchmark::DoNotOptimize(sum);
        });
    benchmark::DoNotOptimize(handlers.data());
    int32_t score = 0;
    for (auto _ : state) {
        ++score;
        for (const auto& h : handlers)
            h(score);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventBaseline_StdFunctions)->Arg(1)->Arg(8);

}  // namespace
