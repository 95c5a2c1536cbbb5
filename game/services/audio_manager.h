// Three sound channels: background music, short effects and tips, each playing one clip at a
// time by the clip's name from its own resource folder.
//
// The player switches the music and the sound effects (the effects and the tips channels) on
// and off; the choice is kept in the preferences ("MusicOn", "SoundOn": 1 on, 0 off, on when
// absent) and applies at once. A channel that is off still takes its requests (the clip is
// set, so the music can start again), but it does not play.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"
#include "game/core/singleton.h"

class AudioManager : public SingletonMono<AudioManager> {
  public:
    static constexpr const char* kTypeName = "AudioManager";
    static constexpr const char* kMusicKey = "MusicOn";
    static constexpr const char* kSoundKey = "SoundOn";

    // Set in the scene.
    engine::Link<engine::AudioSource> BGAudio;
    engine::Link<engine::AudioSource> EffectAudio;
    engine::Link<engine::AudioSource> TipAudio;

    /// Reads the two switches from the preferences.
    void Awake() override;

    void PlayBGAudio(const std::string& name);
    void PlayEffectAudio(const std::string& name);
    void PlayTipAudio(const std::string& name);
    void StopTipAudio(const std::string& name);
    std::vector<engine::AudioClipPtr> LoadAudio(const std::string& path);

    /// Whether the music plays in this run.
    bool MusicOn() const { return musicOn_; }
    /// Saves the player's choice and applies it: the music stops, or starts again from the
    /// beginning of its loop.
    void MusicOn(bool on);
    /// Whether the effects and the tips play in this run.
    bool SoundOn() const { return soundOn_; }
    /// Saves the player's choice and applies it: a sound that is playing stops at once.
    void SoundOn(bool on);
    /// Music and sound off for this run only, the saved choice untouched (--mute). A switch
    /// the player presses afterwards applies and is saved as usual.
    void MuteForRun();

  private:
    void PlayOn(engine::AudioSource* source, const std::vector<engine::AudioClipPtr>& clips,
                const std::string& name, bool loop, bool audible);
    bool ReadSwitch(const char* key);
    void ApplyMusic();
    void ApplySound();

    bool musicOn_ = true;
    bool soundOn_ = true;
    bool mutedForRun_ = false;
};
