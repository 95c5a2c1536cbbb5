/*
 * Draws item icons as stacks of filled shapes in an 80-unit square, with y growing downward, and
 * wraps them as a board picture or a framed card. Both public picture functions go through
 * Compose, which splits the icon name, has DrawItem paint the item on a layer of its own, then
 * adds shadows and the level badge. DrawItem turns the skin into a Material and looks the family
 * up in a table of drawing functions. Within each drawing, call order is depth order: a later part
 * covers an earlier one, and many joints rely on that to hide loose ends.
 */
#include "equipment.h"

#include <map>

#include "style.h"

namespace ag {

namespace {

using namespace sdf;

Rgba Glass() {
    return Rgb(176, 222, 246);
}
Rgba Hole() {
    return Rgb(58, 40, 30);
}

void Glint(const Pen& pen, V2 p, float r) {
    pen.Flat(Circle(p, r), Rgba{1, 1, 1, 0.85f});
}

// The extra flag keeps this out of the Drawings table, whose function type has no room for it, so
// DrawItem calls it directly. Feet and head tufts come before the body because the body has to
// cover their inner ends: the tufts reach down to about y = 28, while the body starts at 22.5.
void Chick(Canvas& c, const Material& m, bool crowned) {
    const Pen pen(c);
    const Material beak = FromColour(Rgb(255, 152, 40));
    for (float side : {-1.f, 1.f})
        pen.Part(Capsule({40 + side * 7, 62}, {40 + side * 10, 68}, 2.2f), beak, 1.6f);
    pen.Part(Turn(Ellipse({37, 22}, 3, 6.5f), {37, 22}, -0.35f), m);
    pen.Part(Turn(Ellipse({43, 21}, 2.5f, 6), {43, 21}, 0.35f), m);
    pen.Part(Ellipse({40, 44}, 23, 21.5f), m);
    // The pale belly is left out for a patterned material, where it would paint over the pattern.
    if (!m.pattern) pen.Flat(Ellipse({42, 53}, 12, 8), WithAlpha(m.light, 0.55f));
    // Starting from a copy keeps every other property of the skin, such as its pattern; just the
    // two tones are darkened so the wing stands out from the body.
    Material wing = m;
    wing.base = Shade(m.base, 0.88f);
    wing.light = Shade(m.light, 0.95f);
    pen.Part(Turn(Ellipse({24, 48}, 6.5f, 9), {24, 48}, 0.4f), wing, 1.6f);
    for (float x : {33.f, 49.f}) {
        pen.Flat(Circle({x, 38}, 4.6f), Rgb(255, 255, 255));
        pen.Flat(Circle({x + 0.6f, 38.5f}, 3.2f), Rgb(34, 28, 36));
        Glint(pen, {x + 1.6f, 37.2f}, 1.2f);
        // The cheek moves outward from its eye: the eye at x = 33 gets one at 29, the eye at 49
        // gets one at 53.
        pen.Flat(Ellipse({x + (x < 40 ? -4.f : 4.f), 46}, 3.6f, 2.2f), Rgba{1, 0.45f, 0.5f, 0.5f});
    }
    pen.Part(Polygon({{37, 43}, {47, 43}, {42, 49.5f}}), beak, 1.5f);
    if (crowned) {
        const Material gold = MaterialNamed("gold");
        pen.Part(
            Grow(Polygon({{31, 25}, {30, 13}, {35, 18}, {40, 10}, {45, 18}, {50, 13}, {49, 25}}),
                 1),
            gold, 1.6f);
        pen.Part(Circle({40, 20}, 2), FromColour(Rgb(230, 60, 80)), 1.2f);
    }
}

void Sprout(Canvas& c, const Material& m) {
    const Pen pen(c);
    const Material pot = FromColour(Rgb(206, 112, 72));
    pen.Part(Polygon({{25, 52}, {55, 52}, {50, 71}, {30, 71}}), pot);
    pen.Part(Box({40, 52}, {17, 4}, 2), pot);
    pen.Flat(Ellipse({40, 50.5f}, 13, 2.2f), Hole());
    // The stem starts at y = 50, inside the soil ellipse, and is painted after it, so it seems to
    // grow out of the pot.
    pen.Part(Capsule({40, 50}, {40, 30}, 2.2f), m, 1.6f);
    pen.Part(Lens({39, 34}, {15, 22}, 7.5f), m);
    pen.Part(Lens({41, 30}, {66, 14}, 8.5f), m);
    pen.Flat(Capsule({37, 33}, {21, 25}, 0.9f), WithAlpha(m.light, 0.8f));
    pen.Flat(Capsule({43, 29}, {59, 19}, 0.9f), WithAlpha(m.light, 0.8f));
}

void Hoe(Canvas& c, const Material& m) {
    const Pen pen(c, 0.5f);
    pen.Part(Capsule({40, 76}, {40, 12}, 3.2f), MaterialNamed("wood"));
    pen.Part(Capsule({40, 14}, {26, 14}, 3), m);
    pen.Part(Grow(Polygon({{18, 14}, {28, 14}, {31, 35}, {15, 35}}), 2), m);
    pen.Part(Box({40, 14}, {5, 5.5f}, 2), m);
    pen.Flat(Capsule({15.5f, 36}, {30.5f, 36}, 1), WithAlpha(m.light, 0.9f));
}

void Sickle(Canvas& c, const Material& m) {
    const Pen pen(c);
    // The centres lie about 8.6 apart, so the smaller circle breaks through the rim of the larger
    // one at the lower right and leaves an open crescent, about 12 units thick at the upper left.
    const Sdf crescent = Subtract(Circle({42, 35}, 25), Circle({49, 40}, 21.5f));
    pen.Part(Intersect(crescent, HalfPlane({0, 45}, {0, 1})), m);
    pen.Part(Capsule({22, 48}, {16, 72}, 4.6f), MaterialNamed("wood"));
    // This collar goes on last to hide the joint: the half plane cuts the blade off flat at y =
    // 45, from about x = 19 to 28, and the collar lies over that cut and the top of the handle.
    pen.Part(Box({22, 46}, {6, 3.2f}, 1.5f, 0.2f), m, 1.6f);
}

void Rake(Canvas& c, const Material& m) {
    const Pen pen(c, 0.35f);
    pen.Part(Capsule({40, 76}, {40, 26}, 3), MaterialNamed("wood"));
    for (float x : {18.f, 29.f, 40.f, 51.f, 62.f})
        pen.Part(Capsule({x, 26}, {x, 41}, 2.3f), m, 1.6f);
    // The bar follows the teeth and the shaft because it covers their upper ends; they start at y
    // = 26 and it reaches down to 27.6.
    pen.Part(Capsule({16, 24}, {64, 24}, 3.6f), m);
}

void Shovel(Canvas& c, const Material& m) {
    const Pen pen(c, -0.45f);
    const Material wood = MaterialNamed("wood");
    pen.Part(Capsule({32, 8}, {48, 8}, 2.6f), wood);
    pen.Part(Capsule({34, 9}, {39, 17}, 2.2f), wood);
    pen.Part(Capsule({46, 9}, {41, 17}, 2.2f), wood);
    pen.Part(Capsule({40, 16}, {40, 46}, 3), wood);
    pen.Part(Grow(Polygon({{29, 47}, {51, 47}, {51, 60}, {40, 72}, {29, 60}}), 2.5f), m);
    // Covers the seam where the shaft, ending at y = 46, runs into the top of the blade.
    pen.Part(Box({40, 45}, {4.5f, 4.5f}, 1.5f), m, 1.6f);
    pen.Flat(Capsule({40, 51}, {40, 64}, 1.2f), WithAlpha(m.light, 0.7f));
}

void Pitchfork(Canvas& c, const Material& m) {
    const Pen pen(c, 0.3f);
    pen.Part(Capsule({40, 76}, {40, 34}, 3), MaterialNamed("wood"));
    for (float x : {26.f, 54.f})
        pen.Part(Capsule({x, 22}, {x, 6}, 2.3f), m, 1.6f);
    pen.Part(Capsule({40, 34}, {40, 3}, 2.3f), m, 1.6f);
    // With y downward, the angles 0 to pi sweep the lower half of the circle. The radius of 14
    // around x = 40 puts the ends at 26 and 54, right under the outer prongs, so these numbers
    // have to change together with the loop above.
    pen.Part(Arc({40, 22}, 14, 2.6f, 0, kPi), m);
    pen.Part(Box({40, 35}, {4, 3.5f}, 1.5f), m, 1.6f);
}

void Scythe(Canvas& c, const Material& m) {
    const Pen pen(c, 0.1f);
    const Material wood = MaterialNamed("wood");
    pen.Part(Capsule({50, 76}, {36, 10}, 3), wood);
    pen.Part(Capsule({42, 42}, {54, 44}, 2.6f), wood);
    // Two circles of nearly equal size, shifted against each other, leave a thin curved strip: at
    // x = 36 it runs from y = 10 to about 16. The two half planes below trim it to the part left
    // of the shaft.
    const Sdf blade = Subtract(Circle({36, 42}, 32), Circle({39, 49}, 33));
    pen.Part(Intersect(Intersect(blade, HalfPlane({38, 0}, {1, 0})), HalfPlane({0, 34}, {0, 1})),
             m);
    pen.Part(Box({37, 12}, {4, 4}, 1.5f, 0.2f), m, 1.6f);
}

void Axe(Canvas& c, const Material& m) {
    const Pen pen(c, 0.35f);
    pen.Part(Capsule({40, 76}, {40, 10}, 3.4f), MaterialNamed("wood"));
    // The wedge reaches out to x = 12 but the circle stops at 42 - 27 = 15, so the circle supplies
    // the rounded cutting edge and the wedge just sets its height.
    const Sdf bit =
        Intersect(Circle({42, 22}, 27), Polygon({{40, 15}, {12, 2}, {12, 44}, {40, 29}}));
    pen.Part(Union(bit, Box({42, 21}, {6, 10}, 2.5f)), m);
    // Shares the centre of the circle that shapes the edge, with a radius 2.5 smaller, so the
    // highlight runs parallel to the edge. The angles lie evenly about pi, which points left.
    pen.Flat(Arc({42, 22}, 24.5f, 1.1f, kPi * 0.83f, kPi * 1.17f), WithAlpha(m.light, 0.9f));
}

void Hammer(Canvas& c, const Material& m) {
    const Pen pen(c, 0.45f);
    pen.Part(Capsule({40, 76}, {40, 24}, 3.6f), MaterialNamed("wood"));
    pen.Part(Box({40, 67}, {4.8f, 8}, 2), MaterialNamed("rubber"), 1.6f);
    pen.Part(Box({40, 18}, {17, 8.5f}, 2.5f), m);
    for (float x : {22.f, 58.f})
        pen.Part(Box({x, 18}, {2.6f, 10}, 1.5f), m, 1.6f);
}

void Anvil(Canvas& c, const Material& m) {
    const Pen pen(c);
    pen.Part(Grow(Polygon({{6, 27},
                           {24, 22},
                           {70, 22},
                           {70, 32},
                           {56, 36},
                           {48, 40},
                           {48, 50},
                           {60, 58},
                           {62, 66},
                           {18, 66},
                           {20, 58},
                           {32, 50},
                           {32, 40},
                           {24, 36},
                           {14, 31}}),
                  1),
             m);
    pen.Flat(Box({47, 24.5f}, {21, 1.4f}, 1), WithAlpha(m.light, 0.85f));
    pen.Flat(Box({40, 45}, {4, 1}, 0.5f), WithAlpha(m.dark, 0.8f));
}

void Plough(Canvas& c, const Material& m) {
    const Pen pen(c);
    const Material wood = MaterialNamed("wood");
    // Two handles rising at the back, the beam forward to a small wheel, the share below.
    pen.Part(Capsule({52, 40}, {70, 12}, 2.6f), wood);
    pen.Part(Capsule({58, 42}, {76, 18}, 2.6f), wood);
    pen.Part(Capsule({64, 24}, {70, 28}, 1.8f), wood, 1.6f);
    // The strut ends at y = 52, behind the wheel drawn further down, whose top is at 47.5.
    pen.Part(Capsule({14, 52}, {14, 40}, 2), wood, 1.6f);
    pen.Part(Capsule({12, 40}, {58, 40}, 3.2f), wood);
    pen.Part(Capsule({40, 40}, {40, 50}, 2.6f), wood, 1.6f);
    pen.Part(Grow(Polygon({{30, 46}, {50, 46}, {54, 58}, {46, 66}, {18, 68}, {28, 58}}), 1.5f), m);
    pen.Flat(Capsule({22, 65}, {46, 62}, 1), WithAlpha(m.light, 0.9f));
    pen.Part(Circle({14, 56}, 8.5f), MaterialNamed("rubber"));
    pen.Part(Circle({14, 56}, 3.5f), m, 1.6f);
}

void Cart(Canvas& c, const Material& m) {
    const Pen pen(c);
    const Material wood = MaterialNamed("wood");
    pen.Part(Capsule({56, 32}, {74, 24}, 2.5f), wood);
    pen.Part(Capsule({22, 48}, {20, 66}, 2.2f), wood);
    // A full ellipse is enough for the load, as the cart body and its rim are painted later and
    // hide all but the heap above about y = 27.
    pen.Part(Ellipse({36, 28}, 20, 8), FromColour(Rgb(240, 206, 96)));
    pen.Flat(Capsule({26, 26}, {32, 22}, 1), Rgb(200, 150, 50));
    pen.Flat(Capsule({40, 24}, {46, 27}, 1), Rgb(200, 150, 50));
    pen.Part(Grow(Polygon({{12, 30}, {60, 30}, {54, 50}, {18, 50}}), 2), m);
    pen.Part(Box({36, 30}, {26, 3.2f}, 1.6f), m, 1.6f);
    pen.Part(Circle({36, 60}, 10.5f), MaterialNamed("rubber"));
    pen.Part(Circle({36, 60}, 4), m, 1.6f);
}

void Mill(Canvas& c, const Material& m) {
    const Pen pen(c);
    Material top = m;
    top.base = Tint(m.base, 0.25f);
    // Each stone is a side wall, a box with an ellipse rounding its foot, followed by a lighter
    // ellipse as its upper face. That ellipse must be centred on the top edge of the box and share
    // its half width: 50 - 7 = 43 here, 36 - 6 = 30 for the upper stone. The lower stone comes
    // first so that the upper one rests on it.
    pen.Part(Union(Box({40, 50}, {26, 7}), Ellipse({40, 57}, 26, 8)), m);
    pen.Part(Ellipse({40, 43}, 26, 8), top);
    pen.Part(Union(Box({40, 36}, {19, 6}), Ellipse({40, 42}, 19, 6)), m);
    pen.Part(Ellipse({40, 30}, 19, 6), top);
    pen.Flat(Ellipse({40, 30}, 4.5f, 1.8f), Hole());
    pen.Flat(Arc({40, 30}, 12, 0.7f, kPi * 0.1f, kPi * 0.9f), WithAlpha(m.dark, 0.8f));
    pen.Part(Capsule({54, 31}, {58, 12}, 2.6f), MaterialNamed("wood"));
    pen.Part(Circle({58, 11}, 3.6f), MaterialNamed("wood"), 1.6f);
}

void Windmill(Canvas& c, const Material& m) {
    const Pen pen(c);
    const Material wood = MaterialNamed("wood");
    pen.Part(Grow(Polygon({{27, 70}, {53, 70}, {48, 30}, {32, 30}}), 1), m);
    pen.Part(Grow(Polygon({{29, 32}, {51, 32}, {40, 19}}), 1.5f), FromColour(Rgb(206, 84, 66)));
    pen.Part(Union(Box({40, 65}, {4.5f, 5}), Circle({40, 60}, 4.5f)), wood, 1.6f);
    pen.Flat(Circle({40, 46}, 3.2f), Rgb(60, 80, 120));
    const V2 hub{40, 28};
    const Material sail = FromColour(Rgb(248, 242, 224));
    for (int i = 0; i < 4; ++i) {
        // Quarter turns from a start of 0.55 radians keep the four arms off the vertical and
        // horizontal.
        const float a = 0.55f + static_cast<float>(i) * kPi / 2;
        const V2 dir{std::cos(a), std::sin(a)};
        pen.Part(Capsule(hub, hub + dir * 28, 1.4f), wood, 1.4f);
        // The second vector is the arm's direction turned by a right angle, so every sail hangs on
        // the same side of its arm. Centred 17 units out with a half length of 10, a sail covers 7
        // to 27 of the 28-unit arm.
        pen.Part(Box(hub + dir * 17 + V2{-dir.y, dir.x} * 3.5f, {10, 4}, 1.5f, a), sail, 1.6f);
    }
    pen.Part(Circle(hub, 4), m, 1.6f);
}

void Tractor(Canvas& c, const Material& m) {
    const Pen pen(c);
    const Material rubber = MaterialNamed("rubber");
    pen.Part(Box({28, 28}, {11, 13}, 2.5f), m);
    pen.Flat(Box({30, 26}, {7, 7.5f}, 1.5f), Glass());
    pen.Flat(Capsule({26, 22}, {30, 20}, 1.2f), Rgba{1, 1, 1, 0.7f});
    // The pipe runs down to y = 42 and the bonnet, painted next, covers its foot.
    pen.Part(Capsule({60, 42}, {60, 24}, 2.2f), FromColour(Rgb(80, 80, 90)), 1.6f);
    pen.Part(
        Grow(Polygon({{16, 48}, {16, 38}, {40, 38}, {44, 41}, {70, 43}, {70, 56}, {16, 56}}), 1.5f),
        m);
    for (float x : {56.f, 61.f, 66.f})
        pen.Flat(Capsule({x, 46}, {x, 52}, 0.9f), WithAlpha(m.dark, 0.9f));
    pen.Part(Circle({26, 56}, 14), rubber);
    pen.Part(Circle({26, 56}, 6), m, 1.6f);
    pen.Part(Circle({61, 62}, 8.5f), rubber);
    pen.Part(Circle({61, 62}, 3.5f), m, 1.6f);
}

void Barn(Canvas& c, const Material& m) {
    const Pen pen(c);
    pen.Part(Polygon({{14, 68}, {14, 36}, {40, 17}, {66, 36}, {66, 68}}), m);
    // The roof is a bent band rather than a filled triangle, so the gable with its round window
    // stays visible. It follows the walls because it has to cover their sloping top edges.
    pen.Part(Grow(Polygon({{8, 38}, {40, 12}, {72, 38}, {68, 42}, {40, 20}, {12, 42}}), 1),
             FromColour(Rgb(204, 72, 60)));
    const Material frame = FromColour(Rgb(250, 246, 236));
    pen.Part(Box({40, 57}, {12, 12}, 1.5f), FromColour(Rgb(140, 76, 44)));
    pen.Part(Capsule({30, 47}, {50, 67}, 1.6f), frame, 1.2f);
    pen.Part(Capsule({50, 47}, {30, 67}, 1.6f), frame, 1.2f);
    pen.Part(Circle({40, 33}, 4.5f), frame, 1.6f);
    pen.Flat(Circle({40, 33}, 3), Hole());
}

void Silo(Canvas& c, const Material& m) {
    const Pen pen(c);
    const Material red = FromColour(Rgb(204, 72, 60));
    pen.Part(Box({20, 58}, {10, 10}, 1.5f), red);
    pen.Part(Grow(Polygon({{8, 50}, {20, 40}, {32, 50}}), 1), FromColour(Rgb(150, 60, 50)));
    pen.Part(Box({46, 46}, {14, 22}, 2), m);
    // The radius equals the half width of the body, 14, so the dome continues its sides. The cut
    // at y = 27 lies below the body's top at 24, and that overlap leaves no gap.
    pen.Part(Intersect(Circle({46, 26}, 14), HalfPlane({0, 27}, {0, 1})), m);
    for (float y : {38.f, 52.f})
        pen.Flat(Box({46, y}, {13, 1}, 0.5f), WithAlpha(m.dark, 0.9f));
    pen.Flat(Capsule({54, 20}, {54, 66}, 0.8f), WithAlpha(m.outline, 0.7f));
    // Nine rungs, from y = 24 to 64. The steps are small whole numbers, which a float holds
    // exactly, so the last rung is not lost to rounding.
    for (float y = 24; y <= 64; y += 5)
        pen.Flat(Capsule({52, y}, {56, y}, 0.6f), WithAlpha(m.outline, 0.7f));
}

void Castle(Canvas& c, const Material& m) {
    const Pen pen(c);
    // Sets merlons 5 units apart, starting 2.5 in from the left edge. For the middle tower that
    // gives x = 32.5, 37.5, 42.5 and 47.5; the limit of 47.6 leaves a little slack so that the
    // last one passes the test. Call it before painting the tower, whose top edge then covers the
    // merlons' feet.
    auto battlements = [&](float cx, float y, float halfWidth) {
        for (float x = cx - halfWidth + 2.5f; x <= cx + halfWidth - 2.4f; x += 5)
            pen.Part(Box({x, y}, {1.8f, 2.5f}, 0.5f), m, 1.6f);
    };
    battlements(40, 18, 10);
    pen.Part(Box({40, 38}, {10, 18}, 1.5f), m);
    battlements(15, 22, 8);
    battlements(65, 22, 8);
    for (float x : {15.f, 65.f})
        pen.Part(Box({x, 45}, {8, 21}, 1.5f), m);
    // The front wall follows the three towers, since it stands before them and overlaps the side
    // towers by one unit each.
    pen.Part(Box({40, 55}, {18, 13}, 1.5f), m);
    pen.Part(Union(Box({40, 62}, {7, 6}), Circle({40, 56}, 7)), FromColour(Rgb(120, 70, 40)), 1.6f);
    for (float x : {15.f, 65.f})
        pen.Flat(Box({x, 38}, {2, 4}, 1), Hole());
    pen.Flat(Box({40, 32}, {2, 4}, 1), Hole());
    pen.Part(Capsule({40, 15}, {40, 3}, 1.1f), MaterialNamed("wood"), 1.2f);
    pen.Part(Polygon({{41, 3}, {53, 6.5f}, {41, 10}}), FromColour(Rgb(230, 70, 70)), 1.4f);
}

void Crown(Canvas& c, const Material& m) {
    const Pen pen(c);
    pen.Part(
        Grow(Polygon({{14, 56}, {10, 26}, {26, 40}, {40, 18}, {54, 40}, {70, 26}, {66, 56}}), 1.5f),
        m);
    pen.Part(Box({40, 58}, {27, 6.5f}, 2.5f), m);
    for (V2 tip : {V2{10, 25}, V2{70, 25}})
        pen.Part(Circle(tip, 4), m, 1.6f);
    pen.Part(Circle({40, 16}, 4.6f), m, 1.6f);
    // The jewels keep their colours whatever the skin, so they contrast with the metal and do not
    // take on its colour.
    const Material ruby = FromColour(Rgb(230, 60, 80)), sapphire = FromColour(Rgb(70, 120, 230)),
                   emerald = FromColour(Rgb(60, 190, 110));
    pen.Part(Circle({40, 42}, 5), ruby, 1.6f);
    pen.Part(Ellipse({24, 58}, 3.6f, 3), sapphire, 1.4f);
    pen.Part(Ellipse({56, 58}, 3.6f, 3), emerald, 1.4f);
    pen.Part(Ellipse({40, 58}, 3, 3), ruby, 1.4f);
    Glint(pen, {38.5f, 40.5f}, 1.4f);
}

// Serves as the picture for any family without a drawing of its own; see DrawItem. The facet lines
// are laid over one filled outline and meet near its lower tip.
void Gem(Canvas& c, const Material& m) {
    const Pen pen(c);
    pen.Part(Grow(Polygon({{18, 30}, {30, 16}, {50, 16}, {62, 30}, {40, 66}}), 1.5f), m);
    const Rgba line = WithAlpha(m.dark, 0.8f);
    pen.Flat(Capsule({18, 30}, {62, 30}, 0.8f), line);
    pen.Flat(Capsule({30, 17}, {34, 30}, 0.8f), line);
    pen.Flat(Capsule({50, 17}, {46, 30}, 0.8f), line);
    pen.Flat(Capsule({34, 30}, {40, 64}, 0.8f), line);
    pen.Flat(Capsule({46, 30}, {40, 64}, 0.8f), line);
}

using Drawing = void (*)(Canvas&, const Material&);

// Families missing here get the gem, except for the chick, which DrawItem handles before looking.
// The map is built on the first call; pictures are made on several threads, and a function-local
// static is initialised just once even then. Afterwards it is only read.
const std::map<std::string, Drawing>& Drawings() {
    static const std::map<std::string, Drawing> kDrawings = {
        {"sprout", Sprout}, {"hoe", Hoe},           {"sickle", Sickle},
        {"rake", Rake},     {"shovel", Shovel},     {"pitchfork", Pitchfork},
        {"scythe", Scythe}, {"axe", Axe},           {"hammer", Hammer},
        {"anvil", Anvil},   {"plough", Plough},     {"cart", Cart},
        {"mill", Mill},     {"windmill", Windmill}, {"tractor", Tractor},
        {"barn", Barn},     {"silo", Silo},         {"castle", Castle},
        {"crown", Crown},
    };
    return kDrawings;
}

// "hoe_iron" -> family "hoe", skin "iron"; a name without "_" is all family.
void SplitIcon(const std::string& icon, std::string& family, std::string& skin) {
    // Searching from the end lets a family contain underscores: "a_b_iron" gives "a_b" and "iron".
    // A name ending in "_" gives an empty skin, just like a name without one.
    const size_t cut = icon.rfind('_');
    family = cut == std::string::npos ? icon : icon.substr(0, cut);
    skin = cut == std::string::npos ? "" : icon.substr(cut + 1);
}

// The item with its shadows and badge, in the canvas's current view.
void Compose(Canvas& c, const std::string& icon, int level) {
    std::string family, skin;
    SplitIcon(icon, family, skin);
    GroundShadow(c, {40, 71}, 26, 6.5f, 0.4f);
    // The item gets a separate layer because its drop shadow is made from that layer's contents;
    // drawn straight onto c, the ground shadow or the card behind would count as part of its
    // shape.
    Canvas item = c.Blank();
    DrawItem(item, family, skin);
    // These sparkles go into the item layer, so they are part of the shape that casts the shadow.
    if (skin == "crystal" || skin == "gold") {
        Sparkle(item, {66, 14}, 6, Rgba{1, 1, 1, 0.95f});
        Sparkle(item, {14, 60}, 4, Rgba{1, 1, 1, 0.85f});
    }
    // Shadow distances are multiplied by the view's scale so they grow with the drawing. At the
    // card's 1.3 the offset becomes 1.3 by 2.6 and the size 5.2, which the cast cuts to 5.
    const float s = c.Scale();
    c.Shadow(item, {1.f * s, 2.f * s}, static_cast<int>(4 * s), Rgba{0.12f, 0.08f, 0.1f, 0.35f});
    c.Over(item);
    // Painted last so that no part of the item can cover the level.
    LevelBadge(c, {65, 65}, 12.5f, level);
}

}  // namespace

void DrawItem(Canvas& c, const std::string& family, const std::string& skin) {
    // Without a skin the family name itself selects the material, so "sprout" asks for a material
    // called "sprout".
    const Material m = MaterialNamed(skin.empty() ? family : skin);
    if (family == "chick") {
        Chick(c, m, skin == "gold");  // a gold chick wears a crown, so it is more than yellow
        return;
    }
    // An unknown family falls back to the gem instead of failing, so a new name in the tables
    // still yields a picture.
    auto it = Drawings().find(family);
    (it == Drawings().end() ? Gem : it->second)(c, m);
}

Canvas EquipmentPicture(const std::string& icon, int level) {
    // The canvas is as many pixels wide as the design square has units, so no view needs setting
    // here.
    Canvas c(kEquipSize, kEquipSize);
    Compose(c, icon, level);
    return c;
}

Canvas EquipmentCard(const std::string& icon, int level) {
    Canvas c(kCardSize, kCardSize);
    const Rgba tone = LevelColour(level);
    const Sdf card = Box({60, 60}, {56, 56}, 18);
    // A solid copy of the card shape on its own canvas, used just as the source of the card's
    // shadow.
    Canvas silhouette(kCardSize, kCardSize);
    silhouette.Fill(card, Rgba{0, 0, 0, 1});
    c.Shadow(silhouette, {0, 2}, 4, Rgba{0, 0, 0, 0.3f});
    // Three nested boxes form the frame: a dark base from 4 to 116, a graded border from 7 to 113,
    // then the pale panel. Each leaves a strip of the previous one showing. The coordinates are
    // written out for a 120-pixel card and do not follow kCardSize.
    c.Fill(card, Shade(tone, 0.5f));
    c.Fill(Box({60, 60}, {53, 53}, 15), [&](V2 q) {
        return Mix(Tint(tone, 0.55f), Tint(tone, 0.15f), Smoothstep(8, 112, q.y));
    });
    c.Fill(Box({60, 58}, {47, 46}, 12), [&](V2 q) {
        // Distance from a point a little above the middle, as a share of 60 units. The panel stays
        // cream within 6 units of it and reaches the full tint at 60, so the corners, about 73
        // away at the bottom, are evenly tinted.
        const float r = Length(q - V2{60, 48}) / 60.f;
        return Mix(Rgb(255, 253, 246), Tint(tone, 0.7f), Smoothstep(0.1f, 1.f, r));
    });
    // The view maps the 80-unit drawing onto the card's inner panel.
    c.SetView({(kCardSize - 80 * 1.3f) / 2, (kCardSize - 80 * 1.3f) / 2 - 2}, 1.3f);
    // The view has to be set after the card is filled, because the fills above use card pixels.
    // The drawing then covers x from 8 to 112 and y from 6 to 110, a little more than the panel,
    // so the badge centred at 65 lands near (92, 90) and overlaps the panel's lower right corner.
    Compose(c, icon, level);
    return c;
}

}  // namespace ag
