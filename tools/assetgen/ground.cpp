#include "ground.h"

#include "style.h"

namespace ag {

const std::vector<Ground>& Grounds() {
    static const std::vector<Ground> kGrounds = {
        {"Brown", "泥地", "1_"},
        {"Green_Light", "浅草地", "2_"},
        {"Green_Bottle", "深草地", "4_"},
        {"Yellow", "麦田", "3_"},
        {"Gold", "", ""},
        {"White", "银色", "5_"},
    };
    return kGrounds;
}

namespace {

struct Palette {
    Rgba face, side, outline, highlight, mark, markLight;
};

Palette PaletteOf(const std::string& colour) {
    if (colour == "Brown")
        return {Rgb(150, 104, 64), Rgb(112, 74, 42), Rgb(74, 46, 24),
                Rgb(184, 138, 94), Rgb(118, 80, 46), Rgb(178, 132, 90)};
    if (colour == "Green_Light")
        return {Rgb(150, 214, 96),  Rgb(104, 170, 62), Rgb(58, 112, 36),
                Rgb(196, 240, 146), Rgb(100, 170, 58), Rgb(200, 242, 150)};
    if (colour == "Green_Bottle")
        return {Rgb(46, 128, 70),  Rgb(30, 92, 50), Rgb(16, 56, 30),
                Rgb(92, 170, 110), Rgb(30, 98, 52), Rgb(98, 176, 116)};
    if (colour == "Yellow")
        return {Rgb(238, 200, 76),  Rgb(200, 156, 44), Rgb(130, 94, 20),
                Rgb(252, 232, 148), Rgb(190, 138, 36), Rgb(255, 236, 160)};
    if (colour == "Gold")
        return {Rgb(242, 186, 36),  Rgb(204, 140, 16), Rgb(126, 80, 6),
                Rgb(255, 236, 140), Rgb(214, 150, 20), Rgb(255, 248, 200)};
    return {Rgb(232, 236, 240), Rgb(190, 198, 210), Rgb(120, 130, 148),
            Rgb(255, 255, 255), Rgb(176, 190, 210), Rgb(255, 255, 255)};
}

// Small offsets that differ per picture, so a field does not read as wallpaper.
V2 Jitter(uint32_t seed, int i) {
    const uint32_t h = NameHash(std::to_string(seed) + ":" + std::to_string(i));
    return {static_cast<float>(h % 7) - 3.f, static_cast<float>((h / 7) % 7) - 3.f};
}

// The colour's own marks, inside the tile's face, so colour-blind players can tell the grounds
// apart. They stay clear of the edges, where neighbouring pictures overlap.
void Marks(Canvas& c, const std::string& colour, const Palette& p, const Sdf& area, uint32_t seed) {
    auto clip = [&](const Sdf& s) { return sdf::Intersect(s, area); };
    if (colour == "Brown") {
        // Mud: pebbles with a lit top.
        const float pebbles[][3] = {{26, 26, 5},    {64, 20, 3.5f}, {80, 50, 4.5f}, {44, 52, 6},
                                    {20, 72, 4},    {62, 76, 5},    {84, 80, 2.8f}, {36, 82, 2.6f},
                                    {52, 32, 2.4f}, {16, 48, 2.6f}};
        int i = 0;
        for (const auto& pb : pebbles) {
            const V2 at = V2{pb[0], pb[1]} + Jitter(seed, i++);
            c.Fill(clip(sdf::Circle(at, pb[2])), p.mark, Bounds::Around(at, pb[2] + 1));
            c.Fill(clip(sdf::Circle(at - V2{pb[2] * 0.3f, pb[2] * 0.35f}, pb[2] * 0.42f)),
                   WithAlpha(p.markLight, 0.8f), Bounds::Around(at, pb[2] + 1));
        }
    } else if (colour == "Green_Light") {
        // Light grass: tufts of three short strokes.
        const float tufts[][2] = {{24, 30}, {62, 22}, {80, 54}, {42, 56}, {20, 80}, {66, 82}};
        int i = 0;
        for (const auto& t : tufts) {
            const V2 at = V2{t[0], t[1]} + Jitter(seed, i);
            const Rgba col = (i++ % 2) ? p.mark : p.markLight;
            for (float dx : {-5.f, 0.f, 5.f}) {
                const V2 tip = at + V2{dx * 1.1f, dx == 0 ? -10.f : -7.f};
                c.Fill(clip(sdf::Capsule(at + V2{dx * 0.3f, 0}, tip, 1.5f)), col,
                       Bounds::Around(at, 13));
            }
        }
    } else if (colour == "Green_Bottle") {
        // Dark grass: rows of diagonal hatching.
        int i = 0;
        for (float y = 20; y <= 80; y += 20)
            for (float x = 20; x <= 80; x += 20) {
                const V2 at = V2{x + (static_cast<int>(y) % 40 == 0 ? 10.f : 0.f), y} +
                              Jitter(seed, i++) * 0.5f;
                for (float k : {-4.f, 0.f, 4.f}) {
                    const V2 a = at + V2{k - 4, 4}, b = at + V2{k + 4, -4};
                    c.Fill(clip(sdf::Capsule(a, b, 1.3f)), p.markLight, Bounds::Around(at, 10));
                }
            }
    } else if (colour == "Yellow") {
        // Wheat: small ears, a stalk with grains on both sides.
        const float ears[][2] = {{24, 30}, {58, 22}, {82, 52}, {40, 58}, {70, 76}, {18, 76}};
        int i = 0;
        for (const auto& e : ears) {
            const V2 at = V2{e[0], e[1]} + Jitter(seed, i++);
            const Bounds b = Bounds::Around(at, 14);
            c.Fill(clip(sdf::Capsule(at + V2{0, 9}, at + V2{0, -8}, 1.1f)), p.mark, b);
            for (int g = 0; g < 3; ++g) {
                const float gy = -6.f + 4.5f * static_cast<float>(g);
                for (float side : {-1.f, 1.f}) {
                    const Sdf grain = sdf::Turn(sdf::Ellipse(at + V2{side * 2.6f, gy}, 1.7f, 3.f),
                                                at + V2{side * 2.6f, gy}, side * 0.5f);
                    c.Fill(clip(grain), p.mark, b);
                }
            }
            c.Fill(clip(sdf::Ellipse(at + V2{0, -10}, 1.5f, 2.6f)), p.mark, b);
        }
    } else if (colour == "White") {
        // Silver: sparkle stars.
        const float stars[][3] = {{26, 28, 8}, {66, 22, 5}, {80, 60, 7}, {42, 60, 5},
                                  {22, 78, 5}, {64, 76, 8}, {50, 40, 3}};
        int i = 0;
        for (const auto& s : stars) {
            const V2 at = V2{s[0], s[1]} + Jitter(seed, i);
            const Rgba col = (i++ % 2) ? p.markLight : p.mark;
            c.Fill(clip(sdf::Star(at, 4, s[2], s[2] * 0.3f)), col, Bounds::Around(at, s[2] + 1));
        }
    } else if (colour == "Gold") {
        // Gold: a diagonal shine and a few glints.
        for (float k : {0.f, 18.f}) {
            const Sdf band = sdf::Box({38 + k, 44 + k * 0.2f}, {k ? 4.f : 9.f, 70}, 0, 0.7f);
            c.Fill(clip(band), WithAlpha(p.markLight, 0.45f));
        }
        for (const auto& s : {V2{74, 26}, V2{28, 74}, V2{80, 78}})
            Sparkle(c, s, 7, WithAlpha(Rgb(255, 255, 240), 0.95f));
        Sparkle(c, {70, 22}, 4, WithAlpha(Rgb(255, 255, 255), 0.9f));
    }
}

// Draws the ground of one tile whose tile square is [0, 100] in design units. A joined side
// runs out past the canvas edge with nothing drawn along it; a free side gets the rim: outline,
// rounded corners and, at the bottom, the darker front face that gives the tile its depth.
void DrawGround(Canvas& c, const std::string& colour, const bool joined[4], uint32_t seed) {
    const Palette p = PaletteOf(colour);
    constexpr float kFar = 1000.f, kInset = 1.5f, kRadius = 16.f, kRim = 2.5f, kDepth = 7.f;
    const float top = joined[0] ? -kFar : kInset, right = joined[1] ? kFar : 100 - kInset;
    const float bottom = joined[2] ? kFar : 100 - kInset, left = joined[3] ? -kFar : kInset;
    const float radii[4] = {kRadius, kRadius, kRadius, kRadius};
    const V2 centre{(left + right) / 2, (top + bottom) / 2};
    const V2 half{(right - left) / 2, (bottom - top) / 2};
    const Sdf outer = sdf::BoxCorners(centre, half, radii);
    const Sdf inner = sdf::Grow(outer, -kRim);
    const Sdf face = sdf::Intersect(inner, sdf::Translate(inner, {0, -kDepth}));

    c.Fill(outer, p.outline);
    // The front face, darker toward its foot.
    c.Fill(inner, [&](V2 q) {
        return Mix(p.side, Shade(p.side, 0.82f), Smoothstep(bottom - kRim - kDepth, bottom, q.y));
    });
    // The top face: flat, so that joined pictures meet without a seam.
    c.Fill(face, p.face);
    // A lit band along a free top edge and a faint one down a free left edge.
    c.Fill(sdf::Subtract(face, sdf::Translate(face, {0, 3.f})), WithAlpha(p.highlight, 0.85f));
    c.Fill(sdf::Subtract(face, sdf::Translate(face, {2.f, 0})), WithAlpha(p.highlight, 0.45f));

    Marks(c, colour, p, sdf::Grow(sdf::Intersect(face, sdf::Box({50, 50}, {44, 43}, 10)), -1.f),
          seed);
}

}  // namespace

Canvas PlainGround(const Ground& g) {
    Canvas c(kTileSize, kTileSize);
    const bool alone[4] = {false, false, false, false};
    DrawGround(c, g.colour, alone, 0);
    return c;
}

Canvas JoinedGround(const Ground& g, const std::string& digits) {
    Canvas c(kJoinedWidth, kJoinedHeight);
    c.SetView({(kJoinedWidth - kTileSize) / 2.f, (kJoinedHeight - kTileSize) / 2.f}, 1.f);
    bool joined[4];
    uint32_t seed = 0;
    for (int i = 0; i < 4; ++i) {
        joined[i] = digits[static_cast<size_t>(i)] == '1';
        seed = seed * 2 + (joined[i] ? 1u : 0u);
    }
    DrawGround(c, g.colour, joined, seed);
    return c;
}

}  // namespace ag
