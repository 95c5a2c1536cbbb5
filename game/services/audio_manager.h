// Three sound channels: background music, short effects and tips, each playing one clip at a
// time by the clip's name from its own resource folder.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"
#include "game/core/singleton.h"

class AudioManager : public SingletonMono<AudioManager> {
  public:
    static constexpr const char* kTypeName = "AudioManager";

    // Set in the scene.
    engine::Link<engine::AudioSource> BGAudio;
    engine::Link<engine::AudioSource> EffectAudio;
    engine::Link<engine::AudioSource> TipAudio;

    void PlayBGAudio(const std::string& name);
    void PlayEffectAudio(const std::string& name);
    void PlayTipAudio(const std::string& name);
    void StopTipAudio(const std::string& name);
    std::vector<engine::AudioClipPtr> LoadAudio(const std::string& path);

  private:
    void PlayOn(engine::AudioSource* source, const std::vector<engine::AudioClipPtr>& clips,
                const std::string& name, bool loop);
};
