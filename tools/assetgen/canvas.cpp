/*
 * Rasterises signed distance functions into a float buffer with premultiplied alpha and exports it
 * as straight 8-bit RGBA. The sdf functions return closures that own their parameters and nest
 * freely, so a compound shape evaluates its parts anew at each sample. Canvas::Fill maps pixel
 * centres back to design space, turns distance into coverage and hands the colour to Blend, where
 * Shadow ends too; Over combines two buffers directly. The view affects fills alone: Over and
 * Shadow match pixels by index, so both canvases need the same size. DigitsShape turns a bitmap
 * font into one more such shape.
 */
#include "canvas.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ag {

Rgba Hsv(float h, float s, float v, float a) {
    // Wraps the hue, so 1.25 and -0.75 both act as 0.25, then scales it to six sectors.
    h = (h - std::floor(h)) * 6.f;
    // The remainder matters when a tiny negative hue rounds up to a full turn: h is then 6 and
    // must select sector 0.
    const int i = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    // Hue 0.25 gives h = 1.5, sector 1 and f = 0.5; with s and v at 1 the result is {0.5, 1, 0}.
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

namespace sdf {

Sdf Circle(V2 c, float r) {
    return [=](V2 p) { return Length(p - c) - r; };
}

Sdf Ellipse(V2 c, float rx, float ry) {
    // A close approximation that is exact on the axes; good enough for antialiased edges.
    return [=](V2 p) {
        const V2 q = p - c;
        const float k0 = Length({q.x / rx, q.y / ry});
        // k1 estimates how fast k0 changes, which turns the ratio into a distance. With rx = 10
        // and a point 20 to the right, k0 = 2, k1 = 0.2 and the result is 10.
        const float k1 = Length({q.x / (rx * rx), q.y / (ry * ry)});
        // At the centre k0 and k1 are both zero, so the division is avoided and the depth to the
        // nearer side is returned.
        if (k1 < 1e-6f) return -std::min(rx, ry);
        return k0 * (k0 - 1.f) / k1;
    };
}

Sdf Box(V2 c, V2 half, float radius, float angle) {
    return [=](V2 p) {
        V2 q = Rotate(p - c, -angle);
        // Folds the point into one quadrant and measures against a box shrunk by radius, which the
        // final subtraction adds back as rounding. For half {15, 15}, radius 5 and a point 20 to
        // the right, q is {10, -10} and the distance 10 - 5 = 5.
        q = {std::abs(q.x) - half.x + radius, std::abs(q.y) - half.y + radius};
        const V2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
    };
}

Sdf BoxCorners(V2 c, V2 half, const float radii[4]) {
    // The radii are copied because the parameter is really a pointer; capturing that would tie the
    // closure to the caller's array.
    const std::array<float, 4> r{radii[0], radii[1], radii[2], radii[3]};
    return [=](V2 p) {
        V2 q = p - c;
        // The quadrant picks the corner: y grows downward.
        const float rad = q.x < 0 ? (q.y < 0 ? r[0] : r[3]) : (q.y < 0 ? r[1] : r[2]);
        q = {std::abs(q.x) - half.x + rad, std::abs(q.y) - half.y + rad};
        const V2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - rad;
    };
}

Sdf Capsule(V2 a, V2 b, float r) {
    return [=](V2 p) {
        const V2 pa = p - a, ba = b - a;
        // h is the position of the nearest point along the segment, held between its ends. The
        // small floor avoids dividing by zero when a equals b, and the shape is then a circle.
        const float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f));
        return Length(pa - ba * h) - r;
    };
}

Sdf Lens(V2 base, V2 tip, float w) {
    const V2 mid = (base + tip) * 0.5f, d = tip - base;
    const float half = Length(d) * 0.5f;
    const V2 n = V2{-d.y, d.x} / (2 * half);
    // Radius of the circle that passes through both ends and bulges w at the middle; half 4 and w
    // 2 give 20 / 4 = 5. The centres sit r - w to either side, so base and tip must differ and w
    // must be positive.
    const float r = (half * half + w * w) / (2 * w);
    return Intersect(Circle(mid + n * (r - w), r), Circle(mid - n * (r - w), r));
}

Sdf Polygon(std::vector<V2> v) {
    return [v = std::move(v)](V2 p) {
        // Reads the first vertex unconditionally, so the list must not be empty. Distances stay
        // squared until the end, which needs one square root per sample.
        float d = Dot(p - v[0], p - v[0]);
        float s = 1.f;
        // j trails i by one and starts at the last vertex, so the closing edge is included.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const V2 e = v[j] - v[i];
            const V2 w = p - v[i];
            const V2 b = w - e * Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-9f));
            d = std::min(d, Dot(b, b));
            // Counts edges crossed by a horizontal ray, flipping the sign at each. One comparison
            // includes equality and the other does not, so a ray through a shared vertex is not
            // counted twice; testing for all true or all false makes either winding work.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Sdf Star(V2 c, int n, float outer, float inner, float rotation) {
    std::vector<V2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // Starts straight up and steps by pi / n, alternating outer and inner radius; five points
        // give ten vertices 36 degrees apart.
        const float a = rotation - kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(n);
        const float r = (i % 2) ? inner : outer;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(std::move(pts));
}

Sdf Arc(V2 c, float radius, float halfWidth, float from, float to) {
    const float mid = (from + to) * 0.5f, span = (to - from) * 0.5f;
    const V2 e0{c.x + radius * std::cos(from), c.y + radius * std::sin(from)};
    const V2 e1{c.x + radius * std::cos(to), c.y + radius * std::sin(to)};
    return [=](V2 p) {
        const V2 q = p - c;
        float a = std::atan2(q.y, q.x) - mid;
        // Brings the angle from the arc's middle into -pi to pi, so arcs may cross the atan2 seam.
        // For an arc from pi / 2 to 3 pi / 2, a point at -3 radians starts at -6.14 and becomes
        // 0.14, inside the span.
        a -= 2 * kPi * std::floor((a + kPi) / (2 * kPi));
        if (std::abs(a) <= span) return std::abs(Length(q) - radius) - halfWidth;
        // Beyond the sweep the nearest parts are the two end points, which gives the arc round
        // ends.
        return std::min(Length(p - e0), Length(p - e1)) - halfWidth;
    };
}

Sdf HalfPlane(V2 p, V2 n) {
    const V2 u = n / Length(n);
    return [=](V2 q) { return Dot(q - p, u); };
}

Sdf Union(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](V2 p) { return std::min(a(p), b(p)); };
}
// With exact inputs the maximum may understate the distance outside a corner but does not
// overstate it, so Fill skips no block it should paint. Growing the result keeps such corners
// sharp.
Sdf Intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](V2 p) { return std::max(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](V2 p) { return std::max(a(p), -b(p)); };
}
Sdf Grow(Sdf a, float r) {
    return [a = std::move(a), r](V2 p) { return a(p) - r; };
}
Sdf Translate(Sdf a, V2 by) {
    return [a = std::move(a), by](V2 p) { return a(p - by); };
}
// Samples the original shape at the point turned back by angle. With y growing downward, a
// positive angle turns the shape clockwise on screen.
Sdf Turn(Sdf a, V2 pivot, float angle) {
    return [a = std::move(a), pivot, angle](V2 p) { return a(pivot + Rotate(p - pivot, -angle)); };
}

}  // namespace sdf

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

// Replaces the view rather than combining with the previous one, and leaves pixels already painted
// alone. scale must be above zero, as ToDesign divides by it.
void Canvas::SetView(V2 offset, float scale, float angle, V2 pivot) {
    offset_ = offset;
    scale_ = scale;
    angle_ = angle;
    pivot_ = pivot;
}

Canvas Canvas::Blank() const {
    Canvas b(w_, h_);
    b.SetView(offset_, scale_, angle_, pivot_);
    return b;
}

V2 Canvas::ToDesign(float px, float py) const {
    const V2 u = (V2{px, py} - offset_) / scale_;
    return pivot_ + Rotate(u - pivot_, -angle_);
}

V2 Canvas::DesignDir(V2 pixelDir) const {
    return Rotate(pixelDir / scale_, -angle_);
}

// Takes a straight colour and adds it premultiplied: white at alpha 0.5 with coverage 0.5 over
// opaque black gives 0.25 grey, still opaque. x and y are not checked here, so callers must stay
// inside the canvas.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0.f) return;
    Rgba& d = px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
    const float k = 1.f - a;
    d.r = c.r * a + d.r * k;
    d.g = c.g * a + d.g * k;
    d.b = c.b * a + d.b * k;
    d.a = a + d.a * k;
}

void Canvas::Fill(const Sdf& shape, Rgba colour, Bounds b) {
    Fill(
        shape, [colour](V2) { return colour; }, b);
}

void Canvas::Fill(const Sdf& shape, const std::function<Rgba(V2)>& paint, Bounds b) {
    int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
    // Only x0 is tested: infinite means the whole canvas, and a finite x0 requires the other three
    // to be finite too.
    if (std::isfinite(b.x0)) {
        // The pixel box around the four turned corners, with a margin for the soft edge.
        float fx0 = 1e9f, fy0 = 1e9f, fx1 = -1e9f, fy1 = -1e9f;
        for (V2 q : {V2{b.x0, b.y0}, V2{b.x1, b.y0}, V2{b.x0, b.y1}, V2{b.x1, b.y1}}) {
            const V2 p = offset_ + (pivot_ + Rotate(q - pivot_, angle_)) * scale_;
            fx0 = std::min(fx0, p.x);
            fy0 = std::min(fy0, p.y);
            fx1 = std::max(fx1, p.x);
            fy1 = std::max(fy1, p.y);
        }
        // Clamping to the canvas means that bounds lying wholly outside leave an empty range, and
        // the loops below do nothing.
        x0 = std::max(0, static_cast<int>(std::floor(fx0)) - 2);
        y0 = std::max(0, static_cast<int>(std::floor(fy0)) - 2);
        x1 = std::min(w_, static_cast<int>(std::ceil(fx1)) + 2);
        y1 = std::min(h_, static_cast<int>(std::ceil(fy1)) + 2);
    }
    // Blocks whose centre lies farther outside than their half diagonal (and a margin for the
    // shapes whose distance is only close to exact) cannot be touched, and are skipped whole.
    constexpr int kBlock = 8;
    // Half the diagonal of an 8 pixel block is about 5.66, so reach is about 7.66 pixels.
    const float reach = static_cast<float>(kBlock) * 0.7072f + 2.f;
    for (int by = y0; by < y1; by += kBlock) {
        for (int bx = x0; bx < x1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, x1), ey = std::min(by + kBlock, y1);
            const V2 mid =
                ToDesign(static_cast<float>(bx + ex) * 0.5f, static_cast<float>(by + ey) * 0.5f);
            if (shape(mid) * scale_ > reach) continue;
            for (int y = by; y < ey; ++y) {
                for (int x = bx; x < ex; ++x) {
                    const V2 q =
                        ToDesign(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    // Coverage is 0.5 on the edge, full from half a pixel inside and zero from
                    // half a pixel outside. Multiplying by scale_ keeps that band one pixel wide
                    // at any size.
                    const float coverage = Clamp01(0.5f - shape(q) * scale_);
                    if (coverage <= 0.f) continue;
                    Blend(x, y, paint(q), coverage);
                }
            }
        }
    }
}

void Canvas::Over(const Canvas& layer, float opacity) {
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba s = layer.px_[i];
        Rgba& d = px_[i];
        // Both buffers are premultiplied, so the layer's colour is scaled by opacity but not by
        // its alpha again.
        const float k = 1.f - s.a * opacity;
        d.r = s.r * opacity + d.r * k;
        d.g = s.g * opacity + d.g * k;
        d.b = s.b * opacity + d.b * k;
        d.a = s.a * opacity + d.a * k;
    }
}

void Canvas::Shadow(const Canvas& layer, V2 offsetPx, int blurPx, Rgba colour) {
    std::vector<float> a(px_.size(), 0.f), tmp(px_.size(), 0.f);
    // The shift is rounded to whole pixels, halves away from zero, so 1.5 moves the shadow by 2.
    const int dx = static_cast<int>(std::lround(offsetPx.x));
    const int dy = static_cast<int>(std::lround(offsetPx.y));
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const int sx = x - dx, sy = y - dy;
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
            a[static_cast<size_t>(y * w_ + x)] = layer.px_[static_cast<size_t>(sy * w_ + sx)].a;
        }
    // Three box passes each way come close to a Gaussian.
    const int r = std::max(1, blurPx / 2);
    const float norm = 1.f / static_cast<float>(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) {
                    const int xx = x + k;
                    // Neighbours beyond the border add nothing while norm still divides by the
                    // full window, so they count as transparent.
                    if (xx >= 0 && xx < w_) s += a[static_cast<size_t>(y * w_ + xx)];
                }
                tmp[static_cast<size_t>(y * w_ + x)] = s * norm;
            }
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) {
                    const int yy = y + k;
                    if (yy >= 0 && yy < h_) s += tmp[static_cast<size_t>(yy * w_ + x)];
                }
                a[static_cast<size_t>(y * w_ + x)] = s * norm;
            }
    }
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            Blend(x, y, colour, a[static_cast<size_t>(y * w_ + x)]);
}

std::vector<uint8_t> Canvas::Rgba8() const {
    std::vector<uint8_t> out(px_.size() * 4);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba p = px_[i];
        // Undoes the premultiplication; a practically transparent pixel gets black instead of a
        // division by zero.
        const float inv = p.a > 1e-6f ? 1.f / p.a : 0.f;
        out[i * 4 + 0] = byte(p.r * inv);
        out[i * 4 + 1] = byte(p.g * inv);
        out[i * 4 + 2] = byte(p.b * inv);
        out[i * 4 + 3] = byte(p.a);
    }
    return out;
}

// ---- digits ----

namespace {

// Rows top to bottom, bit 4 the leftmost column.
constexpr uint8_t kFont[10][7] = {
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
};
constexpr int kGlyphW = 5, kGlyphH = 7, kGap = 1;

bool FontPixel(const std::string& digits, int col, int row) {
    // Negative columns are rejected before the division, which rounds toward zero and would put
    // column -1 in the first glyph.
    if (row < 0 || row >= kGlyphH || col < 0) return false;
    // A glyph takes six columns with its gap, so column 8 is column 2 of the second glyph.
    const int glyph = col / (kGlyphW + kGap), x = col % (kGlyphW + kGap);
    if (glyph >= static_cast<int>(digits.size()) || x >= kGlyphW) return false;
    const char ch = digits[static_cast<size_t>(glyph)];
    // Other characters draw nothing but still take up a cell.
    if (ch < '0' || ch > '9') return false;
    return (kFont[ch - '0'][row] >> (kGlyphW - 1 - x)) & 1;
}

int TextColumns(const std::string& digits) {
    return static_cast<int>(digits.size()) * (kGlyphW + kGap) - kGap;
}

}  // namespace

Bounds DigitsBounds(const std::string& digits, V2 c, float pixel) {
    const float hw = static_cast<float>(TextColumns(digits)) * pixel * 0.5f;
    const float hh = static_cast<float>(kGlyphH) * pixel * 0.5f;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

Sdf DigitsShape(const std::string& digits, V2 c, float pixel) {
    const Bounds b = DigitsBounds(digits, c, pixel);
    return [=](V2 p) {
        // Far from the text the distance to its box is a safe bound. Near it the distance is
        // exact: outside the glyphs, to the nearest lit font pixel; inside, to the nearest unlit
        // one, so that strokes made of several pixels are solid all through.
        const float fx = (p.x - b.x0) / pixel, fy = (p.y - b.y0) / pixel;
        // Measured in font pixels. Beyond it the box distance stands in for the glyphs, so an
        // outline grown round the text must stay below 2.5 font pixels or the box itself would
        // fill.
        const float margin = 2.5f;
        if (fx < -margin || fy < -margin || fx > static_cast<float>(TextColumns(digits)) + margin ||
            fy > static_cast<float>(kGlyphH) + margin) {
            const float ox = std::max({b.x0 - p.x, 0.f, p.x - b.x1});
            const float oy = std::max({b.y0 - p.y, 0.f, p.y - b.y1});
            return Length({ox, oy});
        }
        // Rounds down because a plain cast would move -0.3 into cell 0.
        const int cx = static_cast<int>(std::floor(fx)), cy = static_cast<int>(std::floor(fy));
        const bool inside = FontPixel(digits, cx, cy);
        float best = 1e9f;
        for (int j = cy - 3; j <= cy + 3; ++j)
            for (int i = cx - 3; i <= cx + 3; ++i) {
                // Looks for cells in the opposite state. Cells off the grid count as unlit, so
                // strokes at the border find their edge too.
                if (FontPixel(digits, i, j) == inside) continue;
                const float x0 = b.x0 + static_cast<float>(i) * pixel;
                const float y0 = b.y0 + static_cast<float>(j) * pixel;
                const float dx = std::max({x0 - p.x, 0.f, p.x - (x0 + pixel)});
                const float dy = std::max({y0 - p.y, 0.f, p.y - (y0 + pixel)});
                best = std::min(best, Length({dx, dy}));
            }
        return inside ? -best : best;
    };
}

}  // namespace ag
