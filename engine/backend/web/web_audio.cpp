#include "engine/backend/web/web_audio.h"

#include <emscripten/emscripten.h>

#include "engine/audio.h"
#include "engine/log.h"

extern "C" {
// web_library.js
void ffw_audio_play(int channel, const char* path, int loop, float volume, float offset);
void ffw_audio_stop(int channel);
void ffw_audio_volume(int channel, float volume);
void ffw_audio_pause(int paused);

EMSCRIPTEN_KEEPALIVE void ffw_sound_failed(const char* path) {
    engine::Log::Error(std::string("cannot decode sound ") + path + ": it stays silent");
}

// The sound packs' lines: which format plays, a pack that cannot be had, a sound played from
// MP3 because it would not decode from Opus.
EMSCRIPTEN_KEEPALIVE void ffw_sound_log(const char* line, int error) {
    if (error)
        engine::Log::Error(line);
    else
        engine::Log::Write(line);
}
}

namespace engine::web {

void WebAudio::Sync(World& world) {
    for (auto& [source, voice] : voices_)
        voice.seen = false;
    for (AudioSource* s : world.AudioSources().Items()) {
        if (!s || !s->IsPlaying() || !s->clip) continue;
        auto [it, added] = voices_.try_emplace(s);
        Voice& v = it->second;
        v.seen = true;
        // The same play keeps going; a new Play (or another clip) starts it over.
        if (added || v.playCount != s->PlayCount() || v.path != s->clip->path) {
            if (added) v.channel = nextChannel_++;
            v.path = s->clip->path;
            v.playCount = s->PlayCount();
            v.volume = s->volume;
            ffw_audio_play(v.channel, v.path.c_str(), s->loop ? 1 : 0, s->volume,
                           s->PlaybackTime());
        } else if (v.volume != s->volume) {
            v.volume = s->volume;
            ffw_audio_volume(v.channel, v.volume);
        }
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        ffw_audio_stop(it->second.channel);
        it = voices_.erase(it);
    }
}

void WebAudio::StopAll() {
    for (const auto& [source, voice] : voices_)
        ffw_audio_stop(voice.channel);
    voices_.clear();
}

void WebAudio::SetPaused(bool paused) {
    ffw_audio_pause(paused ? 1 : 0);
}

}  // namespace engine::web
