/*
 * Drives a world without a window, from input scripted by frame number. Scheduling calls file
 * touches and keys under a frame; Step feeds the entry matching NextFrame() to the world's input,
 * then advances the world by the fixed frame time. The Run methods repeat Step and end early once
 * the world asks to quit.
 */
#include "engine/backend/headless/headless.h"

#include <cmath>

namespace engine {

HeadlessBackend::HeadlessBackend(World& world, float frameTime)
    : world_(world), frameTime_(frameTime) {}

void HeadlessBackend::ScheduleTouchDown(long long frame, Vec2 p) {
    script_[frame].downs.push_back(p);
}
void HeadlessBackend::ScheduleTouchUp(long long frame, Vec2 p) {
    script_[frame].ups.push_back(p);
}
void HeadlessBackend::ScheduleKey(long long frame, const std::string& key) {
    script_[frame].keys.push_back(key);
}

void HeadlessBackend::Tap(Vec2 p) {
    ScheduleTouchDown(NextFrame(), p);
    ScheduleTouchUp(NextFrame() + 1, p);
}
void HeadlessBackend::Click(Vec2 p) {
    // Both ends share one frame; this works because Step delivers downs before ups.
    ScheduleTouchDown(NextFrame(), p);
    ScheduleTouchUp(NextFrame(), p);
}
void HeadlessBackend::TouchDown(Vec2 p) {
    ScheduleTouchDown(NextFrame(), p);
}
void HeadlessBackend::TouchUp(Vec2 p) {
    ScheduleTouchUp(NextFrame(), p);
}
void HeadlessBackend::Key(const std::string& key) {
    ScheduleKey(NextFrame(), key);
}

bool HeadlessBackend::Step() {
    if (world_.QuitRequested()) return false;
    const long long frame = NextFrame();
    if (auto it = script_.find(frame); it != script_.end()) {
        Input& in = world_.input();
        // Only one primary touch per frame: the last one scheduled counts.
        for (const Vec2& p : it->second.downs)
            in.BeginTouch(p);
        for (const Vec2& p : it->second.ups)
            in.EndTouch(p);
        for (const auto& k : it->second.keys)
            in.PressKey(k);
        script_.erase(it);
    }
    world_.Step(frameTime_);
    // False here means the quit came during this step, which has still run.
    return !world_.QuitRequested();
}

void HeadlessBackend::RunFrames(long long n) {
    for (long long i = 0; i < n; ++i)
        if (!Step()) return;
}

void HeadlessBackend::RunSeconds(double seconds) {
    // Part frames round up, but 0.5 s at 0.02f gives about 25.0000006, which the tolerance keeps
    // at 25, not 26.
    const long long frames = static_cast<long long>(std::ceil(seconds / frameTime_ - 1e-6));
    RunFrames(frames);
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& condition, long long maxFrames) {
    for (long long i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        if (!Step()) return condition();
    }
    // Checks the last step's result; with maxFrames 0, it tests once without stepping.
    return condition();
}

}  // namespace engine
