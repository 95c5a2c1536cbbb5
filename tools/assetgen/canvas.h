// A small RGBA canvas with antialiased shapes. Shapes are signed distance functions (negative
// inside) in "design" units; the canvas view maps design units to pixels, so one drawing can be
// rendered at several sizes and angles. Coverage comes from the distance itself, which gives
// smooth edges without supersampling.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ag {

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float k) {
    return {a.x * k, a.y * k};
}
inline V2 operator/(V2 a, float k) {
    return {a.x / k, a.y / k};
}
inline float Dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Length(V2 a) {
    return std::sqrt(Dot(a, a));
}
inline V2 Rotate(V2 a, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
inline float Clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline float Smoothstep(float e0, float e1, float v) {
    const float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}
constexpr float kPi = 3.14159265358979f;

/// A colour with straight (not premultiplied) alpha, components 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
inline Rgba Rgb(int r, int g, int b, float a = 1.f) {
    return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
            static_cast<float>(b) / 255.f, a};
}
inline Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
/// Scales the colour's brightness, keeping alpha (k < 1 darker).
inline Rgba Shade(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
/// Moves the colour toward white by t, keeping alpha.
inline Rgba Tint(Rgba c, float t) {
    return Mix(c, {1, 1, 1, c.a}, t);
}
inline Rgba WithAlpha(Rgba c, float a) {
    return {c.r, c.g, c.b, a};
}
/// Hue, saturation and value, each 0..1.
Rgba Hsv(float h, float s, float v, float a = 1.f);

/// Signed distance in design units: negative inside the shape.
using Sdf = std::function<float(V2)>;

namespace sdf {
Sdf Circle(V2 c, float r);
Sdf Ellipse(V2 c, float rx, float ry);
/// A box given by its centre and half size, with rounded corners, turned by angle (radians).
Sdf Box(V2 c, V2 half, float radius = 0.f, float angle = 0.f);
/// A box whose four corners have their own radii: top-left, top-right, bottom-right,
/// bottom-left.
Sdf BoxCorners(V2 c, V2 half, const float radii[4]);
/// A lens (leaf, blade) from base to tip, w thick on each side at its middle.
Sdf Lens(V2 base, V2 tip, float w);
/// A line segment with round ends.
Sdf Capsule(V2 a, V2 b, float r);
/// A closed polygon (any winding, no self-intersection).
Sdf Polygon(std::vector<V2> pts);
/// A star of n points between the two radii, its first point straight up.
Sdf Star(V2 c, int n, float outer, float inner, float rotation = 0.f);
/// The part of a ring between two angles (radians, 0 = right, growing clockwise on screen).
Sdf Arc(V2 c, float radius, float halfWidth, float from, float to);
/// Everything on the far side of the line through p whose outward normal is n.
Sdf HalfPlane(V2 p, V2 n);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
/// Grows the shape by r (shrinks for negative r).
Sdf Grow(Sdf a, float r);
Sdf Translate(Sdf a, V2 by);
/// Turns the shape about the pivot.
Sdf Turn(Sdf a, V2 pivot, float angle);
}  // namespace sdf

/// Axis-aligned bounds in design units, used to limit the pixels a shape visits.
struct Bounds {
    float x0 = -std::numeric_limits<float>::infinity(), y0 = x0;
    float x1 = std::numeric_limits<float>::infinity(), y1 = x1;
    static Bounds Around(V2 c, float r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
};

class Canvas {
  public:
    Canvas(int width, int height);

    int Width() const { return w_; }
    int Height() const { return h_; }

    /// Design point q lands on pixel offset + scale * (pivot + turn(q - pivot, angle)).
    void SetView(V2 offset, float scale, float angle = 0.f, V2 pivot = {});
    /// An empty canvas of the same size and view.
    Canvas Blank() const;
    float Scale() const { return scale_; }
    /// A direction given in pixels, expressed in design units.
    V2 DesignDir(V2 pixelDir) const;

    /// Paints the shape in one colour.
    void Fill(const Sdf& shape, Rgba colour, Bounds b = {});
    /// Paints the shape with a colour per design point.
    void Fill(const Sdf& shape, const std::function<Rgba(V2)>& paint, Bounds b = {});
    /// Draws another canvas of the same size over this one.
    void Over(const Canvas& layer, float opacity = 1.f);
    /// A blurred, shifted, single-coloured copy of the layer's silhouette, drawn under nothing:
    /// call before drawing the layer itself.
    void Shadow(const Canvas& layer, V2 offsetPx, int blurPx, Rgba colour);

    /// 8-bit straight RGBA rows, top first.
    std::vector<uint8_t> Rgba8() const;

  private:
    void Blend(int x, int y, Rgba c, float coverage);
    V2 ToDesign(float px, float py) const;

    int w_, h_;
    std::vector<Rgba> px_;  // premultiplied
    V2 offset_{};
    V2 pivot_{};
    float scale_ = 1.f;
    float angle_ = 0.f;
};

/// Digits drawn from a 5x7 bitmap font: the shape of the text centred on c, each font pixel a
/// square of the given size.
Sdf DigitsShape(const std::string& digits, V2 c, float pixel);
/// Bounds of the same text, for Canvas::Fill.
Bounds DigitsBounds(const std::string& digits, V2 c, float pixel);

}  // namespace ag
