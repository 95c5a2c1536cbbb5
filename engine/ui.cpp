#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {

float CanvasScaler::ScaleFactor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
    const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float match = Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * match);
}

void CanvasScaler::Attach() {
    if (auto* canvas = gameObject().Get<Canvas>()) canvas->Refit();
}

void Canvas::Attach() {
    registrySlot_ = world().Register(this);
    Refit();
}
void Canvas::Detach() {
    world().Unregister(this, registrySlot_);
}

void Canvas::Refit() {
    const int w = world().ScreenWidth(), h = world().ScreenHeight();
    const auto* scaler = gameObject().Get<CanvasScaler>();
    scale_ = scaler ? scaler->ScaleFactor(w, h) : 1.f;
    if (scale_ <= 0.f) scale_ = 1.f;
    Transform& tr = transform();
    RectData& rect = tr.Rect();
    rect.pivot = {0.5f, 0.5f};
    tr.SetRectSizeOverride(true, {static_cast<float>(w) / scale_, static_cast<float>(h) / scale_});
    tr.LocalScale({scale_, scale_, 1.f});
    // The canvas root is a root object: its position is the screen centre in pixels.
    tr.LocalPosition({static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0.f});
}

void Graphic::ScreenRect(float& l, float& b, float& r, float& t) const {
    const Transform& tr = transform();
    Vec3 pos, scale;
    tr.WorldPlace(pos, scale);
    pos = pos + tr.animOffset;
    const Vec2 size = tr.RectSize();
    const Vec2 pivot = tr.Rect().pivot;
    const float w = size.x * std::fabs(scale.x) * tr.animScale.x;
    const float h = size.y * std::fabs(scale.y) * tr.animScale.y;
    l = pos.x - pivot.x * w;
    r = l + w;
    b = pos.y - pivot.y * h;
    t = b + h;
}

bool Graphic::ContainsScreenPoint(Vec2 p) const {
    float l, b, r, t;
    ScreenRect(l, b, r, t);
    return p.x >= l && p.x <= r && p.y >= b && p.y <= t;
}

void Image::SetNativeSize() {
    if (!sprite) return;
    transform().Rect().size = {static_cast<float>(sprite->width),
                               static_cast<float>(sprite->height)};
}

void Button::Click() {
    if (!CanClick()) return;
    const auto handlers = onClick_;  // a handler may change the listeners
    for (const auto& h : handlers)
        h();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (auto* old = group_.get()) old->Unregister(this);
    group_ = LinkTo(g);
    if (g) g->Register(this);
}

void Toggle::IsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    const auto handlers = onValueChanged_;
    for (const auto& h : handlers)
        h(on);
    if (on)
        if (auto* g = group_.get()) g->NotifyToggleOn(this);
}

void Toggle::Click() {
    if (!CanClick()) return;
    auto* g = group_.get();
    if (isOn_ && g && !g->allowSwitchOff) return;
    IsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
    if (!t) return;
    for (const auto& l : toggles_)
        if (l.get() == t) return;
    toggles_.push_back(LinkTo(t));
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const Link<Toggle>& l) { return !l || l.get() == t; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& l : toggles_)
        if (auto* t = l.get()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
    for (Toggle* t : Toggles())
        if (t != on && t->IsOn()) t->IsOn(false);
}

}  // namespace engine
