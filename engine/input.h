// Input of the current frame, filled by the back end before the frame runs. Screen points are
// pixels with the origin at the bottom-left corner and y growing upward.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace engine {

class Input {
  public:
    /// Where a primary touch (or mouse press) began in this frame, if one did.
    std::optional<Vec2> TouchBegan() const { return began_; }
    /// Whether the touch that began in this frame began on the user interface: on a widget or
    /// on a graphic that takes touches (such as a panel's backdrop). The world records it before
    /// any click of the frame runs, so a click that hides the control does not undo it.
    bool TouchBeganOnUi() const { return began_ && beganOnUi_; }
    /// Where a touch began in this frame that the user interface did not take: the one the
    /// scene under the interface (a board of tiles) may act on.
    std::optional<Vec2> TouchBeganInScene() const { return beganOnUi_ ? std::nullopt : began_; }
    /// Where the primary touch ended in this frame, if it did.
    std::optional<Vec2> TouchEnded() const { return ended_; }
    /// Whether the key (by name, such as "G" or "Escape") went down in this frame.
    /// Asked of many keys in every frame, mostly with none down: no string is made.
    bool KeyDown(std::string_view key) const {
        return !keys_.empty() && keys_.find(key) != keys_.end();
    }
    /// Last known pointer position.
    Vec2 PointerPosition() const { return pointer_; }
    bool PointerHeld() const { return held_; }

    // Back end side.
    void BeginTouch(Vec2 p) {
        began_ = p;
        beganOnUi_ = false;
        pointer_ = p;
        held_ = true;
    }
    void EndTouch(Vec2 p) {
        ended_ = p;
        pointer_ = p;
        held_ = false;
    }
    void MovePointer(Vec2 p) { pointer_ = p; }
    /// World side: whether the user interface took the touch that began in this frame.
    void MarkTouchBeganOnUi(bool onUi) { beganOnUi_ = onUi; }
    /// Game side: a touch that begins now at a point of the scene, past the user interface, as
    /// a key that taps the scene (a keyboard's cell cursor) hands it on. The interface never
    /// sees it, so no widget is pressed: the caller checks that nothing of the interface
    /// covers the point (World::UiGraphicAt). Behaviours whose Update runs later in this frame
    /// read it from TouchBegan() and TouchBeganInScene(); it has no end and moves no pointer.
    /// False, and nothing changes, when a touch began in this frame already.
    bool BeginSceneTouch(Vec2 p) {
        if (began_) return false;
        began_ = p;
        beganOnUi_ = false;
        return true;
    }
    void PressKey(const std::string& key) { keys_.insert(key); }
    void ClearFrame() {
        began_.reset();
        beganOnUi_ = false;
        ended_.reset();
        keys_.clear();
    }
    bool HasEvents() const { return began_ || ended_ || !keys_.empty(); }

  private:
    std::optional<Vec2> began_;
    bool beganOnUi_ = false;
    std::optional<Vec2> ended_;
    std::set<std::string, std::less<>> keys_;  // looked up by string_view
    Vec2 pointer_{};
    bool held_ = false;
};

}  // namespace engine
