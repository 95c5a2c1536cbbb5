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
    : renderer_(renderer), retire_(std::move(retire)), limits_(limits) {
    dropTexture_ = [this](SDL_Texture* t) {
        if (t) retire_(t);
    };
    dropSurface_ = [](SDL_Surface* s) { SDL_FreeSurface(s); };
}

PictureCache::~PictureCache() {
    for (auto& [key, item] : whole_.items)
        if (item.first.value) SDL_DestroyTexture(item.first.value);
    for (auto& [key, item] : scaled_.items)
        if (item.first.value) SDL_DestroyTexture(item.first.value);
    for (auto& [key, item] : decoded_.items)
        SDL_FreeSurface(item.first.value);
}

template <class Key, class Value>
Value* PictureCache::Find(Lru<Key, Value>& lru, const Key& key,
                          const std::function<void(Value)>& drop) {
    const auto it = lru.items.find(key);
    if (it == lru.items.end()) return nullptr;
    auto& [entry, place] = it->second;
    if (entry.sprite.expired()) {  // another sprite may have this address now
        drop(entry.value);
        lru.bytes -= entry.bytes;
        lru.order.erase(place);
        lru.items.erase(it);
        return nullptr;
    }
    lru.order.splice(lru.order.end(), lru.order, place);
    entry.usedIn = frame_;
    return &entry.value;
}

template <class Key, class Value>
void PictureCache::Expire(Lru<Key, Value>& lru, long long before,
                          const std::function<void(Value)>& drop) {
    while (!lru.order.empty()) {
        const auto oldest = lru.items.find(lru.order.front());
        if (oldest->second.first.usedIn >= before) return;
        drop(oldest->second.first.value);
        lru.bytes -= oldest->second.first.bytes;
        lru.items.erase(oldest);
        lru.order.pop_front();
    }
}

template <class Key, class Value>
void PictureCache::Keep(Lru<Key, Value>& lru, const Key& key, const SpritePtr& sprite, Value value,
                        size_t bytes, size_t limit, const std::function<void(Value)>& drop) {
    // Room is made first; the newest stays even when it alone is over the limit.
    while (!lru.order.empty() && lru.bytes + bytes > limit) {
        const auto oldest = lru.items.find(lru.order.front());
        drop(oldest->second.first.value);
        lru.bytes -= oldest->second.first.bytes;
        lru.items.erase(oldest);
        lru.order.pop_front();
    }
    lru.order.push_back(key);
    lru.items[key] = {Entry<Value>{sprite, value, bytes, frame_}, std::prev(lru.order.end())};
    lru.bytes += bytes;
}

SDL_Surface* PictureCache::Decoded(const SpritePtr& sprite) {
    if (SDL_Surface** kept = Find(decoded_, sprite.get(), dropSurface_)) return *kept;
    if (sprite->path.empty()) return nullptr;
    if (auto it = unreadable_.find(sprite.get()); it != unreadable_.end()) {
        if (!it->second.expired()) return nullptr;
        unreadable_.erase(it);
    }
    std::string error;
    SDL_Surface* surface = Load(*sprite, error);
    if (surface) ++counts_.decodes;
    if (!surface) {
        Log::Error("cannot read picture " + sprite->path + ": " + error);
        unreadable_[sprite.get()] = sprite;
        return nullptr;
    }
    Keep(decoded_, sprite.get(), sprite, surface, BytesOf(surface->w, surface->h),
         limits_.decodedBytes, dropSurface_);
    counts_.decodedBytes = decoded_.bytes;
    return surface;
}

SDL_Texture* PictureCache::Whole(const SpritePtr& sprite) {
    if (SDL_Texture** kept = Find(whole_, sprite.get(), dropTexture_)) return *kept;
    SDL_Surface* source = Decoded(sprite);
    if (!source) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, source);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Keep(whole_, sprite.get(), sprite, texture, BytesOf(source->w, source->h), limits_.wholeBytes,
         dropTexture_);
    counts_.wholeBytes = whole_.bytes;
    return texture;
}

SDL_Texture* PictureCache::Scaled(const SpritePtr& sprite, int w, int h) {
    if (w <= 0 || h <= 0 || w > kLargestScaled || h > kLargestScaled) return nullptr;
    const SizeKey key{sprite.get(), w, h};
    if (SDL_Texture** kept = Find(scaled_, key, dropTexture_)) return *kept;
    // Drawn at this size in the frame before too: not a clip passing through.
    const auto [drawn, added] = sizeDrawnIn_.try_emplace(key, frame_);
    const bool steady = !moving_ || (!added && drawn->second == frame_ - 1);
    drawn->second = frame_;
    if (!steady) return nullptr;
    SDL_Surface* source = Decoded(sprite);
    if (!source) return nullptr;
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sized) return nullptr;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (SDL_SoftStretchLinear(source, nullptr, sized, nullptr) != 0)
        SDL_BlitScaled(source, nullptr, sized, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, sized);
    SDL_FreeSurface(sized);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Keep(scaled_, key, sprite, texture, BytesOf(w, h), limits_.scaledBytes, dropTexture_);
    counts_.scaledBytes = scaled_.bytes;
    counts_.scaledSizes = scaled_.items.size();
    return texture;
}

void PictureCache::EndFrame() {
    std::erase_if(sizeDrawnIn_, [this](const auto& item) { return item.second < frame_; });
    Expire(whole_, frame_, dropTexture_);
    Expire(scaled_, frame_ - kScaledKeptFrames, dropTexture_);
    counts_.wholeBytes = whole_.bytes;
    counts_.scaledBytes = scaled_.bytes;
    counts_.scaledSizes = scaled_.items.size();
    ++frame_;
}

}  // namespace engine::sdl
