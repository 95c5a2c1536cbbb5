// Building blocks of the screens: laid-out nodes on the canvas, rounded-looking shapes, labels
// and buttons in the game's colours, and three small behaviours the layout relies on: the look
// of a pressed or locked control, a paged list of a container's children, and the mark of a
// switched-on toggle.
//
// Sizes and positions are reference pixels of the 640 x 1136 canvas; a position is the offset
// of the node's pivot from its anchor, a point of the parent's rectangle (0..1 on each axis).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui.h"

namespace uikit {

struct Box {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pos{};
    engine::Vec2 size{100.f, 100.f};
    engine::Vec2 pivot{0.5f, 0.5f};
};

/// A box anchored at (ax, ay) of the parent, its centre offset by (x, y).
constexpr Box At(float ax, float ay, float x, float y, float w, float h) {
    return {{ax, ay}, {x, y}, {w, h}, {0.5f, 0.5f}};
}
/// A box anchored at the parent's centre.
constexpr Box Centre(float x, float y, float w, float h) {
    return At(0.5f, 0.5f, x, y, w, h);
}

// The palette: a dark field green behind everything, parchment cards framed in wood, a leaf
// green for the main action, wood for the others and a brick red for leaving.
namespace palette {
constexpr engine::Color kField = engine::Color::FromBytes(27, 42, 34);
constexpr engine::Color kFieldLight = engine::Color::FromBytes(40, 62, 48);
constexpr engine::Color kFieldEdge = engine::Color::FromBytes(16, 26, 20);
constexpr engine::Color kBackdrop = engine::Color::FromBytes(6, 12, 8, 166);
constexpr engine::Color kParchment = engine::Color::FromBytes(246, 236, 212);
constexpr engine::Color kParchmentDark = engine::Color::FromBytes(232, 216, 182);
constexpr engine::Color kWood = engine::Color::FromBytes(123, 79, 44);
constexpr engine::Color kWoodDark = engine::Color::FromBytes(84, 52, 28);
constexpr engine::Color kInk = engine::Color::FromBytes(74, 50, 34);
constexpr engine::Color kInkSoft = engine::Color::FromBytes(120, 92, 66);
constexpr engine::Color kLeaf = engine::Color::FromBytes(106, 176, 76);
constexpr engine::Color kLeafDark = engine::Color::FromBytes(61, 122, 42);
constexpr engine::Color kLeafText = engine::Color::FromBytes(58, 120, 40);
constexpr engine::Color kAmber = engine::Color::FromBytes(226, 168, 84);
constexpr engine::Color kAmberDark = engine::Color::FromBytes(150, 98, 40);
constexpr engine::Color kBrick = engine::Color::FromBytes(206, 82, 70);
constexpr engine::Color kBrickDark = engine::Color::FromBytes(140, 46, 38);
constexpr engine::Color kGold = engine::Color::FromBytes(255, 213, 74);
constexpr engine::Color kWhite = engine::Color::FromBytes(255, 255, 255);
constexpr engine::Color kCream = engine::Color::FromBytes(255, 246, 224);
constexpr engine::Color kMint = engine::Color::FromBytes(168, 208, 141);
constexpr engine::Color kShade = engine::Color::FromBytes(0, 0, 0, 110);
constexpr engine::Color kClear = engine::Color::FromBytes(0, 0, 0, 0);
}  // namespace palette

/// Makes obj a canvas node laid out in box.
void Place(engine::GameObject& obj, const Box& box);
/// A new canvas node under parent.
engine::GameObject& Node(engine::GameObject& parent, std::string name, const Box& box);
/// Adds a flat image to obj. Images take touches, so that a touch on any part of a panel stops
/// there; only an overlay that floats over the board while it is played passes them on.
engine::Image& AddImage(engine::GameObject& obj, engine::Color colour, bool takesTouches = true);
/// Makes every graphic in obj's tree let touches through: for overlays that float over what the
/// player goes on touching.
void PassTouches(engine::GameObject& obj);
/// Adds a child "Shape" that fills obj's rectangle with a rounded-looking shape of the colour
/// (overlapping rectangles that step round the corners); returns its images.
std::vector<engine::Image*> AddRounded(engine::GameObject& obj, engine::Color colour,
                                       float radius = 12.f);
/// A framed card: a rounded border of one colour around a rounded face of another.
engine::GameObject& Card(engine::GameObject& parent, std::string name, const Box& box,
                         engine::Color face, engine::Color border, float frame = 5.f);
/// A text label in its own node.
engine::Text& Label(engine::GameObject& parent, std::string name, const Box& box, std::string text,
                    int fontSize, engine::Color colour,
                    engine::TextAlign align = engine::TextAlign::Center, bool bold = false);
/// A dim layer over the whole screen (any screen shape) that takes the touches beneath it.
engine::GameObject& Backdrop(engine::GameObject& panel);

struct ButtonStyle {
    engine::Color face;
    engine::Color lip;  // the darker edge under the face
    engine::Color text;
    int fontSize = 32;
};
ButtonStyle Primary(int fontSize = 34);
ButtonStyle Secondary(int fontSize = 30);
ButtonStyle Danger(int fontSize = 30);

/// A push button: a rounded face on a darker lip with a centred label named "Text". The
/// button's own image is clear and covers the whole box, so the whole box takes the press.
engine::Button& MakeButton(engine::GameObject& parent, std::string name, const Box& box,
                           std::string text, const ButtonStyle& style);

/// The look of a control: its parts darken while it is pressed and fade while it cannot be
/// used. The renderer shades only a control's own images; this reaches its children too.
class ControlLook : public engine::Behaviour {
  public:
    engine::Link<engine::Selectable> control;
    std::vector<std::pair<engine::Link<engine::Graphic>, engine::Color>> parts;  // base colours

    void Add(engine::Graphic& g) { parts.emplace_back(engine::LinkTo(&g), g.color); }
    void Start() override { Apply(); }
    void Update() override { Apply(); }

  private:
    void Apply();
    float applied_ = -1.f;
};

/// Places the live children of its object in a grid, page by page (there is no scrolling on
/// the canvas): children off the current page are inactive. Cells are cellSize apart from
/// each other by spacing, centred horizontally, from the container's top edge down.
class ListLayout : public engine::Behaviour {
  public:
    int columns = 1;
    int rowsPerPage = 0;  // 0: everything on one page
    engine::Vec2 cellSize{100.f, 100.f};
    engine::Vec2 spacing{0.f, 0.f};
    engine::Link<engine::GameObject> pager;  // page controls, shown only with two pages or more
    engine::Link<engine::Text> pageLabel;    // "page/pages"
    engine::Link<engine::Button> previousButton;
    engine::Link<engine::Button> nextButton;
    engine::Link<engine::GameObject> emptyHint;  // shown while the list has no child

    void Update() override { Relayout(); }

    /// Lays the children out now (a rebuilt list is right before the next frame too).
    void Relayout();
    void FirstPage();
    void NextPage();
    void PreviousPage();
    int Page() const { return page_; }
    int PageCount() const;
    /// Children that are not on their way out, in order.
    std::vector<engine::GameObject*> Items() const;

  private:
    int PageSize() const;
    int page_ = 0;
};

/// Shows `mark` exactly while `toggle` is on.
class ToggleMark : public engine::Behaviour {
  public:
    engine::Link<engine::Toggle> toggle;
    engine::Link<engine::GameObject> mark;

    void Start() override { Apply(); }
    void Update() override { Apply(); }

  private:
    void Apply();
};

}  // namespace uikit
