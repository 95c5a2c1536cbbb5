#include "game/ui/sound_switch.h"

#include <string>

#include "game/services/audio_manager.h"

void SoundSwitch::OnClick() {
    AudioManager* audio = AudioManager::Instance();
    if (kind == Kind::Music)
        audio->MusicOn(!audio->MusicOn());
    else
        audio->SoundOn(!audio->SoundOn());
    audio->PlayEffectAudio("按钮点击");
    ShowState();
}

void SoundSwitch::ShowState() {
    engine::Text* t = label.get();
    if (!t) return;
    const AudioManager* audio = AudioManager::Instance();
    const bool on = kind == Kind::Music ? audio->MusicOn() : audio->SoundOn();
    t->text = std::string(kind == Kind::Music ? "音乐" : "音效") + (on ? "：开" : "：关");
}
