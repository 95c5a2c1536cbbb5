// What of a frame must be drawn again on a target that keeps its pixels: the rectangles where
// this frame's drawing calls differ from the last frame's. A pixel that no unshared call
// touches is covered by the same calls in the same order in both frames, so it is already
// right. Shared by every back end that draws only what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/draw_list.h"

namespace engine {

/// A rectangle of whole pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Intersects(const PixelRect& o) const {
        return w > 0 && h > 0 && o.w > 0 && o.h > 0 && x < o.x + o.w && o.x < x + w &&
               y < o.y + o.h && o.y < y + h;
    }
};

/// Where a call draws, and whether its picture is scaled while drawn (such a call is drawn
/// whole or not at all: a clipped part would sample the picture at other points).
struct Footprint {
    DrawRect rect;
    bool stretched = false;
};

struct Damage {
    bool whole = false;             // draw the whole frame
    std::vector<PixelRect> rects;   // or these rectangles, clipped, each from the background
    std::vector<PixelRect> bounds;  // the pixels each call of this frame may touch
    bool None() const { return !whole && rects.empty(); }
};

/// The pixels a call may touch, with one to spare for rounding, within a width x height target.
PixelRect BoundsOf(const DrawRect& r, int width, int height);
/// The damage between two frames whose calls were matched (kept: shared by both frames).
Damage DamageOf(const std::vector<Footprint>& last, const std::vector<char>& keptLast,
                const std::vector<Footprint>& now, const std::vector<char>& keptNow, int width,
                int height);

/// Which calls two frames share, in order: their common beginning and end, and between them the
/// longest common subsequence (when that stretch is small enough to compare call by call).
template <typename T>
void MatchCalls(const std::vector<T>& a, const std::vector<T>& b, std::vector<char>& keptA,
                std::vector<char>& keptB) {
    keptA.assign(a.size(), 0);
    keptB.assign(b.size(), 0);
    size_t p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p])
        keptA[p] = keptB[p] = 1, ++p;
    size_t s = 0;
    while (s < a.size() - p && s < b.size() - p && a[a.size() - 1 - s] == b[b.size() - 1 - s])
        keptA[a.size() - 1 - s] = keptB[b.size() - 1 - s] = 1, ++s;
    const size_t n = a.size() - p - s, m = b.size() - p - s;
    if (n == 0 || m == 0 || n * m > (1u << 18)) return;
    // lcs[i][j]: the longest common subsequence of a[p+i..] and b[p+j..] within the stretch.
    std::vector<uint16_t> lcs((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> uint16_t& { return lcs[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a[p + i] == b[p + j] ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                            : std::max(at(i + 1, j), at(i, j + 1));
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (a[p + i] == b[p + j]) {
            keptA[p + i] = keptB[p + j] = 1;
            ++i, ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

/// The damage between the last frame's calls and this frame's; footprint(call) tells where a
/// call draws.
template <typename T, typename FootprintOf>
Damage FindDamage(const std::vector<T>& last, const std::vector<T>& now, int width, int height,
                  FootprintOf footprint) {
    std::vector<char> keptLast, keptNow;
    MatchCalls(last, now, keptLast, keptNow);
    std::vector<Footprint> a, b;
    a.reserve(last.size());
    b.reserve(now.size());
    for (const T& c : last)
        a.push_back(footprint(c));
    for (const T& c : now)
        b.push_back(footprint(c));
    return DamageOf(a, keptLast, b, keptNow, width, height);
}

}  // namespace engine
