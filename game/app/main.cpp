// Until the game scene exists, the application runs the headless loop over a small scene: a
// camera over a grid of hit boxes, three scripted taps and a timed sequence, and says what
// happened.
#include <cstdio>
#include <string>

#include "engine/backend/headless/headless.h"
#include "engine/behaviour.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace {

constexpr int kCols = 7;
constexpr int kRows = 9;

engine::Vec3 CellPosition(int x, int y) {
    return {x * 1.1f - 3.f, 4.f - y * 1.15f, 0.f};
}

class TapReporter : public engine::Behaviour {
  public:
    int taps = 0;
    void Update() override {
        auto touch = world().input().TouchBegan();
        engine::Camera* camera = world().MainCamera();
        if (!touch || !camera) return;
        if (auto* hit = world().Raycast(camera->ScreenPointToRay(*touch))) {
            ++taps;
            engine::Log::Write("tap reached cell " + hit->gameObject().Name() + " at frame " +
                               std::to_string(world().time().frameCount));
        }
    }
    void Start() override { StartSequence(Ticker()); }

  private:
    engine::Sequence Ticker() {
        for (int i = 1; i <= 3; ++i) {
            co_await engine::WaitSeconds{0.5f};
            engine::Log::Write("half a second passed (" + std::to_string(i) + "), frame " +
                               std::to_string(world().time().frameCount));
        }
    }
};

}  // namespace

int main() {
    engine::World world;
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.transform().Position({0.f, 0.f, -10.f});
    cameraObject.Add<engine::Camera>().orthographicSize = 5.12f;
    auto& board = world.CreateObject("Board");
    for (int x = 0; x < kCols; ++x) {
        for (int y = 0; y < kRows; ++y) {
            auto& cell = world.CreateObject(std::to_string(x) + "," + std::to_string(y), &board);
            cell.transform().Position(CellPosition(x, y));
            cell.Add<engine::BoxCollider>().size = {1.f, 1.f, 0.2f};
        }
    }
    auto& reporter = world.CreateObject("Reporter").Add<TapReporter>();

    engine::HeadlessBackend loop(world);
    const engine::Camera& camera = *world.MainCamera();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 4}, std::pair{6, 8}}) {
        const engine::Vec3 p = camera.WorldToScreenPoint(CellPosition(x, y));
        loop.Tap(p.xy());
        loop.RunFrames(10);
    }
    loop.RunSeconds(1.5);
    std::printf(
        "headless loop: %lld frames at 1/60 s, %.2f s of game time, %d taps reached the "
        "board of %dx%d cells\n",
        world.time().frameCount, world.time().time, reporter.taps, kCols, kRows);
    std::printf("(the game scene is not assembled yet; this is the engine's demo scene)\n");
    return 0;
}
