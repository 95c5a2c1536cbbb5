/*
 * Turns a world into SDL drawing commands and draws as few of them as it can. Draw collects the
 * draw list, which calls back into Measure for each text's size; that makes or finds the text's
 * picture and notes it in `measured_`, where Translate picks it up again. Translate's commands are
 * then compared with the last frame's, and the outcome is no drawing, a Repaint of the changed
 * rectangles or a DrawWhole. Because commands are compared by texture address, textures dropped by
 * the caches pass through two retirement lists before they are destroyed.
 */
#include "engine/backend/sdl/frame_renderer.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/damage_region.h"
#include "engine/log.h"
#include "engine/text_layout.h"

namespace engine::sdl {

namespace {

// A score or a step count is a new text at every move; the cache keeps about two screens' worth
// of texts, however many of them there are.
constexpr size_t kTextCacheBytes = 4u << 20;

// A static inside a function exists from its first use, so the path can be set even while other
// globals are still being initialised.
std::string& BundledFont() {
    static std::string path;
    return path;
}

}  // namespace

void SetBundledFont(std::string path) {
    BundledFont() = std::move(path);
}

std::string FindCjkFont(std::string& message) {
    // Read on every call, ahead of the remembered result, and not checked here: a wrong path only
    // shows when Font tries to open it.
    if (const char* forced = std::getenv("FF_FONT"); forced && *forced) return forced;
    // Looked up once per process: fontconfig's set-up is the slow part of opening a window.
    static const std::string found = [] {
        std::error_code ec;
        if (!BundledFont().empty() && std::filesystem::is_regular_file(BundledFont(), ec))
            return BundledFont();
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
            // `path` points into the match, so it has to be copied into `file` before this.
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        FcFini();  // nothing else uses fontconfig: give its caches back
        return file;
    }();
    // The lookup runs once, but the message is given to every caller that gets no font.
    if (found.empty())
        message =
            "no font with Chinese characters was found; install the Debian package "
            "fonts-wqy-microhei";
    return found;
}

FrameRenderer::FrameRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), pictures_(renderer, [this](SDL_Texture* t) { Retire(t); }) {
    if (!TTF_WasInit()) TTF_Init();
    std::string message;
    fontPath_ = FindCjkFont(message);
    if (!message.empty()) Log::Error(message);
}

FrameRenderer::~FrameRenderer() {
    // Done by hand because `texts_` is declared before `retiring_` and so outlives it: its own
    // destructor would retire textures into a vector already gone. The textures belong to the SDL
    // renderer, which must therefore still exist here.
    texts_.Clear();  // into retiring_, destroyed below
    for (SDL_Texture* t : retiring_)
        SDL_DestroyTexture(t);
    for (SDL_Texture* t : retired_)
        SDL_DestroyTexture(t);
    if (font_) TTF_CloseFont(font_);
}

void FrameRenderer::SetRenderer(SDL_Renderer* renderer) {
    renderer_ = renderer;
    pictures_.SetRenderer(renderer);
}

// Collecting is enough to make the texts, since the list measures them through Measure; without a
// renderer their pixels wait in the cache as surfaces. The overlay is not run, so its texts are
// first made in Draw. The list and `measured_` are emptied because only the caches are meant to
// last.
void FrameRenderer::Prepare(World& world) {
    list_.Clear();
    list_.Collect(world);
    for (const DrawCall& call : list_.Calls())
        if (call.kind == DrawKind::Sprite && call.sprite) pictures_.Prefetch(call.sprite);
    list_.Clear();
    measured_.clear();
}

// Uploads waiting pixels once, at the first lookup that has a renderer. `pending` is cleared after
// the surface is freed, or the cache's drop function would free it a second time.
SDL_Texture* FrameRenderer::TextureOf(TextEntry& entry) {
    if (!entry.texture && entry.pending && renderer_) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, entry.pending);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(entry.pending);
        entry.pending = nullptr;
    }
    return entry.texture;
}

void FrameRenderer::Retire(SDL_Texture* texture) {
    if (texture) retiring_.push_back(texture);
}

// The texture must not be null, as a command without one means a flat fill. Translate checks this
// for sprites, and Measure refuses texts that have no texture while there is a renderer. A 64 by
// 32 texture drawn at 64 by 32 is a plain copy; drawn at 80 by 32 it is stretched.
void FrameRenderer::AddCopy(SDL_Texture* texture, SDL_FRect dst, SDL_Color c) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const bool stretched = static_cast<int>(dst.w) != w || static_cast<int>(dst.h) != h;
    frame_.push_back({texture, dst, c.r, c.g, c.b, c.a, stretched});
}

void FrameRenderer::Execute(const Command& c) {
    if (!c.texture) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        // An opaque fill is a plain copy; a blended one costs several times more in software.
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRectF(renderer_, &c.dst);
        return;
    }
    // Colour and alpha modulation stay with the texture, and one texture may be drawn several
    // times in different colours, so both are set before each copy.
    SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(c.texture, c.a);
    SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.dst);
}

// Returns the one shared face, set to the size asked for, so the result holds only until the next
// call with another size. Sizes are clamped: 2 becomes 6 and 300 becomes 256. A font that fails to
// open is not tried again, which keeps the log to one line.
TTF_Font* FrameRenderer::Font(int pixelSize) {
    if (fontPath_.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 6, 256);
    if (fontFailed_) return nullptr;
    if (!font_) {
        font_ = TTF_OpenFont(fontPath_.c_str(), pixelSize);
        if (!font_) {
            Log::Error("cannot open font " + fontPath_ + ": " + TTF_GetError());
            fontFailed_ = true;
            return nullptr;
        }
    } else if (pixelSize != fontSize_ && TTF_SetFontSize(font_, pixelSize) != 0) {
        Log::Error("cannot set font size " + std::to_string(pixelSize) + ": " + TTF_GetError());
        fontSize_ = 0;  // at no size known: set again whatever is asked next
        return nullptr;
    }
    fontSize_ = pixelSize;
    return font_;
}

std::vector<std::string> FrameRenderer::TextLines(const std::string& text, int pixelSize, bool bold,
                                                  int wrapWidth) {
    TTF_Font* font = Font(pixelSize);
    if (!font) return {};
    // The style stays on the shared face after this returns; TextTexture relies on that when it
    // renders the lines.
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    return BreakLines(text, static_cast<float>(wrapWidth), [font](std::string_view piece) {
        const std::string s(piece);
        int w = 0, h = 0;
        // A piece that cannot be measured counts as having no width, so it never causes a break by
        // itself.
        return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.f;
    });
}

// The key holds everything that shapes the pixels but not the colour: texts are rendered white and
// tinted when copied, so one picture serves every colour. `w` and `h` are written only on success,
// so callers set them to 0 first.
SDL_Texture* FrameRenderer::TextTexture(const std::string& text, int pixelSize, bool bold,
                                        int wrapWidth, int align, int& w, int& h) {
    const TextKey key{text, pixelSize, bold, wrapWidth, align};
    if (TextEntry* kept = texts_.Find(key, textFrame_)) {
        w = kept->w;
        h = kept->h;
        return TextureOf(*kept);
    }
    TTF_Font* font = Font(pixelSize);
    if (!font || text.empty()) return nullptr;
    // The lines the engine's rule gives (the same on every back end), each drawn on its own and
    // placed as the label aligns.
    const std::vector<std::string> lines = TextLines(text, pixelSize, bold, wrapWidth);
    if (lines.empty()) return nullptr;
    std::vector<SDL_Surface*> drawn;
    int width = 0;
    // An empty line has no surface, but its null keeps a place in `drawn`, so the lines after it
    // still land at the right height.
    for (const std::string& line : lines) {
        SDL_Surface* s = line.empty() ? nullptr
                                      : TTF_RenderUTF8_Blended(font, line.c_str(),
                                                               SDL_Color{255, 255, 255, 255});
        if (s) width = std::max(width, s->w);
        drawn.push_back(s);
    }
    // The last line takes the full font height, the others one line skip each: three lines with a
    // skip of 20 and a height of 18 make 58 pixels. The check for no lines above keeps `size() -
    // 1` from wrapping around.
    const int skip = TTF_FontLineSkip(font);
    const int height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(font);
    SDL_Surface* surface =
        width > 0 && height > 0
            ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
            : nullptr;
    // Runs even when no surface could be made, because the rendered lines must be freed either
    // way.
    for (size_t i = 0; i < drawn.size(); ++i) {
        SDL_Surface* s = drawn[i];
        if (!s) continue;
        if (surface) {
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // lines never overlap: copy
            // In a picture 100 wide, a line of 60 starts at 0, 20 or 40 for left, centre or right.
            SDL_Rect dst{align == 0   ? 0
                         : align == 2 ? width - s->w
                                      : (width - s->w) / 2,
                         static_cast<int>(i) * skip, s->w, s->h};
            SDL_BlitSurface(s, nullptr, surface, &dst);
        }
        SDL_FreeSurface(s);
    }
    if (!surface) return nullptr;
    w = surface->w;
    h = surface->h;
    // The cache now owns the surface. Making room may push out a text already measured in this
    // frame; its texture is only retired, so the pointer in `measured_` stays good until the frame
    // is drawn.
    TextEntry& entry = texts_.Keep(key, {nullptr, surface, w, h},
                                   static_cast<size_t>(w) * static_cast<size_t>(h) * 4,
                                   kTextCacheBytes, textFrame_);
    return TextureOf(entry);  // none yet while being prepared without a renderer
}

// The draw list calls this while it collects, so a text is rendered before its place is known.
std::optional<TextSize> FrameRenderer::Measure(const TextRun& run) {
    int w = 0, h = 0;
    SDL_Texture* texture =
        TextTexture(run.text, run.pixelSize, run.bold, run.wrapWidth, run.align, w, h);
    // Being prepared without a renderer, a text has its pixels and size but no texture yet.
    if (!texture && (renderer_ || w <= 0 || h <= 0)) return std::nullopt;
    measured_[{run.text, run.pixelSize, run.bold, run.wrapWidth, run.align}] = texture;
    return TextSize{w, h};
}

// This and the two functions below only add to the list. They count while an overlay runs, since
// Draw empties the list before it collects; called between frames, they leave nothing on screen.
void FrameRenderer::DrawText(const std::string& text, int pixelSize, SDL_Rect rect, SDL_Color color,
                             int align) {
    list_.DrawText(text, pixelSize, rect.x, rect.y, rect.w, rect.h,
                   {color.r, color.g, color.b, color.a}, align);
}

void FrameRenderer::FillRect(SDL_Rect rect, SDL_Color color) {
    list_.FillRect(rect.x, rect.y, rect.w, rect.h, {color.r, color.g, color.b, color.a});
}

void FrameRenderer::OutlineRect(SDL_Rect r, SDL_Color color) {
    list_.OutlineRect(r.x, r.y, r.w, r.h, {color.r, color.g, color.b, color.a});
}

// Keeps the list's order, which is the painting order: later commands cover earlier ones.
void FrameRenderer::Translate() {
    frame_.clear();
    for (const DrawCall& call : list_.Calls()) {
        const SDL_FRect dst{call.rect.x, call.rect.y, call.rect.w, call.rect.h};
        const SDL_Color c{call.color.r, call.color.g, call.color.b, call.color.a};
        switch (call.kind) {
            case DrawKind::Fill:
                frame_.push_back({nullptr, dst, c.r, c.g, c.b, c.a, false});
                break;
            case DrawKind::Sprite: {
                // The list's rectangles of sprites are whole pixels.
                SDL_Texture* texture =
                    pictures_.Scaled(call.sprite, static_cast<int>(dst.w), static_cast<int>(dst.h));
                if (!texture) texture = pictures_.Whole(call.sprite);  // scaled while it is drawn
                if (texture) AddCopy(texture, dst, c);
                break;
            }
            case DrawKind::Text: {
                const TextRun& run = call.text;
                const auto it =
                    measured_.find({run.text, run.pixelSize, run.bold, run.wrapWidth, run.align});
                // A text that was not measured in this frame has no picture and is left out.
                if (it != measured_.end()) AddCopy(it->second, dst, c);
                break;
            }
        }
    }
}

bool FrameRenderer::Draw(World& world) {
    measured_.clear();
    list_.Clear();
    pictures_.SetMoving(world.AnythingMoving());
    list_.Collect(world);
    // Must come after Collect, so that the overlay lies on top, and before Translate, so that its
    // calls are compared and drawn like the rest.
    if (overlay_) overlay_(*this, world);
    Translate();
    pictures_.EndFrame();
    ++textFrame_;
    // Texts measured in this frame carry `textFrame_ - 1` after the increment, so they stay as
    // long as the limit is at least one frame.
    texts_.Expire(textFrame_ - PictureCache::kScaledKeptFrames);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // After Invalidate or a change of size the last list says nothing about the target, so
    // everything is drawn.
    const bool comparable = lastValid_ && width == lastW_ && height == lastH_;
    bool drawn = true;
    if (comparable && frame_ == last_)
        drawn = false;
    else if (comparable && retained_)
        drawn = Repaint(width, height);
    else
        DrawWhole();
    // A texture retired in frame 5 may still be named by frame 5's list, which frame 6 compares
    // against. It is destroyed here at the end of frame 6, once that comparison is over. Destroyed
    // sooner, its address could go to a new texture, and a changed picture would pass for the old
    // one.
    for (SDL_Texture* t : retired_)
        SDL_DestroyTexture(t);
    retired_.swap(retiring_);
    retiring_.clear();
    // The swap reuses both vectors' memory; Translate clears the older list before filling it.
    std::swap(frame_, last_);
    lastW_ = width;
    lastH_ = height;
    lastValid_ = true;
    return drawn;
}

namespace {

// Shared by DrawWhole and Repaint, which must agree, or repainted rectangles would show as
// patches.
constexpr SDL_Color kBackground{28, 44, 36, 255};

}  // namespace

void FrameRenderer::DrawWhole() {
    SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    SDL_RenderClear(renderer_);
    for (const Command& c : frame_)
        Execute(c);
}

// Every rectangle is rebuilt from the background up. Drawing just the changed command would blend
// it over its own old pixels and lose what lies above it.
bool FrameRenderer::Repaint(int width, int height) {
    const Damage damage = FindDamage(last_, frame_, width, height, [](const Command& c) {
        return Footprint{{c.dst.x, c.dst.y, c.dst.w, c.dst.h}, c.stretched};
    });
    if (damage.None()) return false;
    if (damage.whole) {
        DrawWhole();
        return true;
    }
    for (const PixelRect& r : damage.rects) {
        const SDL_Rect clip{r.x, r.y, r.w, r.h};
        // The clip keeps a command that reaches beyond the rectangle from being blended a second
        // time over pixels that are already right.
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b,
                               kBackground.a);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &clip);
        // `damage.bounds` runs parallel to `frame_`, so the same index gives a command and the
        // pixels it touches.
        for (size_t i = 0; i < frame_.size(); ++i)
            if (r.Intersects(damage.bounds[i])) Execute(frame_[i]);
    }
    // The clip is renderer state and would otherwise cut off whatever is drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
}

}  // namespace engine::sdl
