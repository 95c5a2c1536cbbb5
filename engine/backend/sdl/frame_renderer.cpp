#include "engine/backend/sdl/frame_renderer.h"

#include <SDL_image.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace engine::sdl {

namespace {

constexpr size_t kTextCacheSize = 256;
constexpr size_t kScaledCacheSize = 512;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// What animation clips do to an object as drawn: the product of its own and its ancestors'
// scale, alpha and tint, and its position moved accordingly.
struct Visual {
    Vec3 position;
    Vec3 scale;
    float alpha;
    Color tint;
};

Visual VisualOf(const GameObject& object) {
    Visual v{object.transform().Position(), object.transform().LossyScale(), 1.f, {}};
    for (const GameObject* o = &object; o; o = o->Parent()) {
        const Transform& t = o->transform();
        const Vec3 pivot = t.Position();
        v.position = pivot +
                     Vec3{(v.position.x - pivot.x) * t.animScale.x,
                          (v.position.y - pivot.y) * t.animScale.y, 0.f} +
                     t.animOffset;
        v.scale = {v.scale.x * t.animScale.x, v.scale.y * t.animScale.y, v.scale.z};
        v.alpha *= t.animAlpha;
        if (const auto* player = o->Get<AnimationPlayer>()) {
            v.tint = {v.tint.r * player->tint.r, v.tint.g * player->tint.g,
                      v.tint.b * player->tint.b, v.tint.a * player->tint.a};
        }
    }
    return v;
}

}  // namespace

std::string FindCjkFont(std::string& message) {
    if (const char* forced = std::getenv("FF_FONT"); forced && *forced) return forced;
    // Looked up once per process: fontconfig's set-up is the slow part of opening a window.
    static const std::string found = [] {
        std::string file;
        if (!FcInit()) return file;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* path = nullptr;
            FcCharSet* chars = nullptr;
            // Only a font that really has Chinese glyphs will do (not a Latin fallback).
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
                FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                FcCharSetHasChar(chars, 0x4E2D) && FcCharSetHasChar(chars, 0x7EA7))
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        FcFini();  // nothing else uses fontconfig: give its caches back
        return file;
    }();
    if (found.empty())
        message =
            "no font with Chinese characters was found; install the Debian package "
            "fonts-wqy-microhei";
    return found;
}

FrameRenderer::FrameRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit()) TTF_Init();
    std::string message;
    fontPath_ = FindCjkFont(message);
    if (!message.empty()) Log::Error(message);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    white_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

FrameRenderer::~FrameRenderer() {
    for (auto& [key, entry] : scaled_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    for (auto& [key, surface] : surfaces_)
        if (surface) SDL_FreeSurface(surface);
    for (auto& [key, entry] : texts_)
        SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : textures_)
        if (entry.second) SDL_DestroyTexture(entry.second);
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
    if (white_) SDL_DestroyTexture(white_);
}

SDL_Texture* FrameRenderer::TextureOf(const SpritePtr& sprite) {
    auto it = textures_.find(sprite.get());
    if (it != textures_.end() && !it->second.first.expired()) return it->second.second;
    if (it != textures_.end()) {
        if (it->second.second) SDL_DestroyTexture(it->second.second);
        textures_.erase(it);
    }
    SDL_Texture* texture = nullptr;
    if (!sprite->path.empty()) {
        if (SDL_Surface* surface = IMG_Load(sprite->path.c_str())) {
            texture = SDL_CreateTextureFromSurface(renderer_, surface);
            SDL_FreeSurface(surface);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        } else {
            Log::Error("cannot read picture " + sprite->path + ": " + IMG_GetError());
        }
    }
    textures_[sprite.get()] = {sprite, texture};
    return texture;
}

SDL_Texture* FrameRenderer::ScaledTextureOf(const SpritePtr& sprite, int w, int h) {
    if (w <= 0 || h <= 0 || w > 2048 || h > 2048) return TextureOf(sprite);
    const auto key = std::make_tuple(sprite.get(), w, h);
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        if (!it->second.sprite.expired()) return it->second.texture;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        scaled_.erase(it);
    }
    // A size seen only once is a clip passing through (a pulse, a pop): scale it at draw time
    // rather than keep a picture of every size it goes through.
    if (++sizesSeen_[key] < 2) return nullptr;
    if (scaled_.size() >= kScaledCacheSize) {
        for (auto& [k, entry] : scaled_)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        scaled_.clear();
        sizesSeen_.clear();
    }
    SDL_Surface*& source = surfaces_[sprite.get()];
    if (!source && !sprite->path.empty()) {
        if (SDL_Surface* loaded = IMG_Load(sprite->path.c_str())) {
            source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    SDL_Texture* texture = nullptr;
    if (source) {
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        if (SDL_SoftStretchLinear(source, nullptr, sized, nullptr) != 0)
            SDL_BlitScaled(source, nullptr, sized, nullptr);
        texture = SDL_CreateTextureFromSurface(renderer_, sized);
        SDL_FreeSurface(sized);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    scaled_[key] = {sprite, texture};
    return texture;
}

void FrameRenderer::DrawSprite(const SpritePtr& sprite, SDL_FRect dst, Color c, float alpha) {
    if (!sprite || sprite->path.empty()) {
        const Color t = sprite ? sprite->tint : Color{};
        const Uint8 a = ToByte(t.a * c.a * alpha);
        if (a == 0) return;
        SDL_SetRenderDrawColor(renderer_, ToByte(t.r * c.r), ToByte(t.g * c.g), ToByte(t.b * c.b),
                               a);
        const SDL_Rect r{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                         static_cast<int>(std::lround(dst.w)),
                         static_cast<int>(std::lround(dst.h))};
        // An opaque fill is a plain copy; a blended one costs several times more in software.
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    SDL_Texture* texture = ScaledTextureOf(sprite, w, h);
    if (!texture) texture = TextureOf(sprite);  // scaled while it is drawn
    if (!texture) return;
    // Colour and alpha modulation leave SDL's fastest blit; only set them when they change pixels.
    const Uint8 r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a * alpha);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    const SDL_Rect rect{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                        w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &rect);
}

TTF_Font* FrameRenderer::Font(int pixelSize) {
    if (fontPath_.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 6, 256);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!font) Log::Error("cannot open font " + fontPath_ + ": " + TTF_GetError());
    fonts_[pixelSize] = font;
    return font;
}

SDL_Texture* FrameRenderer::TextTexture(const std::string& text, int pixelSize, bool bold,
                                        int wrapWidth, int& w, int& h) {
    const TextKey key{text, pixelSize, bold, wrapWidth};
    if (auto it = texts_.find(key); it != texts_.end()) {
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font || text.empty()) return nullptr;
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                       static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    w = surface->w;
    h = surface->h;
    SDL_FreeSurface(surface);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    texts_[key] = {texture, w, h};
    textOrder_.push_back(key);
    if (textOrder_.size() > kTextCacheSize) {
        auto old = texts_.find(textOrder_.front());
        if (old != texts_.end()) {
            SDL_DestroyTexture(old->second.texture);
            texts_.erase(old);
        }
        textOrder_.pop_front();
    }
    return texture;
}

void FrameRenderer::DrawText(const std::string& text, int pixelSize, SDL_Rect rect, SDL_Color color,
                             int align) {
    int w = 0, h = 0;
    SDL_Texture* texture = TextTexture(text, pixelSize, false, rect.w, w, h);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    const int x = align == 0   ? rect.x
                  : align == 2 ? rect.x + rect.w - w
                               : rect.x + (rect.w - w) / 2;
    SDL_Rect dst{x, rect.y + (rect.h - h) / 2, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
}

void FrameRenderer::Draw(World& world) {
    SDL_SetRenderDrawColor(renderer_, 28, 44, 36, 255);
    SDL_RenderClear(renderer_);
    DrawWorld(world);
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.Canvases().Items())
        if (c && c->IsActiveAndEnabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases)
        DrawCanvas(world, c->gameObject(), 1.f);
    if (overlay_) overlay_(renderer_, *this, world);
}

void FrameRenderer::DrawWorld(World& world) {
    Camera* camera = world.MainCamera();
    if (!camera) return;
    const float screenH = static_cast<float>(world.ScreenHeight());
    const float pixelsPerUnit = screenH / (2.f * camera->orthographicSize);
    std::vector<SpriteRenderer*> renderers;
    for (SpriteRenderer* r : world.SpriteRenderers().Items())
        if (r && r->sprite && r->IsActiveAndEnabled()) renderers.push_back(r);
    std::stable_sort(renderers.begin(), renderers.end(), [](SpriteRenderer* a, SpriteRenderer* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (SpriteRenderer* r : renderers) {
        const Visual v = VisualOf(r->gameObject());
        const float alpha = v.alpha * r->color.a * v.tint.a;
        if (alpha <= 0.004f) continue;
        const Vec3 centre = camera->WorldToScreenPoint(v.position);
        const float w = r->sprite->WorldWidth() * std::fabs(v.scale.x) * pixelsPerUnit;
        const float h = r->sprite->WorldHeight() * std::fabs(v.scale.y) * pixelsPerUnit;
        const SDL_FRect dst{centre.x - w * 0.5f, screenH - centre.y - h * 0.5f, w, h};
        DrawSprite(r->sprite, dst,
                   {r->color.r * v.tint.r, r->color.g * v.tint.g, r->color.b * v.tint.b,
                    r->color.a * v.tint.a},
                   v.alpha);
    }
}

void FrameRenderer::DrawCanvas(World& world, GameObject& object, float parentAlpha) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    const float alpha = parentAlpha * object.transform().animAlpha;
    const float screenH = static_cast<float>(world.ScreenHeight());
    const Selectable* selectable = object.Get<Selectable>();
    float shade = 1.f;
    if (selectable && !selectable->interactable) shade = 0.55f;
    if (selectable && world.PressedSelectable() == selectable) shade = 0.78f;
    for (const auto& component : object.Components()) {
        auto* g = dynamic_cast<Graphic*>(component.get());
        if (!g || !g->enabled) continue;
        float l, b, r, t;
        g->ScreenRect(l, b, r, t);
        const SDL_FRect dst{l, screenH - t, r - l, t - b};
        Color c = g->color;
        if (const auto* player = object.Get<AnimationPlayer>())
            c = {c.r * player->tint.r, c.g * player->tint.g, c.b * player->tint.b,
                 c.a * player->tint.a};
        const Uint8 a = ToByte(c.a * alpha);
        if (a == 0) continue;
        if (auto* image = dynamic_cast<Image*>(g)) {
            SDL_FRect box = dst;
            if (image->preserveAspect && image->sprite && image->sprite->height > 0) {
                const float aspect = static_cast<float>(image->sprite->width) /
                                     static_cast<float>(image->sprite->height);
                if (box.w / box.h > aspect) {
                    const float w = box.h * aspect;
                    box.x += (box.w - w) * 0.5f;
                    box.w = w;
                } else {
                    const float h = box.w / aspect;
                    box.y += (box.h - h) * 0.5f;
                    box.h = h;
                }
            }
            DrawSprite(image->sprite, box, {c.r * shade, c.g * shade, c.b * shade, c.a}, alpha);
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            const float scale = std::fabs(object.transform().LossyScale().y);
            const int pixelSize = std::max(
                1, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale)));
            int w = 0, h = 0;
            SDL_Texture* texture =
                TextTexture(text->text, pixelSize, text->bold, static_cast<int>(dst.w), w, h);
            if (!texture) continue;
            SDL_SetTextureColorMod(texture, ToByte(c.r * shade), ToByte(c.g * shade),
                                   ToByte(c.b * shade));
            SDL_SetTextureAlphaMod(texture, a);
            const float x = text->align == TextAlign::Left ? dst.x
                            : text->align == TextAlign::Right
                                ? dst.x + dst.w - static_cast<float>(w)
                                : dst.x + (dst.w - static_cast<float>(w)) * 0.5f;
            const SDL_FRect box{x, dst.y + (dst.h - static_cast<float>(h)) * 0.5f,
                                static_cast<float>(w), static_cast<float>(h)};
            SDL_RenderCopyF(renderer_, texture, nullptr, &box);
        }
    }
    const auto children = object.Children();
    for (const auto& child : children)
        DrawCanvas(world, *child, alpha);
}

}  // namespace engine::sdl
