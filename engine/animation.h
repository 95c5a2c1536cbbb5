// Animation clips and players. A clip changes how its object is drawn (scale, offset, alpha,
// colour) over its length; it never moves the object's logic position.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

namespace engine {

template <class T>
struct Key {
    float time;
    T value;
};

struct AnimationClip {
    std::string name;
    float length = 0.f;  // seconds
    bool loop = false;
    std::vector<Key<Vec3>> scale;   // multiplies the drawn scale
    std::vector<Key<Vec3>> offset;  // added to the drawn position (world units, or canvas units)
    std::vector<Key<float>> alpha;  // multiplies the drawn alpha
    std::vector<Key<Color>> color;  // multiplies the drawn colour
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

/// Plays clips by name, from their start, on scaled game time.
class AnimationPlayer : public Component {
  public:
    std::vector<AnimationClipPtr> clips;
    /// Colour from the clip's colour track; renderers and widgets multiply by it.
    Color tint{};

    /// Plays the named clip from its start; false when the player has no such clip.
    bool Play(const std::string& clipName);
    /// Length of the named clip, or 0.
    float Length(const std::string& clipName) const;
    void Stop();
    bool IsPlaying() const { return current_ && playing_; }
    const std::string& LastStarted() const { return lastStarted_; }
    float ClipTime() const { return time_; }

    /// Advances by scaled frame time and applies the clip to the object.
    void Advance(float dt);

  private:
    void Attach() override;
    void Detach() override;
    void Apply();
    AnimationClipPtr current_;
    std::string lastStarted_;
    float time_ = 0.f;
    bool playing_ = false;
};

/// A clip built in code: AnimationClipBuilder("Pop", 0.3f).Scale(0, {1,1,1}).Scale(0.15f, ...).
class AnimationClipBuilder {
  public:
    AnimationClipBuilder(std::string name, float length, bool loop = false);
    AnimationClipBuilder& Scale(float t, Vec3 v);
    AnimationClipBuilder& Offset(float t, Vec3 v);
    AnimationClipBuilder& Alpha(float t, float v);
    AnimationClipBuilder& Tint(float t, Color c);
    AnimationClipPtr Build() const;

  private:
    AnimationClip clip_;
};

}  // namespace engine
