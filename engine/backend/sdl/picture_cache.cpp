#include "engine/backend/sdl/picture_cache.h"

#include <string>
#include <utility>

#include "engine/backend/sdl/png_file.h"
#include "engine/log.h"

namespace engine::sdl {

namespace {

constexpr int kLargestScaled = 2048;  // larger or odd sizes are scaled while drawn

size_t BytesOf(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// From the file read when the sprite was listed, which is let go once decoded; else from disk.
SDL_Surface* Load(const Sprite& sprite, std::string& error) {
    if (!sprite.file) return LoadPng(sprite.path, error);
    const auto file = std::move(sprite.file);
    return DecodePng(file->data(), file->size(), error);
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::function<void(SDL_Texture*)> retire,
                           Limits limits)
    : renderer_(renderer), retire_(std::move(retire)), limits_(limits) {}

// With the cache goes its renderer's last frame: its textures need not wait to be destroyed.
PictureCache::~PictureCache() {
    retire_ = nullptr;
}

void PictureCache::Drop(SDL_Texture* texture) {
    if (retire_)
        retire_(texture);
    else
        SDL_DestroyTexture(texture);
}

template <class Key, class T>
T PictureCache::Live(ByteLru<Key, Kept<T>>& lru, const Key& key) {
    Kept<T>* kept = lru.Find(key, frame_);
    if (!kept) return nullptr;
    if (!kept->sprite.expired()) return kept->value;
    lru.Erase(key);  // another sprite may have this address now
    return nullptr;
}

SDL_Texture* PictureCache::Texture(SDL_Surface* pixels) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Surface* PictureCache::Decoded(const SpritePtr& sprite) {
    if (SDL_Surface* kept = Live(decoded_, sprite.get())) return kept;
    if (sprite->path.empty()) return nullptr;
    if (auto it = unreadable_.find(sprite.get()); it != unreadable_.end()) {
        if (!it->second.expired()) return nullptr;
        unreadable_.erase(it);
    }
    std::string error;
    SDL_Surface* surface = Load(*sprite, error);
    if (!surface) {
        Log::Error("cannot read picture " + sprite->path + ": " + error);
        unreadable_[sprite.get()] = sprite;
        return nullptr;
    }
    ++decodes_;
    decoded_.Keep(sprite.get(), {sprite, surface}, BytesOf(surface->w, surface->h),
                  limits_.decodedBytes, frame_);
    return surface;
}

SDL_Texture* PictureCache::Whole(const SpritePtr& sprite) {
    if (SDL_Texture* kept = Live(whole_, sprite.get())) return kept;
    SDL_Surface* source = Decoded(sprite);
    if (!source) return nullptr;
    SDL_Texture* texture = Texture(source);
    if (!texture) return nullptr;
    whole_.Keep(sprite.get(), {sprite, texture}, BytesOf(source->w, source->h), limits_.wholeBytes,
                frame_);
    return texture;
}

SDL_Texture* PictureCache::Scaled(const SpritePtr& sprite, int w, int h) {
    if (w <= 0 || h <= 0 || w > kLargestScaled || h > kLargestScaled) return nullptr;
    const SizeKey key{sprite.get(), w, h};
    SDL_Texture* kept = Live(scaled_, key);
    const auto trial = kept ? onTrial_.find(key) : onTrial_.end();
    if (kept && trial == onTrial_.end()) return kept;  // steady: nothing more to count
    DrawnRun& run = sizeDrawnIn_.try_emplace(key, DrawnRun{frame_, frame_}).first->second;
    run.last = frame_;
    if (kept) {
        trial->second = frame_;
        return kept;
    }
    // Drawn at this size in the frame before too: not a clip passing through. The first frame
    // has none before it and makes the copies it draws (on trial while things move), so that
    // a screen that shows no motion is still after it instead of swapping in its copies in the
    // second.
    if (moving_ && run.first == frame_ && frame_ > 0) return nullptr;
    SDL_Surface* source = Decoded(sprite);
    if (!source) return nullptr;
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sized) return nullptr;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (SDL_SoftStretchLinear(source, nullptr, sized, nullptr) != 0)
        SDL_BlitScaled(source, nullptr, sized, nullptr);
    SDL_Texture* texture = Texture(sized);
    SDL_FreeSurface(sized);
    if (!texture) return nullptr;
    scaled_.Keep(key, {sprite, texture}, BytesOf(w, h), limits_.scaledBytes, frame_);
    if (moving_) onTrial_[key] = frame_;
    return texture;
}

void PictureCache::EndFrame() {
    for (auto it = onTrial_.begin(); it != onTrial_.end();) {
        const auto drawn = sizeDrawnIn_.find(it->first);
        if (drawn != sizeDrawnIn_.end() && drawn->second.last == frame_ &&
            frame_ - drawn->second.first >= kOnTrialFrames - 1) {
            it = onTrial_.erase(it);  // steady: kept as the others
        } else if (it->second < frame_ - kOnTrialKeptFrames) {
            scaled_.Erase(it->first);  // a clip's size, passed a while ago
            it = onTrial_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(sizeDrawnIn_, [this](const auto& item) { return item.second.last < frame_; });
    whole_.Expire(frame_);
    scaled_.Expire(frame_ - kScaledKeptFrames);
    ++frame_;
}

PictureCache::Counts PictureCache::counts() const {
    return {decodes_, decoded_.bytes(), whole_.bytes(), scaled_.bytes(), scaled_.size()};
}

}  // namespace engine::sdl
