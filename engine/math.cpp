#include "engine/math.h"

#include <algorithm>

namespace engine {

namespace {

// Any unit vector perpendicular to v (v non-zero).
Vec3 Perpendicular(Vec3 v) {
    Vec3 axis = std::fabs(v.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 p = Cross(v, axis);
    return p / p.Magnitude();
}

}  // namespace

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    const float lenA = a.Magnitude();
    const float lenB = b.Magnitude();
    if (lenA < 1e-6f || lenB < 1e-6f) return LerpUnclamped(a, b, t);

    const Vec3 dirA = a / lenA;
    const Vec3 dirB = b / lenB;
    const float cosAngle = std::clamp(Dot(dirA, dirB), -1.f, 1.f);
    const float angle = std::acos(cosAngle);
    const float length = lenA + (lenB - lenA) * t;
    if (angle < 1e-5f) return LerpUnclamped(dirA, dirB, t) * length;

    // Rotate dirA towards dirB within their plane (or any plane when they are opposite).
    Vec3 ortho = dirB - dirA * cosAngle;
    const float orthoLen = ortho.Magnitude();
    ortho = orthoLen > 1e-6f ? ortho / orthoLen : Perpendicular(dirA);
    const float turned = angle * t;
    const Vec3 dir = dirA * std::cos(turned) + ortho * std::sin(turned);
    return dir * length;
}

}  // namespace engine
