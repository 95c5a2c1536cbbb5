// The orthographic camera: world positions to screen points and screen points to rays.
#pragma once

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

class Camera : public Component {
  public:
    /// Half of the visible world height.
    float orthographicSize = 5.f;

    /// Screen point in pixels (origin bottom-left); z is the depth in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// World point on the plane at depth screen.z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// The ray from the camera through a screen point, looking along +z.
    Ray ScreenPointToRay(Vec2 screen) const;
    float Aspect() const;

  private:
    void Attach() override;
    void Detach() override;
};

}  // namespace engine
