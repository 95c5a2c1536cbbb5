// Plays the world's audio sources through one SDL audio device: each playing source is a voice,
// a source that starts a new clip replaces what it played.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"

namespace engine::sdl {

class AudioMixer {
  public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool Ok() const { return device_ != 0; }
    /// Brings the voices in line with the sources; called once per frame on the main thread.
    void Sync(World& world);

  private:
    struct Samples {
        std::vector<float> data;  // mono, at the device rate
    };
    struct Voice {
        std::shared_ptr<const Samples> samples;
        size_t position = 0;
        bool loop = false;
        float volume = 1.f;
        unsigned playCount = 0;
        bool playing = false;
    };
    static void Callback(void* self, Uint8* stream, int len);
    std::shared_ptr<const Samples> Load(const std::string& path);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    std::map<const void*, Voice> voices_;  // by audio source; touched under the device lock
    std::map<std::string, std::shared_ptr<const Samples>> cache_;
};

}  // namespace engine::sdl
