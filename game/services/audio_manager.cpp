#include "game/services/audio_manager.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"

void AudioManager::Awake() {
    SingletonMono<AudioManager>::Awake();
    const bool music = ReadSwitch(kMusicKey);
    const bool sound = ReadSwitch(kSoundKey);
    musicOn_ = music && !mutedForRun_;
    soundOn_ = sound && !mutedForRun_;
}

bool AudioManager::ReadSwitch(const char* key) {
    const int v = world().prefs().GetInt(key, 1);
    if (v == 0 || v == 1) return v == 1;
    // Only 0 switches a sound off; anything else is not a choice the game made.
    engine::Log::Write(std::string("preference ") + key + " holds " + std::to_string(v) +
                       ", not 0 or 1; it counts as on");
    return true;
}

std::vector<engine::AudioClipPtr> AudioManager::LoadAudio(const std::string& path) {
    return world().resources().LoadAudio(path);
}

void AudioManager::PlayOn(engine::AudioSource* source,
                          const std::vector<engine::AudioClipPtr>& clips, const std::string& name,
                          bool loop, bool audible) {
    if (!source) return;
    // Every clip of that name starts in turn; the last one is left playing.
    for (const auto& clip : clips) {
        if (clip->name != name) continue;
        source->clip = clip;
        source->loop = loop;
        source->playOnAwake = loop && audible;
        if (audible)
            source->Play();
        else
            source->Stop();
    }
}

void AudioManager::PlayBGAudio(const std::string& name) {
    PlayOn(BGAudio.get(), LoadAudio("BGAudio/"), name, true, musicOn_);
}

void AudioManager::PlayEffectAudio(const std::string& name) {
    PlayOn(EffectAudio.get(), LoadAudio("EffectAudio/"), name, false, soundOn_);
}

void AudioManager::PlayTipAudio(const std::string& name) {
    const auto clips = LoadAudio("TipAudio/");
    engine::Log::Write("提示音效：" + std::to_string(clips.size()));
    PlayOn(TipAudio.get(), clips, name, false, soundOn_);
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

void AudioManager::MusicOn(bool on) {
    world().prefs().SetInt(kMusicKey, on ? 1 : 0);
    if (on == musicOn_) return;
    musicOn_ = on;
    ApplyMusic();
}

void AudioManager::SoundOn(bool on) {
    world().prefs().SetInt(kSoundKey, on ? 1 : 0);
    if (on == soundOn_) return;
    soundOn_ = on;
    ApplySound();
}

void AudioManager::MuteForRun() {
    mutedForRun_ = true;
    musicOn_ = soundOn_ = false;
    ApplyMusic();
    ApplySound();
}

void AudioManager::ApplyMusic() {
    engine::AudioSource* bg = BGAudio.get();
    if (!bg) return;
    bg->playOnAwake = musicOn_ && bg->loop;
    if (!musicOn_)
        bg->Stop();
    else if (bg->clip && !bg->IsPlaying())
        bg->Play();  // from the start of the loop
}

void AudioManager::ApplySound() {
    if (soundOn_) return;  // nothing plays again that was cut off
    for (engine::AudioSource* s : {EffectAudio.get(), TipAudio.get()})
        if (s) s->Stop();
}
