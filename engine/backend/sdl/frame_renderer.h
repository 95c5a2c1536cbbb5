// Draws a world with an SDL renderer. The frame is collected by the engine's draw list
// (engine/draw_list.h: world sprites through the camera in drawing order, then every canvas
// through its scaler, then the overlays); this turns its calls into texture copies and fills.
// The same code draws the window and off-screen pictures.
//
// A frame whose calls equal the last one's is not drawn at all. On a target that keeps its
// pixels (SDL's software renderer) only the rectangles where the two lists differ are drawn
// again, clipped, with every call that touches them in order, which gives the same pixels as the
// whole frame.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/backend/sdl/picture_cache.h"
#include "engine/draw_list.h"
#include "engine/render.h"
#include "engine/world.h"

namespace engine::sdl {

/// The application's own font file, taken before any other when it is there; set before the
/// first lookup.
void SetBundledFont(std::string path);
/// The font texts are drawn in: FF_FONT, else the bundled one, else one with Chinese glyphs
/// found through fontconfig; empty with a message when none.
std::string FindCjkFont(std::string& message);

class FrameRenderer : private TextMeasurer {
  public:
    /// Without a renderer (nullptr) it can Prepare a frame but not draw one until SetRenderer.
    explicit FrameRenderer(SDL_Renderer* renderer);
    ~FrameRenderer() override;
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    void SetRenderer(SDL_Renderer* renderer);
    /// Makes the pixels of the world's next frame, its texts and pictures, without drawing:
    /// what is slow in a first frame, done before the renderer exists (on another thread while
    /// the display opens, for instance) so that the first Draw only copies.
    void Prepare(World& world);
    /// Draws the world's frame into the renderer's target (not presented). Returns false,
    /// drawing nothing, when it is the very picture drawn last time: there is nothing to present.
    bool Draw(World& world);
    /// The target no longer shows the last frame (a window exposed or resized, or a caller drew
    /// into it): the next Draw draws the whole frame.
    void Invalidate() { lastValid_ = false; }
    /// Whether the target keeps its pixels from one frame to the next (SDL's software renderer
    /// drawing into a window surface or a picture), so that only what changed is drawn again.
    /// Off by default: a GPU's back buffer is undefined after a present.
    void SetRetainedTarget(bool on) { retained_ = on; }

    /// Overlays are collected after the canvases, each frame (ad placeholders, for instance);
    /// they draw through FillRect, OutlineRect and DrawText, or straight into Calls().
    using Overlay = std::function<void(FrameRenderer&, World&)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    /// The frame's calls being collected (for an overlay that draws on any back end).
    DrawList& Calls() { return list_; }
    /// A rectangle (SDL coordinates) filled with a colour, blended by its alpha.
    void FillRect(SDL_Rect rect, SDL_Color color);
    /// The one-pixel outline of a rectangle.
    void OutlineRect(SDL_Rect rect, SDL_Color color);
    /// Text centred vertically in a screen rectangle (SDL coordinates); align 0 left, 1 centre,
    /// 2 right.
    void DrawText(const std::string& text, int pixelSize, SDL_Rect rect, SDL_Color color,
                  int align = 1);
    bool HasFont() const { return !fontPath_.empty(); }
    /// The picture files decoded so far and the bytes the picture caches hold.
    PictureCache::Counts PictureCounts() const { return pictures_.counts(); }
    /// The pictures of texts kept, and their bytes.
    size_t TextCount() const { return texts_.size(); }
    size_t TextBytes() const { return texts_.bytes(); }
    /// The lines a text is drawn in, in a box wrapWidth pixels wide: the engine's line breaking
    /// (engine/text_layout.h) measured in the font; explicit newlines stay. Empty without a font.
    std::vector<std::string> TextLines(const std::string& text, int pixelSize, bool bold,
                                       int wrapWidth);

  private:
    // One drawing call with everything that decides its pixels: equal calls draw equal pixels.
    // A texture is never destroyed while a list still being compared names it (see Retire).
    struct Command {
        SDL_Texture* texture;  // none: a flat fill (opaque fills copy, others blend)
        SDL_FRect dst;
        Uint8 r, g, b, a;  // colour and alpha modulation, or the fill colour
        // Scaled while drawn: a clipped part would sample the picture at other points, so it
        // is only ever drawn whole.
        bool stretched;
        bool operator==(const Command& o) const {
            return texture == o.texture && dst.x == o.dst.x && dst.y == o.dst.y &&
                   dst.w == o.dst.w && dst.h == o.dst.h && r == o.r && g == o.g && b == o.b &&
                   a == o.a && stretched == o.stretched;
        }
    };
    using Commands = std::vector<Command>;

    // A copy of a whole texture, marked stretched when the rectangle is not the texture's size.
    void AddCopy(SDL_Texture* texture, SDL_FRect dst, SDL_Color color);
    // The draw list's calls as texture commands, in order.
    void Translate();
    // A text's picture: its lines (TextLines) one under the other, aligned 0 left, 1 centre,
    // 2 right within the widest.
    SDL_Texture* TextTexture(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                             int align, int& w, int& h);
    TTF_Font* Font(int pixelSize);
    // The size of a text's picture, made (or found in the cache) as it is measured.
    std::optional<TextSize> Measure(const TextRun& run) override;
    void Execute(const Command& c);
    void DrawWhole();
    // Draws again, clipped, the rectangles where this frame's calls differ from the last's;
    // false when no pixel can differ.
    bool Repaint(int width, int height);
    // Textures are destroyed once no frame that is still compared can name them, so that no new
    // texture takes the address of one in the last frame's list.
    void Retire(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    // One face, set to each size in turn: a face per size would each keep the CJK font's
    // tables (hundreds of KiB apiece) for the few texts drawn at that size.
    TTF_Font* font_ = nullptr;
    int fontSize_ = 0;
    bool fontFailed_ = false;
    using TextKey = std::tuple<std::string, int, bool, int, int>;
    struct TextEntry {
        SDL_Texture* texture;
        SDL_Surface* pending;  // its pixels, made before there was a renderer
        int w, h;
    };
    // Bounded by bytes; a text not measured for PictureCache::kScaledKeptFrames frames goes.
    ByteLru<TextKey, TextEntry> texts_{[this](TextEntry& e) {
        Retire(e.texture);
        if (e.pending) SDL_FreeSurface(e.pending);
    }};
    // The entry's texture, made from its pixels when they were made before the renderer.
    SDL_Texture* TextureOf(TextEntry& entry);
    long long textFrame_ = 0;  // frames collected, for the texts' expiry
    PictureCache pictures_;
    std::vector<SDL_Texture*> retiring_, retired_;  // retired in this frame, in the one before
    Overlay overlay_;
    DrawList list_{this};
    // The pictures of the texts measured in this frame, so that each call draws the very
    // picture it was placed by even when the cache lets it go within the frame.
    std::map<TextKey, SDL_Texture*> measured_;

    Commands frame_, last_;  // this frame's calls and those of the last frame drawn
    bool retained_ = false;
    bool lastValid_ = false;
    int lastW_ = 0, lastH_ = 0;
};

}  // namespace engine::sdl
