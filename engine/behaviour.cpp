#include "engine/behaviour.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::Attach() {
    registrySlot_ = world().Register(this);
}

void Behaviour::Detach() {
    world().Unregister(this, registrySlot_);
    StopAllSequences();
}

void Behaviour::OnActivated() {
    if (!awoken_) {
        awoken_ = true;
        world().QueueStart(this);
        Awake();
    }
    if (enabled && !enableCalled_ && IsActiveAndEnabled()) {
        enableCalled_ = true;
        OnEnable();
    }
}

void Behaviour::OnDeactivated() {
    if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
    StopAllSequences();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    if (!awoken_ || gameObject().IsDestroyed() || !gameObject().ActiveInHierarchy()) return;
    if (on) {
        enableCalled_ = true;
        OnEnable();
    } else {
        OnDeactivated();
    }
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return {};
    if (!IsActiveAndEnabled()) {
        h.destroy();
        Log::Error("StartSequence: '" + gameObject().Name() +
                   "' is not active; sequence not started");
        return {};
    }
    h.promise().world = &world();
    auto state = std::make_shared<SequenceHandle::State>();
    state->handle = h;
    sequences_.push_back(state);
    world().NoteSequences(this);
    SequenceHandle result(state);
    Resume(*state);
    DropFinished();
    return result;
}

void Behaviour::Resume(SequenceHandle::State& s) {
    s.executing = true;
    s.handle.resume();
    s.executing = false;
    if (auto error = s.handle.promise().error) {
        s.handle.promise().error = nullptr;
        s.stopRequested = true;
        DropFinished();
        std::rethrow_exception(error);
    }
}

void Behaviour::DropFinished() {
    // Only the outermost resume drops entries, so that a nested one never pulls the vector
    // out from under it.
    for (const auto& s : sequences_)
        if (s->executing) return;
    std::erase_if(sequences_, [](const auto& s) { return s->stopRequested || s->handle.done(); });
}

void Behaviour::StopSequence(const SequenceHandle& handle) {
    auto state = handle.state_.lock();
    if (!state) return;
    state->stopRequested = true;
    DropFinished();
}

void Behaviour::StopAllSequences() {
    for (const auto& s : sequences_)
        s->stopRequested = true;
    DropFinished();
}

size_t Behaviour::RunningSequenceCount() const {
    return static_cast<size_t>(
        std::count_if(sequences_.begin(), sequences_.end(),
                      [](const auto& s) { return !s->stopRequested && !s->handle.done(); }));
}

void Behaviour::ResumeSequences(long long frame, double gameTime) {
    // Sequences started during this pass have already run their first step.
    const size_t count = sequences_.size();
    for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
        auto s = sequences_[i];
        if (s->stopRequested || s->handle.done() || s->executing) continue;
        WaitState& w = s->handle.promise().wait;
        if (w.suspendedFrame >= frame) continue;
        bool ready = false;
        switch (w.kind) {
            case WaitState::Kind::Seconds:
                // A small tolerance so that 30 frames of 1/60 s complete a 0.5 s wait.
                ready = gameTime + 1e-6 >= w.until;
                break;
            case WaitState::Kind::Frame:
            case WaitState::Kind::None:
                ready = true;
                break;
            case WaitState::Kind::Until:
                ready = !w.condition || w.condition();
                break;
        }
        if (!ready) continue;
        Resume(*s);
        if (!IsActiveAndEnabled()) break;  // the step deactivated or destroyed this object
    }
    DropFinished();
}

bool SequenceHandle::Running() const {
    auto s = state_.lock();
    return s && !s->stopRequested && s->handle && !s->handle.done();
}

// ---- awaitables ----

namespace {
World& WorldOf(Sequence::Handle h) {
    return *h.promise().world;
}
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    World& w = WorldOf(h);
    WaitState& st = h.promise().wait;
    st.kind = WaitState::Kind::Seconds;
    st.until = w.time().time + static_cast<double>(seconds);
    st.suspendedFrame = w.time().frameCount;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    WaitState& st = h.promise().wait;
    st.kind = WaitState::Kind::Frame;
    st.suspendedFrame = WorldOf(h).time().frameCount;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    WaitState& st = h.promise().wait;
    st.kind = WaitState::Kind::Until;
    st.condition = condition;
    st.suspendedFrame = WorldOf(h).time().frameCount;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

}  // namespace engine
