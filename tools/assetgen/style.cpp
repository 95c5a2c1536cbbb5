/*
 * Paints shaded parts, ground shadows, sparkles and level badges by filling distance shapes on a
 * Canvas from back to front, so later fills cover earlier ones. For a part, a caller picks a
 * Material and hands it to a Pen, which turns the shape about its pivot and lays the outline down
 * before the shaded fill. Shadows, sparkles and badges bypass the Pen and its turn. Fallback and
 * level colours are computed from the name or number alone, so repeated runs agree.
 */
#include "style.h"

#include <map>

namespace ag {

// Reading bytes as unsigned char gives non-ASCII names the same hash whether or not plain char is
// signed. The multiplication wraps at 32 bits by design of the hash.
uint32_t NameHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

// The outline is made fully opaque even for a translucent base, and the empty pattern means a
// plain colour.
Material FromColour(Rgba base) {
    return {base, Tint(base, 0.45f), Shade(base, 0.76f), WithAlpha(Shade(base, 0.4f), 1.f), {}};
}

Material MaterialNamed(const std::string& name) {
    // Built on the first call and kept; callers receive a copy, so changing a returned material
    // leaves the table alone.
    static const std::map<std::string, Material> kNamed = [] {
        std::map<std::string, Material> m;
        m["iron"] = {
            Rgb(160, 170, 184), Rgb(232, 238, 244), Rgb(108, 118, 134), Rgb(50, 56, 70), {}};
        m["bronze"] = {
            Rgb(204, 124, 60), Rgb(250, 190, 124), Rgb(150, 84, 36), Rgb(82, 42, 16), {}};
        m["crystal"] = {Rgb(118, 226, 246, 0.72f),
                        Rgb(240, 253, 255, 0.95f),
                        Rgb(54, 168, 210, 0.85f),
                        Rgb(24, 100, 140),
                        {}};
        m["gold"] = {Rgb(248, 198, 44), Rgb(255, 242, 158), Rgb(208, 142, 18), Rgb(124, 76, 8), {}};
        m["silver"] = {
            Rgb(206, 214, 226), Rgb(250, 252, 255), Rgb(150, 160, 178), Rgb(78, 86, 104), {}};
        m["wood"] = {Rgb(160, 110, 72), Rgb(198, 150, 106), Rgb(120, 80, 50), Rgb(70, 44, 24), {}};
        m["rubber"] = {Rgb(70, 72, 82), Rgb(120, 124, 138), Rgb(44, 46, 54), Rgb(24, 24, 30), {}};
        m["stone"] = {
            Rgb(176, 170, 160), Rgb(222, 218, 208), Rgb(128, 122, 114), Rgb(70, 66, 60), {}};
        m["yellow"] = FromColour(Rgb(255, 212, 64));
        m["brown"] = FromColour(Rgb(180, 118, 68));
        m["white"] = {
            Rgb(250, 248, 240), Rgb(255, 255, 255), Rgb(214, 210, 200), Rgb(120, 112, 100), {}};
        m["black"] = {Rgb(74, 74, 88), Rgb(128, 130, 150), Rgb(46, 46, 56), Rgb(20, 20, 26), {}};
        m["red"] = FromColour(Rgb(238, 84, 70));
        m["blue"] = FromColour(Rgb(84, 158, 240));
        m["green"] = FromColour(Rgb(112, 206, 96));
        m["pink"] = FromColour(Rgb(250, 156, 198));
        m["orange"] = FromColour(Rgb(252, 150, 50));
        m["purple"] = FromColour(Rgb(168, 110, 226));
        m["grey"] = m["gray"] = FromColour(Rgb(160, 160, 168));
        Material rainbow = FromColour(Rgb(240, 120, 140));
        rainbow.outline = Rgb(90, 60, 110);
        // Bands are 9 units high, counted from y = 18: 18 to 27 has hue 0, 27 to 36 has hue 0.15.
        // The blend is confined to the last 30% of a band, so y = 22.5 (band 0.5) is still the
        // pure first hue.
        rainbow.pattern = [](V2 q) {
            // Bands down the body, one hue each, blended softly into the next.
            const float band = (q.y - 18.f) / 9.f;
            const float b0 = std::floor(band), t = Smoothstep(0.7f, 1.f, band - b0);
            return Mix(Hsv(b0 * 0.15f, 0.55f, 1.f), Hsv((b0 + 1) * 0.15f, 0.55f, 1.f), t);
        };
        m["rainbow"] = rainbow;
        return m;
    }();
    if (auto it = kNamed.find(name); it != kNamed.end()) return it->second;
    // The hash is reduced to a whole degree, so two unknown names can still land on the same hue.
    const float hue = static_cast<float>(NameHash(name) % 360u) / 360.f;
    return FromColour(Hsv(hue, 0.55f, 0.9f));
}

// The grown shape goes down first and the fill covers its middle, leaving a border as wide as the
// outline value. The pattern is sampled at the same point as the already turned shape, so its
// bands do not turn with the pen.
void Pen::Part(const Sdf& s0, const Material& m, float outline) const {
    const Sdf s = Place(s0);
    c_.Fill(sdf::Grow(s, outline), m.outline);
    // Rims: a point near the lower-right edge has the outside just below-right of it.
    const V2 toShade = c_.DesignDir({2.6f, 2.6f});
    const V2 toLight = c_.DesignDir({-1.8f, -1.8f});
    const float scale = c_.Scale();
    c_.Fill(s, [&](V2 q) {
        Rgba col = m.pattern ? WithAlpha(m.pattern(q), m.base.a) : m.base;
        // Turns the distance at the shifted point into a soft step: 0.5 on the edge, 1 once
        // distance times scale reaches 0.5 outside, 0 equally far inside.
        const float shade = Clamp01(0.5f + s(q + toShade) * scale);
        const float light = Clamp01(0.5f + s(q + toLight) * scale);
        col = Mix(col, m.pattern ? WithAlpha(Shade(col, 0.8f), m.dark.a) : m.dark, shade);
        // Weighting by what shade leaves over lets the dark rim win where both rims meet, as on
        // thin parts.
        col = Mix(col, m.pattern ? WithAlpha(Tint(col, 0.5f), m.light.a) : m.light,
                  light * (1.f - shade));
        return col;
    });
}

// Goes through the same turn as Part, so details stay in place on a turned body.
void Pen::Flat(const Sdf& s, Rgba colour) const {
    c_.Fill(Place(s), colour);
}

void GroundShadow(Canvas& c, V2 centre, float rx, float ry, float strength) {
    c.Fill(
        sdf::Ellipse(centre, rx, ry),
        [=](V2 q) {
            // Distance scaled by the radii: 0 at the centre, 1 on the ellipse's edge, where the
            // fade reaches zero. Both radii must be nonzero.
            const float r = Length({(q.x - centre.x) / rx, (q.y - centre.y) / ry});
            return Rgba{0.1f, 0.08f, 0.06f, strength * (1.f - Smoothstep(0.2f, 1.f, r))};
        },
        Bounds::Around(centre, std::max(rx, ry) + 1));
}

void Sparkle(Canvas& c, V2 p, float size, Rgba colour) {
    const Sdf star = sdf::Star(p, 4, size, size * 0.28f);
    c.Fill(star, colour, Bounds::Around(p, size + 1));
}

Rgba LevelColour(int level) {
    // Ten hues a decade, spread so that neighbouring levels differ strongly.
    static const int kOrder[10] = {0, 5, 2, 7, 4, 9, 1, 6, 3, 8};
    // Levels start at 1; level 0 would give index -1. Level 2 takes entry 5, hence hue 1.08. Level
    // 11 has the hue of level 1 but is stronger and darker, and from 21 on the colours of 11 to 20
    // repeat.
    const int i = (level - 1) % 10;
    const float hue = 0.58f + static_cast<float>(kOrder[i]) / 10.f;
    return level <= 10 ? Hsv(hue, 0.62f, 0.9f) : Hsv(hue, 0.72f, 0.72f);
}

void LevelBadge(Canvas& c, V2 p, float r, int level) {
    const Rgba colour = LevelColour(level);
    const Bounds around = Bounds::Around(p, r * 1.4f);
    const Rgba outline = Rgb(40, 34, 50);
    Sdf body;
    if (level <= 10) {
        body = sdf::Circle(p, r);
    } else {
        body = sdf::Grow(sdf::Star(p, 8, r * 1.16f, r * 0.98f), r * 0.06f);
        c.Fill(sdf::Grow(body, 1.8f), outline, around);
        c.Fill(body, Rgb(252, 210, 70), around);  // the gold rim
        // From here body is the inner disc, so the fills below serve both badge kinds and leave
        // the star showing as a rim.
        body = sdf::Circle(p, r * 0.9f);
    }
    c.Fill(sdf::Translate(body, {0, 1.5f}), Rgba{0, 0, 0, 0.25f}, around);
    c.Fill(sdf::Grow(body, 1.6f), outline, around);
    c.Fill(
        body,
        [&](V2 q) {
            // A glossy dome: lighter toward the top.
            const float t = Clamp01((q.y - (p.y - r)) / (2 * r));
            return Mix(Tint(colour, 0.35f), Shade(colour, 0.85f), t);
        },
        around);
    const std::string text = std::to_string(level);
    // Longer numbers get smaller digits to fit the disc: with r = 10, 2 for one digit and 1.3
    // otherwise.
    const float px = text.size() == 1 ? r * 0.2f : r * 0.13f;
    const V2 at = p;
    const Sdf digits = DigitsShape(text, at, px);
    // The margin must hold the outline below, which grows by 0.55 px and drops by 0.35 px.
    const Bounds db = DigitsBounds(text, at, px * 1.8f);
    c.Fill(sdf::Translate(sdf::Grow(digits, px * 0.55f), {0, px * 0.35f}), outline, db);
    c.Fill(digits, Rgb(255, 255, 255), db);
}

}  // namespace ag
