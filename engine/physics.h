// Box hit boxes for the camera ray cast.
#pragma once

#include "engine/object.h"

namespace engine {

/// An axis-aligned box around its object's position (scaled with the object). Switched off
/// (enabled = false) it is never hit.
class BoxCollider : public Component {
  public:
    Vec3 center{};
    Vec3 size{1.f, 1.f, 1.f};

    /// Distance along the ray to the box, or a negative value when the ray misses it.
    float Intersect(Vec3 origin, Vec3 direction) const;

  private:
    void Attach() override;
    void Detach() override;
};

}  // namespace engine
