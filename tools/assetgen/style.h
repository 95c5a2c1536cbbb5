// The house style shared by every picture: parts with a dark outline, a lit upper-left rim and a
// shaded lower-right rim (light comes from the top left), soft shadows, and the level badge.
#pragma once

#include <string>

#include "canvas.h"

namespace ag {

struct Material {
    Rgba base, light, dark, outline;
    /// When set, gives the base colour per design point (stripes, gradients).
    std::function<Rgba(V2)> pattern;
};

/// A material made from one colour.
Material FromColour(Rgba base);
/// Named materials: "iron", "bronze", "crystal", "gold", "silver", "wood", "rubber", "stone",
/// colour words ("red", "yellow", ...) and "rainbow". Other names get a colour of their own,
/// derived from the name, so a new skin still looks different from its siblings.
Material MaterialNamed(const std::string& name);
/// A stable hash of a name (FNV-1a), for deterministic variety.
uint32_t NameHash(const std::string& s);

/// Draws parts in design units, optionally turned about a pivot as a whole.
class Pen {
  public:
    explicit Pen(Canvas& c, float angle = 0.f, V2 pivot = {40, 40})
        : c_(c), angle_(angle), pivot_(pivot) {}

    Sdf Place(const Sdf& s) const { return angle_ == 0.f ? s : sdf::Turn(s, pivot_, angle_); }
    /// Outline, shaded fill and rim light.
    void Part(const Sdf& s, const Material& m, float outline = 2.f) const;
    /// A flat fill without outline (details, holes, glints).
    void Flat(const Sdf& s, Rgba colour) const;
    Canvas& canvas() const { return c_; }

  private:
    Canvas& c_;
    float angle_;
    V2 pivot_;
};

/// A soft elliptic shadow on the ground, darkest at its centre.
void GroundShadow(Canvas& c, V2 centre, float rx, float ry, float strength);
/// A four-pointed sparkle.
void Sparkle(Canvas& c, V2 centre, float size, Rgba colour);
/// The level badge: a disc (levels 1 to 10) or a gold-rimmed star (11 and up) in the level's
/// own colour, with the level number in large digits.
void LevelBadge(Canvas& c, V2 centre, float radius, int level);
/// The colour that tells a level apart.
Rgba LevelColour(int level);

}  // namespace ag
