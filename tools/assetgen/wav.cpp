/*
 * Builds a mono WAV file in a string: a 44-byte header, then the samples, with all numbers written
 * low byte first by PutLe.
 */
#include "wav.h"

#include <cmath>
#include <cstdint>

namespace ag {

namespace {

void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

std::string EncodeWav(const std::vector<float>& samples) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // This size leaves out the 8 bytes up to its own end: 36 header bytes remain, plus the
    // samples.
    PutLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kSampleRate, 4);
    PutLe(out, kSampleRate * 2, 4);  // bytes per second
    PutLe(out, 2, 2);                // bytes per frame
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataSize, 4);
    out.reserve(out.size() + dataSize);
    for (float s : samples) {
        // Clipping must precede scaling; the result then stays within -32767 to 32767 and fits 16
        // bits.
        const float c = s < -1.f ? -1.f : (s > 1.f ? 1.f : s);
        const auto v = static_cast<int16_t>(std::lround(c * 32767.f));
        PutLe(out, static_cast<uint16_t>(v), 2);
    }
    return out;
}

}  // namespace ag
