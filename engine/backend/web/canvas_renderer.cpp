#include "engine/backend/web/canvas_renderer.h"

#include <algorithm>

#include "engine/damage_region.h"
#include "engine/log.h"
#include "engine/text_layout.h"

extern "C" {
// web_library.js
int ffw_picture_load(int id, const char* path);
void ffw_picture_ahead(const char* path);
float ffw_text_width(const char* text, int length, int pixelSize, int bold);
int ffw_text_make(int id, const char* text, int pixelSize, int bold, int align, int* size);
void ffw_surface_free(int id);
void ffw_canvas_draw(const float* ops, int count);
}

namespace engine::web {

namespace {

constexpr size_t kTextCacheSize = 256;
enum OpKind { kFill = 0, kSurface = 1, kClip = 2, kEndClip = 3, kClear = 4, kScaledCopy = 5 };

float Rgb(const DrawColor& c) {
    return static_cast<float>((c.r << 16) | (c.g << 8) | c.b);
}

}  // namespace

void DecodePictureAhead(const std::string& path) {
    ffw_picture_ahead(path.c_str());
}

CanvasRenderer::~CanvasRenderer() = default;

CanvasRenderer::Picture& CanvasRenderer::PictureOf(const std::string& path) {
    auto [it, added] = pictures_.try_emplace(path);
    if (added) {
        it->second.id = nextId_++;
        it->second.path = path;
        pictureIds_[it->second.id] = path;
        if (ffw_picture_load(it->second.id, path.c_str()))
            it->second.ready = true;  // decoded ahead
        else
            ++pendingPictures_;
    }
    return it->second;
}

void CanvasRenderer::PictureLoaded(int id, bool ok) {
    const auto it = pictureIds_.find(id);
    if (it == pictureIds_.end()) return;
    Picture& p = pictures_[it->second];
    if (p.ready || p.failed) return;
    --pendingPictures_;
    p.ready = ok;
    p.failed = !ok;
    if (!ok) Log::Error("cannot decode picture " + p.path + ": it is left out");
    lastValid_ = false;
}

std::optional<TextSize> CanvasRenderer::Measure(const TextRun& run) {
    if (run.text.empty()) return std::nullopt;
    const TextKey key{run.text, run.pixelSize, run.bold, run.wrapWidth, run.align};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.usedInFrame = frame_;
        return it->second.size;
    }
    const int px = std::clamp(run.pixelSize, 6, 256);
    const int bold = run.bold ? 1 : 0;
    // The lines the engine's rule gives, measured in the page's font.
    const std::vector<std::string> lines =
        BreakLines(run.text, static_cast<float>(run.wrapWidth), [&](std::string_view piece) {
            return ffw_text_width(piece.data(), static_cast<int>(piece.size()), px, bold);
        });
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    int size[2] = {0, 0};
    const int id = nextId_++;
    if (!ffw_text_make(id, joined.c_str(), px, bold, run.align, size)) return std::nullopt;
    texts_[key] = {id, {size[0], size[1]}, frame_};
    textOrder_.push_back(key);
    // Texts of this frame stay: each call draws the text it was placed by.
    while (textOrder_.size() > kTextCacheSize) {
        const auto old = texts_.find(textOrder_.front());
        if (old != texts_.end() && old->second.usedInFrame == frame_) break;
        if (old != texts_.end()) {
            ffw_surface_free(old->second.id);
            texts_.erase(old);
        }
        textOrder_.pop_front();
    }
    return TextSize{size[0], size[1]};
}

bool CanvasRenderer::Translate() {
    now_.clear();
    fromCopy_.clear();
    sizesNow_.clear();
    bool complete = true;
    for (const DrawCall& call : list_.Calls()) {
        const DrawRect& r = call.rect;
        const float alpha = call.color.a;
        switch (call.kind) {
            case DrawKind::Fill:
                now_.push_back({kFill, 0, r.x, r.y, r.w, r.h, Rgb(call.color), alpha});
                break;
            case DrawKind::Sprite: {
                Picture& p = PictureOf(call.sprite->path);
                if (p.failed) break;
                complete = complete && p.ready;
                now_.push_back({kSurface, static_cast<float>(p.id), r.x, r.y, r.w, r.h,
                                Rgb(call.color), alpha});
                bool copy = false;
                if (call.stretched) {
                    // The list's rectangles of sprites are whole pixels.
                    const SizeKey key{p.id, static_cast<int>(Rgb(call.color)),
                                      static_cast<int>(r.w), static_cast<int>(r.h)};
                    sizesNow_.insert(key);
                    copy = sizesLast_.count(key) > 0;
                }
                fromCopy_.push_back(copy ? 1 : 0);
                continue;
            }
            case DrawKind::Text: {
                const TextRun& t = call.text;
                const auto it = texts_.find({t.text, t.pixelSize, t.bold, t.wrapWidth, t.align});
                if (it == texts_.end()) break;
                now_.push_back({kSurface, static_cast<float>(it->second.id), r.x, r.y, r.w, r.h,
                                Rgb(call.color), alpha});
                break;
            }
        }
        fromCopy_.resize(now_.size(), 0);
    }
    std::swap(sizesNow_, sizesLast_);
    return complete;
}

void CanvasRenderer::Push(size_t i) {
    submit_.push_back(now_[i]);
    if (fromCopy_[i]) submit_.back().kind = kScaledCopy;
}

bool CanvasRenderer::Draw(World& world, int width, int height) {
    ++frame_;
    list_.Clear();
    list_.Collect(world);
    if (overlay_) overlay_(list_, world);
    if (!Translate()) return false;  // drawn whole once every picture is decoded
    const bool comparable = lastValid_ && width == lastW_ && height == lastH_;
    submit_.clear();
    if (comparable) {
        if (now_ == last_) return false;
        // A clipped picture on a canvas is the same pixels as the whole one: nothing is
        // drawn whole for being scaled.
        const Damage damage = FindDamage(last_, now_, width, height, [](const Op& op) {
            return Footprint{{op.x, op.y, op.w, op.h}, false};
        });
        if (damage.None()) {
            std::swap(now_, last_);
            return false;
        }
        if (!damage.whole) {
            for (const PixelRect& c : damage.rects) {
                submit_.push_back({kClip, 0, static_cast<float>(c.x), static_cast<float>(c.y),
                                   static_cast<float>(c.w), static_cast<float>(c.h), 0, 0});
                for (size_t i = 0; i < now_.size(); ++i)
                    if (c.Intersects(damage.bounds[i])) Push(i);
                submit_.push_back({kEndClip, 0, 0, 0, 0, 0, 0, 0});
            }
        }
    }
    if (submit_.empty()) {
        submit_.push_back({kClear, 0, 0, 0, 0, 0, 0, 0});
        for (size_t i = 0; i < now_.size(); ++i)
            Push(i);
    }
    ffw_canvas_draw(&submit_[0].kind, static_cast<int>(submit_.size()));
    std::swap(now_, last_);
    lastW_ = width;
    lastH_ = height;
    lastValid_ = true;
    return true;
}

}  // namespace engine::web
