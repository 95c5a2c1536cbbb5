#include "engine/backend/sdl/audio_mixer.h"

#include <algorithm>
#include <cstring>

#include "engine/audio.h"
#include "engine/log.h"

namespace engine::sdl {

AudioMixer::AudioMixer() {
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
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Log::Error(std::string("no sound device: ") + SDL_GetError());
        // Without a device the subsystem would only keep a thread polling for one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
    if (device_) SDL_CloseAudioDevice(device_);
}

std::shared_ptr<const AudioMixer::Samples> AudioMixer::Load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::shared_ptr<const Samples> result;
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, 1,
                              rate_) >= 0) {
            std::vector<Uint8> bytes(static_cast<size_t>(length) *
                                     static_cast<size_t>(std::max(cvt.len_mult, 1)));
            std::memcpy(bytes.data(), buffer, length);
            cvt.buf = bytes.data();
            cvt.len = static_cast<int>(length);
            if (!cvt.needed || SDL_ConvertAudio(&cvt) == 0) {
                auto samples = std::make_shared<Samples>();
                const size_t count =
                    static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
                samples->data.resize(count);
                std::memcpy(samples->data.data(), bytes.data(), count * sizeof(float));
                result = samples;
            }
        }
        SDL_FreeWAV(buffer);
    } else {
        Log::Error("cannot read sound " + path + ": " + SDL_GetError());
    }
    cache_[path] = result;
    return result;
}

void AudioMixer::Sync(World& world) {
    if (!device_) return;
    // Decode outside the lock; only pointer swaps happen under it.
    std::map<const void*, Voice> wanted;
    for (AudioSource* s : world.AudioSources().Items()) {
        if (!s || !s->IsPlaying() || !s->clip) continue;
        Voice v;
        v.samples = Load(s->clip->path);
        v.loop = s->loop;
        v.volume = s->volume;
        v.playCount = s->PlayCount();
        v.playing = static_cast<bool>(v.samples);
        wanted[s] = std::move(v);
    }
    SDL_LockAudioDevice(device_);
    for (auto it = voices_.begin(); it != voices_.end();) {
        auto w = wanted.find(it->first);
        if (w == wanted.end()) {
            it = voices_.erase(it);
            continue;
        }
        // The same play keeps its position; a new Play starts the clip over.
        if (w->second.playCount == it->second.playCount &&
            w->second.samples == it->second.samples) {
            it->second.loop = w->second.loop;
            it->second.volume = w->second.volume;
            wanted.erase(w);
        } else {
            it->second = std::move(w->second);
            wanted.erase(w);
        }
        ++it;
    }
    for (auto& [source, voice] : wanted)
        voices_[source] = std::move(voice);
    SDL_UnlockAudioDevice(device_);
}

void AudioMixer::Callback(void* self, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t frames = static_cast<size_t>(len) / sizeof(float);
    std::fill(out, out + frames, 0.f);
    for (auto& [source, v] : mixer->voices_) {
        if (!v.playing || !v.samples || v.samples->data.empty()) continue;
        const auto& data = v.samples->data;
        for (size_t i = 0; i < frames; ++i) {
            if (v.position >= data.size()) {
                if (!v.loop) {
                    v.playing = false;
                    break;
                }
                v.position = 0;
            }
            out[i] += data[v.position++] * v.volume;
        }
    }
    for (size_t i = 0; i < frames; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine::sdl
