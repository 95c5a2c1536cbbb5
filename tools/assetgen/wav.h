// WAV encoding of mono sounds: 16-bit PCM at 44.1 kHz.
#pragma once

#include <string>
#include <vector>

namespace ag {

constexpr int kSampleRate = 44100;

/// The bytes of a WAV file for samples in -1..1 (clipped beyond).
std::string EncodeWav(const std::vector<float>& samples);

}  // namespace ag
