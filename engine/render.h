// Sprites and sprite renderers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
};

/// A picture: a name (its file's stem), a size in pixels and where its pixels come from.
/// One world unit is 100 pixels.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::string path;  // file of the pixels; empty for a plain coloured rectangle
    Color tint{};      // colour of a sprite without a file
    float pixelsPerUnit = 100.f;
    mutable std::shared_ptr<void> backendCache;  // decoded pixels, owned by the back end
    // The file as read when it was listed, for a back end that decodes it from memory and then
    // lets it go (see WorldConfig::keepPictureFiles); none: read it from `path`.
    mutable std::shared_ptr<const std::vector<unsigned char>> file;

    float WorldWidth() const { return static_cast<float>(width) / pixelsPerUnit; }
    float WorldHeight() const { return static_cast<float>(height) / pixelsPerUnit; }
};
using SpritePtr = std::shared_ptr<const Sprite>;

/// Draws a sprite at its object's position; higher drawing orders are drawn later (on top).
class SpriteRenderer : public Component {
  public:
    SpritePtr sprite;
    Color color{};
    int sortingOrder = 0;

  private:
    void Attach() override;
    void Detach() override;
};

}  // namespace engine
