// A WAV file's samples read a little at a time while they play, as mono 16-bit samples at the
// sound device's rate: the music is minutes long, and decoded whole it would keep megabytes of
// samples for the whole run.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {

class WavStream {
  public:
    /// nullptr, with the reason in `error`, when the file cannot be read or does not hold 8- or
    /// 16-bit PCM samples.
    static std::unique_ptr<WavStream> Open(const std::string& path, int rate, std::string& error);
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    /// Up to `count` samples into `out`; a clip that loops goes on from its start, one that does
    /// not gives fewer at its end and then none.
    size_t Read(Sint16* out, size_t count, bool loop);

    struct Format {
        int bits = 0, channels = 0, rate = 0;
    };

  private:
    WavStream(SDL_RWops* file, Format format, Sint64 dataStart, Sint64 dataBytes, int rate);
    // Adds the next piece of the file to `mono_`, its channels mixed; false at the end of a clip
    // that does not loop (or of a file that can no longer be read).
    bool Feed(bool loop);

    SDL_RWops* file_;
    Format format_;
    Sint64 dataStart_, dataBytes_, dataRead_ = 0;
    int frameBytes_;
    // Read and mixed, not played yet; the next sample played lies `at_` samples into it
    // (a fraction where the file's rate is not the device's: the two nearest are blended).
    std::vector<Sint16> mono_;
    double at_ = 0.0, step_;
    bool ended_ = false;
};

}  // namespace engine::sdl
