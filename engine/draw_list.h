// A frame as a list of drawing calls, collected the same way for every back end that draws: the
// world's sprites through the main camera in drawing order, then every canvas through its
// scaler in canvas order, then whatever overlays a back end adds. The calls are plain values in
// the back end's pixel coordinates (origin top-left, y down); a back end only turns them into
// its own drawing (textures, a 2D context) and measures texts in its font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render.h"

namespace engine {

class World;
class GameObject;

/// A screen rectangle in pixels, origin top-left, y down.
struct DrawRect {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
    bool operator==(const DrawRect&) const = default;
};

/// A colour in bytes, as the back ends modulate with it.
struct DrawColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const DrawColor&) const = default;
};

/// A text as it is drawn: its lines (BreakLines in the back end's font, for a box wrapWidth
/// pixels wide) one under the other, aligned 0 left, 1 centre, 2 right within the widest.
struct TextRun {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int wrapWidth = 0;
    int align = 1;
    bool operator==(const TextRun&) const = default;
};

struct TextSize {
    int width = 0, height = 0;
};

/// What a back end tells of its font: the size in pixels of a text's lines as it draws them,
/// or none when it cannot draw it (no font, an empty text).
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual std::optional<TextSize> Measure(const TextRun& run) = 0;
};

enum class DrawKind : uint8_t {
    Sprite,  // a sprite's picture in the rectangle
    Fill,    // the rectangle filled with the colour (blended by its alpha)
    Text,    // a text run's picture, drawn at its own size
};

/// One drawing call with everything that decides its pixels: equal calls draw equal pixels.
struct DrawCall {
    DrawKind kind = DrawKind::Fill;
    DrawRect rect;
    DrawColor color;  // colour and alpha modulation, or the fill colour
    // A sprite drawn at a size other than its picture's own pixels (a back end that keeps it
    // scaled ahead of time may still blit it).
    bool stretched = false;
    SpritePtr sprite;  // Sprite: always one with pixels (one without is a Fill)
    TextRun text;      // Text
    bool operator==(const DrawCall&) const = default;
};

class DrawList {
  public:
    /// Texts are measured through the measurer; without one no text is drawn.
    explicit DrawList(TextMeasurer* measurer = nullptr) : measurer_(measurer) {}

    void Clear() { calls_.clear(); }
    /// Adds the world's frame: its sprites through the main camera, then its canvases.
    void Collect(World& world);

    // What overlays draw with, in pixels.
    /// A rectangle filled with a colour, blended by its alpha; nothing when fully transparent.
    void FillRect(int x, int y, int w, int h, DrawColor color);
    /// The one-pixel outline of a rectangle.
    void OutlineRect(int x, int y, int w, int h, DrawColor color);
    /// A text centred vertically in a rectangle, aligned 0 left, 1 centre, 2 right, wrapped to
    /// the rectangle's width.
    void DrawText(const std::string& text, int pixelSize, int x, int y, int w, int h,
                  DrawColor color, int align = 1);

    const std::vector<DrawCall>& Calls() const { return calls_; }

  private:
    void CollectWorld(World& world);
    void CollectCanvas(World& world, GameObject& object, float parentAlpha);
    // A sprite (or a flat rectangle for a sprite without pixels) in a screen rectangle, which is
    // rounded to whole pixels.
    void AddSprite(const SpritePtr& sprite, DrawRect dst, Color color, float alpha);

    TextMeasurer* measurer_;
    std::vector<DrawCall> calls_;
};

}  // namespace engine
