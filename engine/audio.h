// Audio clips and sources. A source plays one clip at a time; the back end makes the sound.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {

struct AudioClip {
    std::string name;
    std::string path;
    float length = 0.f;  // seconds; 0 when unknown
    mutable std::shared_ptr<void> backendCache;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.f;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Seconds played of the current clip.
    float PlaybackTime() const { return time_; }
    /// Counts every Play, so a back end can tell a restart of the same clip.
    unsigned PlayCount() const { return playCount_; }

    /// Advances playback by real time; a non-looping clip of known length stops at its end.
    void Advance(float seconds);

  private:
    void Attach() override;
    void Detach() override;
    void OnActivated() override;
    void OnDeactivated() override;
    bool playing_ = false;
    bool awoken_ = false;
    float time_ = 0.f;
    unsigned playCount_ = 0;
};

}  // namespace engine
