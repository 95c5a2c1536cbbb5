/*
 * Builds the interface pictures from layered signed-distance shapes, painted back to front on a
 * Canvas that is returned by value. Paint order is the only depth there is, so moving a call
 * changes what covers what. Buttons and badges lay down a face first and symbols over it. Medal
 * discs, the win emblem and items go onto a separate transparent canvas, because Shadow needs
 * their finished silhouette and must reach the picture before Over lays the part itself on top.
 * Coordinates equal pixels except on the item layers, where SetView scales them.
 */
#include "badges.h"

#include "equipment.h"
#include "style.h"

namespace ag {

namespace {

using namespace sdf;

const Rgba kInk = Rgb(44, 36, 56);

// A round, glossy button face of the given colour filling a square canvas.
void RoundButton(Canvas& c, float size, Rgba colour) {
    const V2 mid{size / 2, size / 2};
    const float r = size * 0.44f;
    // Shadow reads just the alpha of this layer, so the black it is filled with does not matter.
    Canvas disc = c.Blank();
    disc.Fill(Circle(mid, r), Rgba{0, 0, 0, 1});
    c.Shadow(disc, {0, size * 0.03f}, static_cast<int>(size * 0.05f), Rgba{0, 0, 0, 0.35f});
    c.Fill(Circle(mid, r + size * 0.025f), Shade(colour, 0.45f));
    c.Fill(Circle(mid, r), [&](V2 q) {
        return Mix(Tint(colour, 0.3f), Shade(colour, 0.82f), Smoothstep(mid.y - r, mid.y + r, q.y));
    });
    // Cutting a slightly smaller, lowered circle out of the face leaves a crescent of light. At
    // size 96 it is about 5.6 thick at the top and gone at the bottom, where the lowered circle
    // reaches past the face.
    c.Fill(Subtract(Circle(mid, r), Circle(mid + V2{0, size * 0.05f}, r * 0.98f)),
           Rgba{1, 1, 1, 0.45f});
    c.Fill(Ellipse(mid - V2{0, r * 0.55f}, r * 0.62f, r * 0.26f), Rgba{1, 1, 1, 0.22f});
}

// A rounded square badge for the task icons.
void SquareBadge(Canvas& c, float size, Rgba colour) {
    const V2 mid{size / 2, size / 2};
    const float half = size * 0.44f, radius = size * 0.2f;
    Canvas face = c.Blank();
    face.Fill(Box(mid, {half, half}, radius), Rgba{0, 0, 0, 1});
    c.Shadow(face, {0, size * 0.03f}, static_cast<int>(size * 0.05f), Rgba{0, 0, 0, 0.3f});
    // Half size and corner radius grow by the same 1.6, so the corner arcs stay concentric and the
    // rim keeps one width all round.
    c.Fill(Box(mid, {half + 1.6f, half + 1.6f}, radius + 1.6f), Shade(colour, 0.45f));
    c.Fill(Box(mid, {half, half}, radius), [&](V2 q) {
        return Mix(Tint(colour, 0.35f), Shade(colour, 0.85f),
                   Smoothstep(mid.y - half, mid.y + half, q.y));
    });
    c.Fill(Box(mid - V2{0, half * 0.55f}, {half * 0.8f, half * 0.3f}, radius * 0.8f),
           Rgba{1, 1, 1, 0.18f});
}

// A symbol part: white (or the given colour) with the dark ink outline and a soft drop.
void Symbol(Canvas& c, const Sdf& s, Rgba colour = Rgb(255, 255, 255), float outline = 2.f) {
    c.Fill(Translate(Grow(s, outline), {0, 1.5f}), Rgba{0, 0, 0, 0.2f});
    // Ink covers the whole grown shape and the colour then covers its middle, which leaves a ring
    // as wide as outline. A translucent colour would let the ink show through.
    c.Fill(Grow(s, outline), kInk);
    c.Fill(s, colour);
}

// The two ends must differ, since the direction is divided by their distance. head is half the
// width of the arrowhead: from {24, 38} to {72, 38} with head 9, the base lies at x 62.1 and the
// barbs at y 29 and 47.
Sdf Arrow(V2 from, V2 to, float shaft, float head) {
    const V2 d = (to - from) / Length(to - from);
    const V2 n{-d.y, d.x};
    const V2 base = to - d * head * 1.1f;
    return Union(Capsule(from, base, shaft),
                 Grow(Polygon({to, base + n * head, base - n * head}), 0.8f));
}

// A drop of liquid, point up.
Sdf Drop(V2 c, float r) {
    // c is the centre of the round part and the tip rises 2.1 r above it. The triangle's lower
    // corners lie about 1.003 r from c, practically on the circle, so the sides meet it without a
    // step.
    return Union(Circle(c, r), Polygon({c + V2{0, -r * 2.1f}, c + V2{r * 0.92f, -r * 0.4f},
                                        c + V2{-r * 0.92f, -r * 0.4f}}));
}

void Bucket(Canvas& c) {
    const Pen pen(c, -0.6f, {50, 46});
    const Material tin = MaterialNamed("silver");
    const Rgba paint = Rgb(236, 64, 122);
    pen.Part(Grow(Polygon({{36, 30}, {66, 30}, {62, 62}, {40, 62}}), 1.5f), tin);
    pen.Part(Arc({51, 34}, 17, 1.4f, kPi * 1.05f, kPi * 1.95f), MaterialNamed("iron"), 1.4f);
    pen.Part(Ellipse({51, 30}, 15, 5), tin, 1.6f);
    pen.Flat(Ellipse({51, 30.5f}, 12, 3.4f), paint);
    pen.Flat(Capsule({40, 34}, {40, 46}, 2.2f), paint);  // a run down the side
    // The paint falling from the tipped rim, and a splash below it.
    c.Fill(Ellipse({30, 78}, 16, 4.5f), WithAlpha(Shade(paint, 0.8f), 0.9f));
    Symbol(c, Drop({28, 60}, 9), paint, 1.8f);
    c.Fill(Ellipse({25, 59}, 2.4f, 3.2f), Rgba{1, 1, 1, 0.7f});
    for (const auto& [p, col] :
         {std::pair{V2{60, 76}, Rgb(255, 206, 60)}, std::pair{V2{73, 66}, Rgb(80, 170, 250)}})
        Symbol(c, Drop(p, 4.5f), col, 1.6f);
}

}  // namespace

Canvas SkillPicture(int skill) {
    constexpr float kSize = 96;
    Canvas c(96, 96);
    const Rgba colours[3] = {Rgb(250, 150, 60), Rgb(168, 112, 232), Rgb(56, 192, 168)};
    // Maps 1, 2, 3 to 0, 1, 2; the added 3 keeps the index from going negative for values down to
    // -2. Other values wrap in colour but take the arrow branch below: 4 gives arrows on the first
    // colour.
    RoundButton(c, kSize, colours[(skill - 1 + 3) % 3]);
    if (skill == 1) {
        Canvas item(96, 96);
        // The offset is 12, so design point {40, 40} lands on 12 + 40 * 0.9 = 48, the centre of
        // the button.
        item.SetView({48 - 40 * 0.9f, 48 - 40 * 0.9f}, 0.9f);
        DrawItem(item, "hammer", "iron");
        c.Shadow(item, {1, 2}, 3, Rgba{0, 0, 0, 0.3f});
        c.Over(item);
    } else if (skill == 2) {
        Bucket(c);
    } else {
        Symbol(c, Arrow({24, 38}, {72, 38}, 4.2f, 9), Rgb(255, 255, 255), 2.2f);
        Symbol(c, Arrow({72, 60}, {24, 60}, 4.2f, 9), Rgb(255, 236, 150), 2.2f);
    }
    return c;
}

Canvas TaskPicture(const std::string& name) {
    constexpr float kSize = 72;
    Canvas c(72, 72);
    const V2 mid{36, 36};
    if (name == "task_white") {
        SquareBadge(c, kSize, Rgb(112, 142, 204));
        Symbol(c, Box(mid + V2{0, 1}, {15, 15}, 5), Rgb(240, 244, 250));
        c.Fill(Box(mid + V2{0, 10}, {13, 4}, 3), Rgb(196, 206, 222));
        Sparkle(c, mid + V2{-1, -1}, 9, Rgb(170, 186, 214));
        Sparkle(c, mid + V2{14, -15}, 6, Rgb(255, 255, 255));
    } else if (name == "task_level") {
        SquareBadge(c, kSize, Rgb(246, 150, 56));
        for (int i = 0; i < 3; ++i) {
            // Heights run 8, 15, 22, and centring each bar at 54 - h / 2 keeps their feet on the
            // common line y = 54.
            const float h = 8.f + 7.f * static_cast<float>(i);
            const float x = 22.f + 10.f * static_cast<float>(i);
            Symbol(c, Box({x, 54 - h / 2}, {3.6f, h / 2}, 1.5f), LevelColour(3 + 2 * i), 1.6f);
        }
        Symbol(c, Arrow({24, 30}, {50, 14}, 2.6f, 6.5f), Rgb(255, 255, 255), 1.8f);
    } else if (name == "task_group") {
        SquareBadge(c, kSize, Rgb(96, 182, 86));
        // Three joined tiles of one colour, as the board shows a group, and one other tile.
        const Sdf group = Union(Union(Box({26, 26}, {9, 9}, 3), Box({46, 26}, {9, 9}, 3)),
                                Union(Box({26, 46}, {9, 9}, 3),
                                      Union(Box({36, 26}, {3, 6}, 0), Box({26, 36}, {6, 3}, 0))));
        // The tiles are joined before Symbol sees them, because separate calls would draw ink
        // between them. The bridges close the gaps of 2: the upper one spans x 33 to 39,
        // overlapping tiles that end at 35 and start at 37.
        Symbol(c, group, Rgb(180, 236, 120));
        Symbol(c, Box({46, 46}, {8, 8}, 3), Rgb(250, 210, 80), 1.8f);
        for (V2 p : {V2{26, 26}, V2{46, 26}, V2{26, 46}})
            c.Fill(Circle(p, 2.2f), Rgb(110, 176, 70));
    } else if (name == "task_score") {
        SquareBadge(c, kSize, Rgb(230, 84, 96));
        Symbol(c, Grow(Star(mid + V2{0, 2}, 5, 21, 9.5f), 1.5f), Rgb(255, 214, 70));
        c.Fill(Star(mid + V2{-2, 0}, 5, 12, 5.5f), Rgba{1, 1, 1, 0.35f});
    } else if (name == "task_steps") {
        SquareBadge(c, kSize, Rgb(50, 176, 186));
        // Sole and heel turn together about the sole's centre p. Opposite angles make the toes
        // point outward, left for the first foot and right for the second.
        for (const auto& [p, angle] :
             {std::pair{V2{26, 44}, -0.25f}, std::pair{V2{44, 26}, 0.25f}}) {
            const Sdf foot =
                Turn(Union(Ellipse(p, 6, 8.5f), Ellipse(p + V2{0, 13}, 4.5f, 4)), p, angle);
            Symbol(c, foot, Rgb(255, 255, 255), 1.8f);
        }
    } else if (name == "task_all") {
        SquareBadge(c, kSize, Rgb(150, 100, 220));
        // The half plane's normal points up the screen, so the part of the circle below y = 22 is
        // kept as the bowl. The rim box ends at y = 23 and overlaps it by one unit.
        const Sdf cup = Union(Intersect(Circle({36, 22}, 17), HalfPlane({0, 22}, {0, -1})),
                              Box({36, 20}, {17, 3}, 0));
        const Sdf handles = Union(Arc({20, 28}, 6, 2, kPi * 0.5f, kPi * 1.5f),
                                  Arc({52, 28}, 6, 2, -kPi * 0.5f, kPi * 0.5f));
        Symbol(
            c,
            Union(Union(cup, handles), Union(Box({36, 44}, {3, 6}, 1), Box({36, 53}, {11, 4}, 2))),
            Rgb(255, 210, 60));
        Sparkle(c, {30, 26}, 5, Rgba{1, 1, 1, 0.9f});
    } else {
        // The remainder picks one of 360 hues, 90 giving 0.25 for example, while saturation and
        // value stay fixed.
        SquareBadge(c, kSize, Hsv(static_cast<float>(NameHash(name) % 360u) / 360.f, 0.5f, 0.85f));
        Symbol(c, Union(Capsule({22, 37}, {32, 48}, 4), Capsule({32, 48}, {52, 24}, 4)));
    }
    return c;
}

Canvas MedalPicture(int rank) {
    Canvas c(64, 64);
    const char* metals[3] = {"gold", "silver", "bronze"};
    // The metal wraps round like the skill colours, but the digit is printed from rank itself, so
    // rank 4 would give a gold medal marked 4.
    const Material m = MaterialNamed(metals[(rank - 1 + 3) % 3]);
    const Rgba ribbons[3] = {Rgb(226, 64, 74), Rgb(70, 120, 220), Rgb(60, 170, 100)};
    const Material ribbon = FromColour(ribbons[(rank - 1 + 3) % 3]);
    const Pen pen(c);
    pen.Part(Polygon({{14, 2}, {26, 2}, {38, 30}, {26, 32}}), ribbon, 1.6f);
    // The mirror image of the first strip about x = 32, painted later and a little darker so that
    // the crossing stays readable.
    pen.Part(Polygon({{50, 2}, {38, 2}, {26, 30}, {38, 32}}),
             Material{Shade(ribbon.base, 0.9f), ribbon.light, ribbon.dark, ribbon.outline, {}},
             1.6f);
    Canvas disc = c.Blank();
    const Pen dp(disc);
    dp.Part(Circle({32, 41}, 19), m);
    dp.Part(Circle({32, 41}, 14), Material{m.dark, m.base, Shade(m.dark, 0.9f), m.outline, {}},
            1.2f);
    c.Shadow(disc, {0, 1.5f}, 3, Rgba{0, 0, 0, 0.3f});
    c.Over(disc);
    const std::string digit = std::to_string(rank);
    // One digit is 14 wide and 19.6 high, which fits the inner disc of radius 14 even with its
    // outline. Two digits would be 30.8 wide and overrun it.
    const Sdf text = DigitsShape(digit, {32, 41.5f}, 2.8f);
    c.Fill(Grow(text, 1.5f), m.outline);
    c.Fill(text, Tint(m.light, 0.3f));
    Sparkle(c, {22, 30}, 5, Rgba{1, 1, 1, 0.9f});
    return c;
}

Canvas WinPicture(int place) {
    Canvas c(256, 256);
    const V2 mid{128, 120};
    struct Look {
        Rgba colour;
        const char* metal;
        const char* family;
        const char* skin;
        int stars;
    };
    const Look looks[3] = {{Rgb(150, 96, 220), "gold", "crown", "gold", 3},
                           {Rgb(70, 140, 226), "silver", "windmill", "silver", 2},
                           {Rgb(90, 178, 84), "bronze", "sprout", "green", 1}};
    const Look& look = looks[(place - 1 + 3) % 3];
    const Material metal = MaterialNamed(look.metal);

    // Rays behind everything, fading outward.
    c.Fill(Circle(mid, 124), [&](V2 q) {
        const V2 d = q - mid;
        const float a = std::atan2(d.y, d.x);
        // The absolute sine of eight times the angle peaks 16 times round the circle, giving 16
        // rays. The fade below reaches zero at radius 124, so the circle's edge does not show.
        const float ray = Smoothstep(0.2f, 0.6f, std::abs(std::sin(a * 8.f)));
        const float fade = 1.f - Smoothstep(60, 124, Length(d));
        return WithAlpha(Tint(look.colour, 0.6f), (0.18f + 0.3f * ray) * fade);
    });
    // Laurel: two rows of leaves along arcs either side.
    for (float side : {-1.f, 1.f})
        for (int i = 0; i < 7; ++i) {
            // y grows downward, so side 1 is the left row on screen: its angles run from 0.72 pi,
            // low on the left, to 1.23 pi, high on the left. Side -1 mirrors it.
            const float a = kPi * (0.5f + side * (0.22f + 0.085f * static_cast<float>(i)));
            const V2 base = mid + V2{std::cos(a), std::sin(a)} * 92.f;
            const V2 along{-std::sin(a) * side, std::cos(a) * side};
            const V2 out{std::cos(a), std::sin(a)};
            // along leads up the row, so subtracting it points the leaf back toward the foot of
            // the wreath, and out leans it away from the emblem.
            const V2 tip = base - along * 20.f + out * 12.f;
            Pen(c).Part(Lens(base, tip, 6.f), metal, 2.f);
        }
    // The emblem.
    Canvas emblem = c.Blank();
    const Pen ep(emblem);
    ep.Part(Circle(mid, 72), metal, 3.f);
    ep.Part(Circle(mid, 62), FromColour(look.colour), 2.f);
    emblem.Fill(Circle(mid, 62), [&](V2 q) {
        return WithAlpha(Rgb(255, 255, 255),
                         0.25f * (1.f - Smoothstep(0, 62, Length(q - mid - V2{-14, -18}))));
    });
    c.Shadow(emblem, {0, 4}, 8, Rgba{0, 0, 0, 0.35f});
    c.Over(emblem);
    Canvas item = c.Blank();
    item.SetView({mid.x - 40 * 1.25f, mid.y - 40 * 1.25f}, 1.25f);
    DrawItem(item, look.family, look.skin);
    c.Shadow(item, {2, 3}, 5, Rgba{0, 0, 0, 0.3f});
    c.Over(item);
    // Stars above: three, two or one.
    for (int i = 0; i < look.stars; ++i) {
        // Offsets are centred on zero: three stars give -1, 0, 1 and two give -0.5, 0.5. An exact
        // zero occurs just for odd counts, so a pair has two small stars and no large one.
        const float off = static_cast<float>(i) - static_cast<float>(look.stars - 1) / 2.f;
        const V2 at = V2{128 + off * 46, 34 + std::abs(off) * 10};
        const float r = off == 0 ? 24.f : 19.f;
        const Pen sp(c);
        sp.Part(Grow(Star(at, 5, r, r * 0.46f), 2), MaterialNamed("gold"), 2.4f);
    }
    // The ribbon across the foot.
    const Material band = FromColour(Shade(look.colour, 0.95f));
    const Material tails = FromColour(Shade(look.colour, 0.7f));
    const Pen rp(c);
    // The tails come before the band, which starts at x = 50 and so covers their inner ends up to
    // x = 58.
    rp.Part(Polygon({{30, 200}, {58, 194}, {58, 228}, {30, 234}, {40, 217}}), tails, 2.4f);
    rp.Part(Polygon({{226, 200}, {198, 194}, {198, 228}, {226, 234}, {216, 217}}), tails, 2.4f);
    rp.Part(
        Grow(Polygon({{50, 188}, {128, 178}, {206, 188}, {206, 216}, {128, 206}, {50, 216}}), 1.5f),
        band, 2.6f);
    for (int i = 0; i < look.stars; ++i) {
        const float off = static_cast<float>(i) - static_cast<float>(look.stars - 1) / 2.f;
        Sparkle(c, {128 + off * 26, 197}, 8, Rgb(255, 240, 170));
    }
    return c;
}

Canvas GlowPicture() {
    Canvas c(110, 110);
    const V2 mid{55, 55};
    c.Fill(Circle(mid, 55), [&](V2 q) {
        const float t = Clamp01(Length(q - mid) / 55.f);
        // Squaring gives a soft falloff: alpha is 0.95 at the centre, about 0.24 at half the
        // radius and 0 at the rim.
        const float a = (1.f - t) * (1.f - t);
        return Rgba{1, 1, 0.96f, a * 0.95f};
    });
    return c;
}

}  // namespace ag
