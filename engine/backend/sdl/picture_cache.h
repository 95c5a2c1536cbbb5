// The SDL renderer's pictures. Each picture file is decoded once and its pixels kept, so that a
// texture of any size is made from memory, never from the file again; its texture at its own
// size, and copies scaled to the sizes it is drawn at steadily, so that drawing them is a plain
// blit (what keeps SDL's software renderer fast). All three are bounded by bytes, the least
// recently used going first. A size a sprite is drawn at in one frame only (a scale clip
// passing through) gets no copy: it is scaled while drawn; one made while things move (a slow
// clip holds a size for two or three frames) goes a second after the clip has passed it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/backend/sdl/byte_lru.h"
#include "engine/render.h"

namespace engine::sdl {

class PictureCache {
  public:
    static constexpr long long kScaledKeptFrames = 300;  // ten seconds of drawing
    // A copy made while things move is on trial until it has been drawn in kOnTrialFrames
    // frames running (a slow clip holds a size for two or three): while on trial it goes when
    // not drawn for kOnTrialKeptFrames, so a clip's sizes go soon after it, and a pulse that
    // comes back within a second finds its sizes still there.
    static constexpr long long kOnTrialFrames = 6;
    static constexpr long long kOnTrialKeptFrames = 30;

    struct Limits {
        size_t decodedBytes = 24u << 20;  // every picture of the game decoded is about 9 MiB
        size_t wholeBytes = 16u << 20;
        size_t scaledBytes = 16u << 20;
    };
    struct Counts {
        long long decodes = 0;  // picture files decoded since the cache was made
        size_t decodedBytes = 0, wholeBytes = 0, scaledBytes = 0;
        size_t scaledSizes = 0;
    };

    /// `retire` takes a texture the cache lets go, which the renderer destroys once no frame
    /// still compared can name it.
    PictureCache(SDL_Renderer* renderer, std::function<void(SDL_Texture*)> retire)
        : PictureCache(renderer, std::move(retire), Limits{}) {}
    PictureCache(SDL_Renderer* renderer, std::function<void(SDL_Texture*)> retire, Limits limits);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    /// The picture at its own size; nullptr when it cannot be read (logged once per sprite).
    /// Kept only while it is drawn in every frame: a clip scales it while drawn for a few
    /// frames, and a still screen draws only the scaled copies.
    SDL_Texture* Whole(const SpritePtr& sprite);
    /// Decodes the picture now, if it is not kept yet, so that drawing it later reads no file;
    /// false when it cannot be read.
    bool Prefetch(const SpritePtr& sprite) { return Decoded(sprite) != nullptr; }
    /// The picture scaled to w x h when it is drawn at that size steadily (in this frame and
    /// the one before, or in a frame where nothing moves, or in the cache's first frame);
    /// nullptr: draw Whole() scaled. A
    /// copy not drawn for kScaledKeptFrames frames goes, so that what is kept follows what the
    /// screens show instead of growing with every picture a long game has shown.
    SDL_Texture* Scaled(const SpritePtr& sprite, int w, int h);
    void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    /// Whether anything moves in the frame being drawn (a still frame's sizes are all steady).
    void SetMoving(bool moving) { moving_ = moving; }
    /// A frame's drawing ends: sizes not drawn in it are forgotten.
    void EndFrame();
    Counts counts() const;

  private:
    // A value kept for a sprite that may go away: its address may be taken again later.
    template <class T>
    struct Kept {
        std::weak_ptr<const Sprite> sprite;
        T value;
    };
    using SizeKey = std::tuple<const Sprite*, int, int>;

    SDL_Surface* Decoded(const SpritePtr& sprite);
    // The value kept for the key while its sprite lives; nullptr otherwise.
    template <class Key, class T>
    T Live(ByteLru<Key, Kept<T>>& lru, const Key& key);
    SDL_Texture* Texture(SDL_Surface* pixels);
    void Drop(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    std::function<void(SDL_Texture*)> retire_;
    Limits limits_;
    long long decodes_ = 0;
    ByteLru<const Sprite*, Kept<SDL_Surface*>> decoded_{
        [](Kept<SDL_Surface*>& k) { SDL_FreeSurface(k.value); }};
    ByteLru<const Sprite*, Kept<SDL_Texture*>> whole_{
        [this](Kept<SDL_Texture*>& k) { Drop(k.value); }};
    ByteLru<SizeKey, Kept<SDL_Texture*>> scaled_{[this](Kept<SDL_Texture*>& k) { Drop(k.value); }};
    std::map<const Sprite*, std::weak_ptr<const Sprite>> unreadable_;
    // The sizes drawn in this frame or the one before: since which frame, and last in which.
    struct DrawnRun {
        long long first, last;
    };
    std::map<SizeKey, DrawnRun> sizeDrawnIn_;
    // Copies made while things moved, not drawn long enough yet: when each was last drawn.
    std::map<SizeKey, long long> onTrial_;
    long long frame_ = 0;
    bool moving_ = true;
};

}  // namespace engine::sdl
