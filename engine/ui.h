// User-interface widgets on a screen-space canvas. Canvas objects carry RectData; their world
// positions are screen pixels (origin bottom-left) and their sizes are canvas units, which the
// canvas scaler turns into pixels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

namespace engine {

/// Scales a canvas from its reference resolution to the screen, matching the width (0), the
/// height (1) or a blend of the two (logarithmic, as phone engines do).
class CanvasScaler : public Component {
  public:
    Vec2 referenceResolution{640.f, 1136.f};
    float matchWidthOrHeight = 0.f;

    float ScaleFactor(int screenWidth, int screenHeight) const;

  private:
    void Attach() override;  // refits a canvas that is already on the object
};

/// The root of a user-interface tree; it covers the whole screen.
class Canvas : public Component {
  public:
    int sortingOrder = 0;
    float ScaleFactor() const { return scale_; }
    /// Refits the root to the screen; called when the screen size or the scaler changes.
    void Refit();

  private:
    void Attach() override;
    void Detach() override;
    float scale_ = 1.f;
};

/// Something drawn on a canvas; raycastTarget graphics take touches.
class Graphic : public Component {
  public:
    Color color{};
    bool raycastTarget = true;
    /// Screen rectangle (left, bottom, right, top) of the object, in pixels.
    void ScreenRect(float& l, float& b, float& r, float& t) const;
    bool ContainsScreenPoint(Vec2 p) const;
};

enum class TextAlign : int32_t { Left, Center, Right };

class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 32;
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

class Image : public Graphic {
  public:
    SpritePtr sprite;
    bool preserveAspect = false;
    /// Sizes the rectangle to the sprite's pixels (one canvas unit per pixel).
    void SetNativeSize();
};

/// A widget the player can press.
class Selectable : public Component {
  public:
    bool interactable = true;
    /// Acts as a finger's press and release would; nothing when not interactable or inactive.
    virtual void Click() = 0;
    bool CanClick() const { return interactable && IsActiveAndEnabled(); }
};

class Button : public Selectable {
  public:
    using Handler = std::function<void()>;
    void AddListener(Handler h) { onClick_.push_back(std::move(h)); }
    void RemoveAllListeners() { onClick_.clear(); }
    void Click() override;

  private:
    std::vector<Handler> onClick_;
};

class ToggleGroup;

class Toggle : public Selectable {
  public:
    using Handler = std::function<void(bool)>;
    void SetGroup(ToggleGroup* g);
    ToggleGroup* Group() const { return group_.get(); }

    bool IsOn() const { return isOn_; }
    /// Sets the state and tells the listeners when it changed (and the group when it is on).
    void IsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    void AddListener(Handler h) { onValueChanged_.push_back(std::move(h)); }
    /// A press: switches on, or off when the group allows it.
    void Click() override;

  private:
    Link<ToggleGroup> group_;
    bool isOn_ = false;
    std::vector<Handler> onValueChanged_;
};

/// Keeps at most one of its toggles on.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    /// Switches every other toggle of the group off (telling their listeners).
    void NotifyToggleOn(Toggle* on);
    /// The live toggles of the group, in registration order.
    std::vector<Toggle*> Toggles() const;

  private:
    std::vector<Link<Toggle>> toggles_;
};

}  // namespace engine
