// The headless back end: steps a world at a fixed frame time with scripted input. Tests, the
// automation runner and the benchmarks use it; the same seed and script give the same run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/world.h"

namespace engine {

class HeadlessBackend {
  public:
    explicit HeadlessBackend(World& world, float frameTime = 1.f / 60.f);

    World& world() { return world_; }
    float FrameTime() const { return frameTime_; }
    void SetFrameTime(float t) { frameTime_ = t; }
    /// Number of the next frame to run.
    long long NextFrame() const { return world_.time().frameCount + 1; }

    /// A touch that begins in the next frame and ends in the one after (a finger's tap).
    void Tap(Vec2 screenPoint);
    /// A touch that begins and ends in the next frame: a mouse click, a touchpad's tap or a
    /// quick tap on a phone, whose press and release a window hands to one frame.
    void Click(Vec2 screenPoint);
    /// Only the beginning of a touch, in the next frame.
    void TouchDown(Vec2 screenPoint);
    void TouchUp(Vec2 screenPoint);
    /// A key that goes down in the next frame.
    void Key(const std::string& key);
    /// Input events for a given future frame.
    void ScheduleTouchDown(long long frame, Vec2 p);
    void ScheduleTouchUp(long long frame, Vec2 p);
    void ScheduleKey(long long frame, const std::string& key);

    /// Whether scripted input is still waiting for its frame.
    bool HasPendingInput() const { return !script_.empty(); }

    /// Runs one frame; false once the application has quit.
    bool Step();
    /// Runs n frames (fewer if the application quits).
    void RunFrames(long long n);
    /// Runs frames until at least the given game-independent (unscaled) seconds have passed.
    void RunSeconds(double seconds);
    /// Runs frames until the condition holds (tested after each frame), at most maxFrames.
    /// Returns whether it held.
    bool RunUntil(const std::function<bool()>& condition, long long maxFrames);

  private:
    struct FrameInput {
        std::vector<Vec2> downs;
        std::vector<Vec2> ups;
        std::vector<std::string> keys;
    };
    World& world_;
    float frameTime_;
    std::map<long long, FrameInput> script_;
};

}  // namespace engine
