// Draws a world with an SDL renderer: world sprites through the camera in drawing order, then
// every canvas through its scaler. The same code draws the window and off-screen pictures.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render.h"
#include "engine/world.h"

namespace engine::sdl {

/// Finds a font with Chinese glyphs through fontconfig; empty with a message when none.
std::string FindCjkFont(std::string& message);

class FrameRenderer {
  public:
    explicit FrameRenderer(SDL_Renderer* renderer);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    /// Draws one frame of the world into the renderer's target (not presented).
    void Draw(World& world);
    /// Called after each frame: the world may draw extra layers (ad placeholders) on top.
    using Overlay = std::function<void(SDL_Renderer*, FrameRenderer&, World&)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

    /// Draws text centred in a screen rectangle (SDL coordinates); used by overlays too.
    void DrawText(const std::string& text, int pixelSize, SDL_Rect rect, SDL_Color color,
                  int align = 1);
    bool HasFont() const { return !fontPath_.empty(); }

  private:
    SDL_Texture* TextureOf(const SpritePtr& sprite);
    // The sprite scaled once to an exact size, so drawing it is a plain blit (what keeps SDL's
    // software renderer fast); very large or odd sizes are scaled at draw time instead.
    SDL_Texture* ScaledTextureOf(const SpritePtr& sprite, int w, int h);
    // Draws a sprite (or a flat rectangle for a sprite without pixels) into a screen rectangle.
    void DrawSprite(const SpritePtr& sprite, SDL_FRect dst, Color color, float alpha);
    SDL_Texture* TextTexture(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                             int& w, int& h);
    TTF_Font* Font(int pixelSize);
    void DrawWorld(World& world);
    void DrawCanvas(World& world, GameObject& object, float alpha);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    struct TextEntry {
        SDL_Texture* texture;
        int w, h;
    };
    using TextKey = std::tuple<std::string, int, bool, int>;
    std::map<TextKey, TextEntry> texts_;
    std::list<TextKey> textOrder_;  // oldest first, for a bounded cache
    std::map<const Sprite*, std::pair<std::weak_ptr<const Sprite>, SDL_Texture*>> textures_;
    struct Scaled {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture;
    };
    std::map<std::tuple<const Sprite*, int, int>, Scaled> scaled_;
    std::map<std::tuple<const Sprite*, int, int>, int> sizesSeen_;
    std::map<const Sprite*, SDL_Surface*> surfaces_;  // decoded pixels for scaling
    SDL_Texture* white_ = nullptr;
    Overlay overlay_;
};

}  // namespace engine::sdl
