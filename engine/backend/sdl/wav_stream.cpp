#include "engine/backend/sdl/wav_stream.h"

#include <algorithm>
#include <cstring>

namespace engine::sdl {

namespace {

constexpr size_t kPieceBytes = 8192;

Uint32 Le32(const Uint8* p) {
    return static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 |
           static_cast<Uint32>(p[2]) << 16 | static_cast<Uint32>(p[3]) << 24;
}
Uint16 Le16(const Uint8* p) {
    return static_cast<Uint16>(p[0] | p[1] << 8);
}

using PcmFormat = WavStream::Format;

// Walks the RIFF chunks to the samples; leaves the file at their start.
bool FindSamples(SDL_RWops* file, PcmFormat& pcm, Sint64& bytes, std::string& error) {
    Uint8 head[12];
    if (SDL_RWread(file, head, 1, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    for (;;) {
        Uint8 chunk[8];
        if (SDL_RWread(file, chunk, 1, 8) != 8) {
            error = "no samples";
            return false;
        }
        const Sint64 size = Le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (pcm.bits == 0) {
                error = "samples before their format";
                return false;
            }
            bytes = std::min(size, SDL_RWsize(file) - SDL_RWtell(file));
            return true;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            Uint8 fmt[16];
            if (SDL_RWread(file, fmt, 1, 16) != 16) break;
            const int bits = Le16(fmt + 14);
            if (Le16(fmt) != 1 || (bits != 8 && bits != 16)) {
                error = "not 8- or 16-bit PCM";
                return false;
            }
            pcm.bits = bits;
            pcm.channels = Le16(fmt + 2);
            pcm.rate = static_cast<int>(Le32(fmt + 4));
            if (pcm.channels < 1 || pcm.channels > 8 || pcm.rate <= 0) {
                error = "a format with no sound";
                return false;
            }
            if (SDL_RWseek(file, size - 16 + (size & 1), RW_SEEK_CUR) < 0) break;
        } else if (SDL_RWseek(file, size + (size & 1), RW_SEEK_CUR) < 0) {
            break;
        }
    }
    error = "cut short";
    return false;
}

}  // namespace

std::unique_ptr<WavStream> WavStream::Open(const std::string& path, int rate, std::string& error) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        error = SDL_GetError();
        return nullptr;
    }
    PcmFormat pcm;
    Sint64 bytes = 0;
    if (!FindSamples(file, pcm, bytes, error)) {
        SDL_RWclose(file);
        return nullptr;
    }
    return std::unique_ptr<WavStream>(new WavStream(file, pcm, SDL_RWtell(file), bytes, rate));
}

WavStream::WavStream(SDL_RWops* file, Format format, Sint64 dataStart, Sint64 dataBytes, int rate)
    : file_(file),
      format_(format),
      dataStart_(dataStart),
      frameBytes_(format.channels * format.bits / 8),
      step_(static_cast<double>(format.rate) / static_cast<double>(std::max(rate, 1))) {
    dataBytes_ = dataBytes - dataBytes % frameBytes_;
}

WavStream::~WavStream() {
    SDL_RWclose(file_);
}

bool WavStream::Feed(bool loop) {
    if (dataRead_ == dataBytes_) {
        if (!loop || dataBytes_ == 0 || SDL_RWseek(file_, dataStart_, RW_SEEK_SET) < 0)
            return false;
        dataRead_ = 0;
    }
    Uint8 piece[kPieceBytes];
    const size_t want = static_cast<size_t>(
        std::min<Sint64>(dataBytes_ - dataRead_, kPieceBytes - kPieceBytes % frameBytes_));
    const size_t got = SDL_RWread(file_, piece, 1, want);
    const size_t frames = got / static_cast<size_t>(frameBytes_);
    if (frames == 0) return false;  // the file was cut or went away while playing
    dataRead_ += static_cast<Sint64>(frames) * frameBytes_;
    if (got < want) dataBytes_ = dataRead_;  // ends here from now on
    for (size_t f = 0; f < frames; ++f) {
        const Uint8* p = piece + f * static_cast<size_t>(frameBytes_);
        int sum = 0;
        for (int c = 0; c < format_.channels; ++c)
            sum += format_.bits == 8 ? (p[c] - 128) * 256 : static_cast<Sint16>(Le16(p + 2 * c));
        mono_.push_back(static_cast<Sint16>(sum / format_.channels));
    }
    return true;
}

size_t WavStream::Read(Sint16* out, size_t count, bool loop) {
    size_t given = 0;
    while (given < count) {
        // Two samples to blend; at the very end of the clip, the last alone.
        while (given < count && at_ + 1.0 < static_cast<double>(mono_.size())) {
            const auto i = static_cast<size_t>(at_);
            const double f = at_ - static_cast<double>(i);
            out[given++] = static_cast<Sint16>(mono_[i] * (1.0 - f) + mono_[i + 1] * f);
            at_ += step_;
        }
        if (given == count) break;
        const auto played = std::min(static_cast<size_t>(at_), mono_.size());
        mono_.erase(mono_.begin(), mono_.begin() + static_cast<std::ptrdiff_t>(played));
        at_ -= static_cast<double>(played);
        if (!ended_ && Feed(loop)) continue;
        ended_ = true;
        while (given < count && at_ < static_cast<double>(mono_.size())) {
            out[given++] = mono_[static_cast<size_t>(at_)];
            at_ += step_;
        }
        break;
    }
    return given;
}

}  // namespace engine::sdl
