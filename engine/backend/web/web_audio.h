// Sound through Web Audio: every playing audio source of the world is one voice in the browser,
// started again when the source plays anew, stopped when it stops (as the window's mixer does).
#pragma once

#include <map>
#include <string>

#include "engine/world.h"

namespace engine::web {

class WebAudio {
  public:
    /// Matches the browser's voices to the world's playing sources.
    void Sync(World& world);
    /// The page went to the background (true) or came back.
    void SetPaused(bool paused);
    /// Every voice stops (the world they came from is gone).
    void StopAll();

  private:
    struct Voice {
        int channel = 0;
        std::string path;
        unsigned playCount = 0;
        float volume = 1.f;
        bool seen = false;
    };
    std::map<const void*, Voice> voices_;
    int nextChannel_ = 1;
};

}  // namespace engine::web
