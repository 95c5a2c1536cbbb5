#include "engine/damage_region.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

long Area(const PixelRect& r) {
    return static_cast<long>(r.w) * r.h;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Adds a rectangle to a region, joining it to a rectangle it barely enlarges: a sprite's old
// and new places, or the pictures of one tile.
void AddDamage(std::vector<PixelRect>& region, const PixelRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (PixelRect& d : region) {
        const PixelRect u = Union(d, r);
        if (Area(u) <= Area(d) + Area(r) + 1024) {
            d = u;
            return;
        }
    }
    region.push_back(r);
}

}  // namespace

PixelRect BoundsOf(const DrawRect& d, int width, int height) {
    const auto edge = [](float v) { return std::fmax(-1e6f, std::fmin(v, 1e6f)); };
    const int x0 = std::max(0, static_cast<int>(std::floor(edge(d.x))) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(edge(d.y))) - 1);
    const int x1 = std::min(width, static_cast<int>(std::ceil(edge(d.x + d.w))) + 1);
    const int y1 = std::min(height, static_cast<int>(std::ceil(edge(d.y + d.h))) + 1);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Damage DamageOf(const std::vector<Footprint>& last, const std::vector<char>& keptLast,
                const std::vector<Footprint>& now, const std::vector<char>& keptNow, int width,
                int height) {
    Damage damage;
    std::vector<PixelRect>& region = damage.rects;
    for (size_t i = 0; i < last.size(); ++i)
        if (!keptLast[i]) AddDamage(region, BoundsOf(last[i].rect, width, height));
    for (size_t i = 0; i < now.size(); ++i)
        if (!keptNow[i]) AddDamage(region, BoundsOf(now[i].rect, width, height));
    if (region.empty()) return damage;
    constexpr size_t kMostRectangles = 24;
    if (region.size() > kMostRectangles) {
        PixelRect all = region[0];
        for (const PixelRect& r : region)
            all = Union(all, r);
        region = {all};
    }
    damage.bounds.resize(now.size());
    for (size_t i = 0; i < now.size(); ++i)
        damage.bounds[i] = BoundsOf(now[i].rect, width, height);
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < now.size(); ++i) {
            if (!now[i].stretched) continue;
            for (PixelRect& r : region) {
                if (r.Intersects(damage.bounds[i]) && !Contains(r, damage.bounds[i])) {
                    r = Union(r, damage.bounds[i]);
                    grown = true;
                }
            }
        }
    }
    long area = 0;
    for (const PixelRect& r : region)
        area += Area(r);
    // Most of the screen changed: one whole frame costs less than clipped pieces.
    if (area * 2 > static_cast<long>(width) * height) {
        damage.whole = true;
        region.clear();
    }
    return damage;
}

}  // namespace engine
