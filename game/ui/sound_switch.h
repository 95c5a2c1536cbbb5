// A button that switches the music or the sound effects on and off; its label says which way
// the switch stands ("音乐：开", "音效：关"). The start screen and the pause panel each have
// both; they show the one state the audio channels keep.
#pragma once

#include "engine/behaviour.h"
#include "engine/ui.h"

class SoundSwitch : public engine::Behaviour {
  public:
    enum class Kind { Music, Sound };

    // Laid out with the screens.
    Kind kind = Kind::Music;
    engine::Link<engine::Text> label;

    void Start() override { ShowState(); }
    void Update() override { ShowState(); }

    /// The button's handler: flips the switch (saved and applied at once), then the click,
    /// which is heard only with the sound on.
    void OnClick();
    /// The label's text for the switch as it stands.
    void ShowState();
};
