/*
 * Turns the world's playing audio sources into one mono float stream. Two threads share the work:
 * on the main thread Sync gathers the voices the sources ask for, loads or opens their files, and
 * then brings `voices_` in line under the device lock. SDL's audio thread runs Callback, which
 * adds up the voices through Mix and moves their positions. The clip cache belongs to the main
 * thread alone, while the samples it hands out are shared with the voices and not changed after
 * loading.
 */
#include "engine/backend/sdl/audio_mixer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/audio.h"
#include "engine/log.h"

namespace engine::sdl {

// On failure `device_` stays 0, which makes Sync return at once, so the game runs on in silence.
AudioMixer::AudioMixer(size_t streamedFromBytes) : streamedFromBytes_(streamedFromBytes) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioMixer::Callback;
    want.userdata = this;
    // No change of format is allowed (the last 0), so SDL converts for the hardware and Callback
    // can rely on mono floats. The device opens paused, which leaves time to set `rate_` and
    // `scratch_` before the first callback.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Log::Error(std::string("no sound device: ") + SDL_GetError());
        // Without a device the subsystem would only keep a thread polling for one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    scratch_.resize(have.samples);
    SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
    // Closing waits for the callback to finish, so the voices it reads can be destroyed
    // afterwards.
    if (device_) SDL_CloseAudioDevice(device_);
}

// A failed load is cached too, as a null pointer: the file is tried and logged once, not in every
// frame. The stream opened here as a trial is dropped again, since each play opens its own.
std::shared_ptr<const AudioMixer::Samples> AudioMixer::Load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::shared_ptr<const Samples> result;
    std::string error;
    // A first look that it can be played so; a WAV it cannot read (float or compressed
    // samples) is decoded whole by SDL instead.
    if (!ec && size >= streamedFromBytes_ && WavStream::Open(path, rate_, error)) {
        auto samples = std::make_shared<Samples>();
        samples->streamedFrom = path;
        result = samples;
    } else {
        result = Decode(path);
    }
    cache_[path] = result;
    return result;
}

std::shared_ptr<const AudioMixer::Samples> AudioMixer::Decode(const std::string& path) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) {
        Log::Error("cannot read sound " + path + ": " + SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<Samples> result;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, 1,
                          rate_) >= 0) {
        // SDL converts in place, so the buffer needs room for the largest intermediate result,
        // `len_mult` times the input, and not just for the final samples.
        std::vector<Uint8> bytes(static_cast<size_t>(length) *
                                 static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(bytes.data(), buffer, length);
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (!cvt.needed || SDL_ConvertAudio(&cvt) == 0) {
            result = std::make_shared<Samples>();
            // `len_cvt` is only filled in by a conversion; without one the input length counts.
            // 88200 bytes give 44100 samples.
            const size_t count =
                static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(Sint16);
            result->data.resize(count);
            std::memcpy(result->data.data(), bytes.data(), count * sizeof(Sint16));
        }
    }
    SDL_FreeWAV(buffer);
    return result;
}

// Only the main thread changes the voices' map and what identifies a play (the callback moves
// positions only), so it may read them without the lock.
bool AudioMixer::Continues(const void* source, const Voice& wanted) const {
    const auto it = voices_.find(source);
    return it != voices_.end() && it->second.playCount == wanted.playCount &&
           it->second.samples == wanted.samples;
}

void AudioMixer::Sync(World& world) {
    if (!device_) return;
    // Decode and open files outside the lock; only pointer swaps happen under it.
    std::map<const void*, Voice> wanted;
    for (AudioSource* s : world.AudioSources().Items()) {
        if (!s || !s->IsPlaying() || !s->clip) continue;
        Voice v;
        v.samples = Load(s->clip->path);
        v.loop = s->loop;
        v.volume = s->volume;
        v.playCount = s->PlayCount();
        v.playing = static_cast<bool>(v.samples);
        // Only a new play opens its file. For a play that goes on, the voice built here has no
        // stream, which does no harm: just its loop and volume are taken over below.
        if (v.playing && !v.samples->streamedFrom.empty() && !Continues(s, v)) {
            std::string error;
            v.stream = WavStream::Open(v.samples->streamedFrom, rate_, error);
            if (!v.stream) v.playing = false;  // its first look was logged; it went since
        }
        // A voice that could not be loaded or opened is kept as well, silent, so that Continues
        // recognises it in the next frame and the file is not opened again.
        wanted[s] = std::move(v);
    }
    std::vector<Voice> ended;  // their files are closed outside the lock
    SDL_LockAudioDevice(device_);
    for (auto it = voices_.begin(); it != voices_.end();) {
        auto w = wanted.find(it->first);
        if (w == wanted.end()) {
            ended.push_back(std::move(it->second));
            it = voices_.erase(it);
            continue;
        }
        // The same play keeps its position; a new Play starts the clip over.
        if (Continues(it->first, w->second)) {
            it->second.loop = w->second.loop;
            it->second.volume = w->second.volume;
        } else {
            ended.push_back(std::move(it->second));
            it->second = std::move(w->second);
        }
        // What is left in `wanted` after the loop are the sources that had no voice yet.
        wanted.erase(w);
        ++it;
    }
    for (auto& [source, voice] : wanted)
        voices_[source] = std::move(voice);
    SDL_UnlockAudioDevice(device_);
}

// Adds to `out` and never overwrites it, so voices can be mixed in any order. A sample of 16384 at
// volume 0.5 adds 0.25.
void AudioMixer::Mix(Voice& v, float* out, size_t frames, std::vector<Sint16>& scratch) {
    const float gain = v.volume / 32768.f;
    if (v.stream) {
        const size_t got = v.stream->Read(scratch.data(), frames, v.loop);
        for (size_t i = 0; i < got; ++i)
            out[i] += static_cast<float>(scratch[i]) * gain;
        // A short read ends the voice; it stays in the map, skipped by Callback, until Sync
        // replaces or removes it.
        if (got < frames) v.playing = false;
        return;
    }
    const auto& data = v.samples->data;
    // Without this a looping voice would go back to position 0 and read a sample that is not
    // there.
    if (data.empty()) return;
    for (size_t i = 0; i < frames; ++i) {
        if (v.position >= data.size()) {
            if (!v.loop) {
                v.playing = false;
                break;
            }
            v.position = 0;
        }
        out[i] += static_cast<float>(data[v.position++]) * gain;
    }
}

// SDL holds the device lock during this call, which is what keeps Sync's changes to the map out of
// the loop below.
void AudioMixer::Callback(void* self, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t frames = static_cast<size_t>(len) / sizeof(float);
    if (mixer->scratch_.size() < frames) mixer->scratch_.resize(frames);  // a device that asks more
    std::fill(out, out + frames, 0.f);
    for (auto& [source, v] : mixer->voices_)
        if (v.playing && v.samples) Mix(v, out, frames, mixer->scratch_);
    // Loud voices can add up past full scale: two at 0.8 make 1.6, which is cut to 1.
    for (size_t i = 0; i < frames; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine::sdl
