// Behaviours: components with lifecycle callbacks and timed sequences.
#pragma once

#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/sequence.h"

namespace engine {

class Behaviour : public Component {
  public:
    ~Behaviour() override;

    /// Once, when the object is first active with this behaviour on it (after the whole
    /// template is built, for clones).
    virtual void Awake() {}
    /// Each time the behaviour becomes active and enabled, right after Awake the first time.
    virtual void OnEnable() {}
    /// Once, before the first Update, at the start of the next frame.
    virtual void Start() {}
    /// Every frame, in creation order. This empty one tells the world that the behaviour has
    /// no Update of its own, and the world passes over it from then on: an override does not
    /// call it.
    virtual void Update() { defaultUpdate_ = true; }
    /// When the behaviour stops being active and enabled: disabled, deactivated or destroyed.
    virtual void OnDisable() {}
    /// When the application quits.
    virtual void OnApplicationQuit() {}
    /// When the application goes to the background or out of sight (paused true: a phone may
    /// close it from there without asking) and when it comes back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// Whether the behaviour is moving something each frame (so a window must keep drawing).
    virtual bool IsAnimating() const { return false; }

    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);

    /// Runs the sequence's first step at once and resumes it once per frame after the
    /// Update calls. Sequences stop when the object is deactivated or destroyed.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();
    size_t RunningSequenceCount() const;

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

  private:
    friend class World;
    void OnActivated() final;
    void OnDeactivated() final;
    void Attach() final;
    void Detach() final;
    void ResumeSequences(long long frame, double gameTime);
    void Resume(SequenceHandle::State& s);
    void DropFinished();

    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool defaultUpdate_ = false;  // the empty Update ran: there is none to call
    // Last member: its coroutine frames go first when the behaviour is destroyed.
    std::vector<std::shared_ptr<SequenceHandle::State>> sequences_;
};

}  // namespace engine
