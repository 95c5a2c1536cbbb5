// Plays the world's audio sources through one SDL audio device: each playing source is a voice,
// a source that starts a new clip replaces what it played. Short clips are decoded once and
// kept; a long one (the music) is read from its file while it plays.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/wav_stream.h"
#include "engine/world.h"

namespace engine::sdl {

class AudioMixer {
  public:
    static constexpr size_t kStreamedFromBytes = 512u << 10;  // a file this large plays from disk

    explicit AudioMixer(size_t streamedFromBytes = kStreamedFromBytes);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool Ok() const { return device_ != 0; }
    /// Brings the voices in line with the sources; called once per frame on the main thread.
    void Sync(World& world);

  private:
    struct Samples {
        // Mono, at the device rate, kept at the files' 16 bits: half the memory of floats, and
        // the music alone is a few megabytes.
        std::vector<Sint16> data;
        std::string streamedFrom;  // instead, the file it is read from while it plays
    };
    struct Voice {
        std::shared_ptr<const Samples> samples;
        size_t position = 0;
        bool loop = false;
        float volume = 1.f;
        unsigned playCount = 0;
        bool playing = false;
        std::unique_ptr<WavStream> stream;  // a streamed clip's own reading of its file
    };
    static void Callback(void* self, Uint8* stream, int len);
    std::shared_ptr<const Samples> Load(const std::string& path);
    std::shared_ptr<const Samples> Decode(const std::string& path);
    // Whether a voice of the source plays this very play already.
    bool Continues(const void* source, const Voice& wanted) const;
    static void Mix(Voice& v, float* out, size_t frames, std::vector<Sint16>& scratch);

    size_t streamedFromBytes_;
    std::vector<Sint16> scratch_;  // a streamed voice's samples of one callback
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    std::map<const void*, Voice> voices_;  // by audio source; touched under the device lock
    std::map<std::string, std::shared_ptr<const Samples>> cache_;
};

}  // namespace engine::sdl
