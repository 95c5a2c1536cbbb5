#include "game/services/audio_manager.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

std::vector<engine::AudioClipPtr> AudioManager::LoadAudio(const std::string& path) {
    return world().resources().LoadAudio(path);
}

void AudioManager::PlayOn(engine::AudioSource* source,
                          const std::vector<engine::AudioClipPtr>& clips, const std::string& name,
                          bool loop) {
    if (!source) return;
    // Every clip of that name starts in turn; the last one is left playing.
    for (const auto& clip : clips) {
        if (clip->name != name) continue;
        source->clip = clip;
        source->loop = loop;
        source->playOnAwake = loop;
        source->Play();
    }
}

void AudioManager::PlayBGAudio(const std::string& name) {
    PlayOn(BGAudio.get(), LoadAudio("BGAudio/"), name, true);
}

void AudioManager::PlayEffectAudio(const std::string& name) {
    PlayOn(EffectAudio.get(), LoadAudio("EffectAudio/"), name, false);
}

void AudioManager::PlayTipAudio(const std::string& name) {
    const auto clips = LoadAudio("TipAudio/");
    engine::Log::Write("提示音效：" + std::to_string(clips.size()));
    PlayOn(TipAudio.get(), clips, name, false);
}

void AudioManager::StopTipAudio(const std::string& name) {
    const auto clips = LoadAudio("TipAudio/");
    engine::Log::Write("提示音效：" + std::to_string(clips.size()));
    engine::AudioSource* source = TipAudio.get();
    if (!source) return;
    for (const auto& clip : clips) {
        if (clip->name != name) continue;
        source->clip = clip;
        source->Stop();
    }
}
