// Vector maths for world positions and screen points.
#pragma once

#include <cmath>
#include <ostream>

namespace engine {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

inline std::ostream& operator<<(std::ostream& os, Vec3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr float Clamp01(float t) {
    return t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
}

inline float Distance(Vec3 a, Vec3 b) {
    return (a - b).Magnitude();
}

/// Linear interpolation; the fraction is not clamped.
constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
/// Linear interpolation with the fraction clamped to 0..1.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

/// Spherical interpolation of two vectors from the origin: the direction turns through the
/// fraction t of the angle between them and the length moves linearly; t is clamped to 0..1.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

}  // namespace engine
