// The window's sound, heard through SDL's disk driver (which writes what the device plays to a
// file): clips kept decoded and clips read from their file while they play sound alike, once
// or looping, and a file at another rate plays for as long.
#include "engine/backend/sdl/audio_mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClipSamples = 3000;

int16_t ClipSample(int i) {
    return static_cast<int16_t>(1000 + (i * 37) % 20000);  // never silent
}

void WriteWav(const std::string& path, int rate, int channels, int bits, int frames) {
    std::vector<unsigned char> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                samples.push_back(static_cast<unsigned char>(128 + (ClipSample(i) >> 8)));
            } else if (bits == 32) {  // IEEE float
                const float v = static_cast<float>(ClipSample(i)) / 32768.f;
                unsigned char b[4];
                std::memcpy(b, &v, 4);
                samples.insert(samples.end(), b, b + 4);
            } else {
                const auto v = static_cast<uint16_t>(ClipSample(i));
                samples.push_back(static_cast<unsigned char>(v & 0xff));
                samples.push_back(static_cast<unsigned char>(v >> 8));
            }
        }
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) {
        for (int b = 0; b < 4; ++b)
            out.put(static_cast<char>((v >> (8 * b)) & 0xff));
    };
    auto u16 = [&out](uint32_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>((v >> 8) & 0xff));
    };
    const auto bytes = static_cast<uint32_t>(samples.size());
    out.write("RIFF", 4);
    u32(4 + 8 + 16 + 8 + 8 + 4 + bytes);
    out.write("WAVE", 4);
    out.write("LIST", 4);  // a chunk the reader must step over
    u32(4);
    out.write("INFO", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(bits == 32 ? 3 : 1);
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint32_t>(channels * bits / 8));
    u16(static_cast<uint32_t>(bits));
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size()));
}

// What the device played while the world played the clip for a while.
std::vector<float> Played(const std::string& clipPath, bool loop, size_t streamedFromBytes,
                          const std::string& outPath) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", outPath.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    engine::World world;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->path = clipPath;
    auto& source = world.CreateObject("Speaker").Add<engine::AudioSource>();
    source.clip = clip;
    source.loop = loop;
    source.volume = 0.5f;
    source.Play();
    {
        engine::sdl::AudioMixer mixer(streamedFromBytes);
        if (!mixer.Ok()) return {};
        mixer.Sync(world);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        mixer.Sync(world);  // the same play goes on
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::ifstream in(outPath, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

size_t FirstSound(const std::vector<float>& out) {
    size_t k = 0;
    while (k < out.size() && out[k] == 0.f)
        ++k;
    return k;
}

struct Case {
    const char* name;
    bool streamed;
    bool loop;
};

class Mixer : public ::testing::TestWithParam<Case> {};

TEST_P(Mixer, PlaysTheClipsSamplesOnceOrOverAndOver) {
    const Case c = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("ff_mixer_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string clip = (dir / "clip.wav").string();
    WriteWav(clip, 44100, 1, 16, kClipSamples);
    const std::vector<float> out =
        Played(clip, c.loop, c.streamed ? 0 : size_t{1} << 30, (dir / "out.raw").string());
    fs::remove_all(dir);
    ASSERT_FALSE(out.empty()) << "the disk driver gave no sound";
    const size_t k = FirstSound(out);
    const size_t heard = c.loop ? 3 * kClipSamples : kClipSamples;
    ASSERT_GE(out.size(), k + heard + 1000);
    for (size_t i = 0; i < heard; ++i)
        ASSERT_NEAR(out[k + i], ClipSample(static_cast<int>(i % kClipSamples)) * 0.5f / 32768.f,
                    1e-6f)
            << "sample " << i;
    if (!c.loop) {
        for (size_t i = k + heard; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.f) << "sound after the clip's end, at " << i - k;
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, Mixer,
                         ::testing::Values(Case{"DecodedOnce", false, false},
                                           Case{"DecodedLooping", false, true},
                                           Case{"StreamedOnce", true, false},
                                           Case{"StreamedLooping", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long file of float samples, which the reading while playing does not take, is decoded whole
// and plays as a kept clip does.
TEST(Mixer, AFileTheStreamCannotReadIsDecodedWhole) {
    const fs::path dir = fs::temp_directory_path() / ("ff_mixer_float_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string clip = (dir / "clip.wav").string();
    WriteWav(clip, 44100, 1, 32, kClipSamples);
    const std::vector<float> out = Played(clip, false, 0, (dir / "out.raw").string());
    fs::remove_all(dir);
    ASSERT_FALSE(out.empty()) << "the disk driver gave no sound";
    const size_t k = FirstSound(out);
    ASSERT_GE(out.size(), k + kClipSamples + 1000);
    for (size_t i = 0; i < kClipSamples; ++i)
        ASSERT_NEAR(out[k + i], ClipSample(static_cast<int>(i)) * 0.5f / 32768.f, 1e-4f)
            << "sample " << i;
    EXPECT_EQ(out[k + kClipSamples + 10], 0.f);
}

// An 8-bit stereo file at half the device's rate, read while it plays, lasts as long as it should.
TEST(Mixer, AStreamedClipAtAnotherRateLastsItsLength) {
    const fs::path dir = fs::temp_directory_path() / ("ff_mixer_rate_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string clip = (dir / "clip.wav").string();
    WriteWav(clip, 22050, 2, 8, kClipSamples);
    const std::vector<float> out = Played(clip, false, 0, (dir / "out.raw").string());
    fs::remove_all(dir);
    ASSERT_FALSE(out.empty()) << "the disk driver gave no sound";
    const size_t first = FirstSound(out);
    size_t last = out.size();
    while (last > first && out[last - 1] == 0.f)
        --last;
    ASSERT_LT(last, out.size()) << "still playing when the sound stopped";
    EXPECT_NEAR(static_cast<double>(last - first), 2.0 * kClipSamples, 0.02 * kClipSamples);
}

}  // namespace
