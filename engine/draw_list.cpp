#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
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
    Visual v{{}, {}, 1.f, {}};
    object.transform().WorldPlace(v.position, v.scale);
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

void DrawList::Collect(World& world) {
    CollectWorld(world);
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.Canvases().Items())
        if (c && c->IsActiveAndEnabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases)
        CollectCanvas(world, c->gameObject(), 1.f);
}

void DrawList::AddSprite(const SpritePtr& sprite, DrawRect dst, Color c, float alpha) {
    const float x = std::round(dst.x), y = std::round(dst.y);
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    const DrawRect rect{x, y, static_cast<float>(w), static_cast<float>(h)};
    if (!sprite || sprite->path.empty()) {
        const Color t = sprite ? sprite->tint : Color{};
        const uint8_t a = ToByte(t.a * c.a * alpha);
        if (a == 0) return;
        calls_.push_back({DrawKind::Fill,
                          rect,
                          {ToByte(t.r * c.r), ToByte(t.g * c.g), ToByte(t.b * c.b), a},
                          false,
                          nullptr,
                          {}});
        return;
    }
    calls_.push_back({DrawKind::Sprite,
                      rect,
                      {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * alpha)},
                      w != sprite->width || h != sprite->height,
                      sprite,
                      {}});
}

void DrawList::FillRect(int x, int y, int w, int h, DrawColor color) {
    if (color.a == 0) return;
    calls_.push_back({DrawKind::Fill,
                      {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                       static_cast<float>(h)},
                      color,
                      false,
                      nullptr,
                      {}});
}

void DrawList::OutlineRect(int x, int y, int w, int h, DrawColor color) {
    if (w <= 0 || h <= 0) return;
    FillRect(x, y, w, 1, color);
    if (h > 1) FillRect(x, y + h - 1, w, 1, color);
    if (h > 2) {
        FillRect(x, y + 1, 1, h - 2, color);
        if (w > 1) FillRect(x + w - 1, y + 1, 1, h - 2, color);
    }
}

void DrawList::DrawText(const std::string& text, int pixelSize, int x, int y, int w, int h,
                        DrawColor color, int align) {
    if (!measurer_) return;
    TextRun run{text, pixelSize, false, w, align};
    // Measured even when transparent: a back end may make the text's picture while measuring,
    // and what it keeps must not depend on the alpha.
    const std::optional<TextSize> size = measurer_->Measure(run);
    if (!size || color.a == 0) return;
    const int left = align == 0 ? x : align == 2 ? x + w - size->width : x + (w - size->width) / 2;
    calls_.push_back({DrawKind::Text,
                      {static_cast<float>(left), static_cast<float>(y + (h - size->height) / 2),
                       static_cast<float>(size->width), static_cast<float>(size->height)},
                      color,
                      false,
                      nullptr,
                      std::move(run)});
}

void DrawList::CollectWorld(World& world) {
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
        const DrawRect dst{centre.x - w * 0.5f, screenH - centre.y - h * 0.5f, w, h};
        AddSprite(r->sprite, dst,
                  {r->color.r * v.tint.r, r->color.g * v.tint.g, r->color.b * v.tint.b,
                   r->color.a * v.tint.a},
                  v.alpha);
    }
}

void DrawList::CollectCanvas(World& world, GameObject& object, float parentAlpha) {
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
        const DrawRect dst{l, screenH - t, r - l, t - b};
        Color c = g->color;
        if (const auto* player = object.Get<AnimationPlayer>())
            c = {c.r * player->tint.r, c.g * player->tint.g, c.b * player->tint.b,
                 c.a * player->tint.a};
        const uint8_t a = ToByte(c.a * alpha);
        if (a == 0) continue;
        if (auto* image = dynamic_cast<Image*>(g)) {
            DrawRect box = dst;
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
            AddSprite(image->sprite, box, {c.r * shade, c.g * shade, c.b * shade, c.a}, alpha);
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            if (!measurer_) continue;
            const float scale = std::fabs(object.transform().LossyScale().y);
            const int pixelSize = std::max(
                1, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale)));
            TextRun run{text->text, pixelSize, text->bold, static_cast<int>(dst.w),
                        static_cast<int>(text->align)};
            const std::optional<TextSize> size = measurer_->Measure(run);
            if (!size) continue;
            const float w = static_cast<float>(size->width);
            const float h = static_cast<float>(size->height);
            const float x = text->align == TextAlign::Left    ? dst.x
                            : text->align == TextAlign::Right ? dst.x + dst.w - w
                                                              : dst.x + (dst.w - w) * 0.5f;
            calls_.push_back({DrawKind::Text,
                              {x, dst.y + (dst.h - h) * 0.5f, w, h},
                              {ToByte(c.r * shade), ToByte(c.g * shade), ToByte(c.b * shade), a},
                              false,
                              nullptr,
                              std::move(run)});
        }
    }
    const auto children = object.Children();
    for (const auto& child : children)
        CollectCanvas(world, *child, alpha);
}

}  // namespace engine
