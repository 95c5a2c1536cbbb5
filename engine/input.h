// Input of the current frame, filled by the back end before the frame runs. Screen points are
// pixels with the origin at the bottom-left corner and y growing upward.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "engine/math.h"

namespace engine {

class Input {
  public:
    /// Where a primary touch (or mouse press) began in this frame, if one did.
    std::optional<Vec2> TouchBegan() const { return began_; }
    /// Where the primary touch ended in this frame, if it did.
    std::optional<Vec2> TouchEnded() const { return ended_; }
    /// Whether the key (by name, such as "G" or "Escape") went down in this frame.
    bool KeyDown(const std::string& key) const { return keys_.count(key) > 0; }
    /// Last known pointer position.
    Vec2 PointerPosition() const { return pointer_; }
    bool PointerHeld() const { return held_; }

    // Back end side.
    void BeginTouch(Vec2 p) {
        began_ = p;
        pointer_ = p;
        held_ = true;
    }
    void EndTouch(Vec2 p) {
        ended_ = p;
        pointer_ = p;
        held_ = false;
    }
    void MovePointer(Vec2 p) { pointer_ = p; }
    void PressKey(const std::string& key) { keys_.insert(key); }
    void ClearFrame() {
        began_.reset();
        ended_.reset();
        keys_.clear();
    }
    bool HasEvents() const { return began_ || ended_ || !keys_.empty(); }

  private:
    std::optional<Vec2> began_;
    std::optional<Vec2> ended_;
    std::set<std::string> keys_;
    Vec2 pointer_{};
    bool held_ = false;
};

}  // namespace engine
