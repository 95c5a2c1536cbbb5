// Registration and small behaviour of the engine's built-in components.
#include <algorithm>
#include <cmath>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"

namespace engine {

// ---- SpriteRenderer ----
void SpriteRenderer::Attach() {
    registrySlot_ = world().Register(this);
}
void SpriteRenderer::Detach() {
    world().Unregister(this, registrySlot_);
}

// ---- BoxCollider ----
void BoxCollider::Attach() {
    registrySlot_ = world().Register(this);
}
void BoxCollider::Detach() {
    world().Unregister(this, registrySlot_);
}

float BoxCollider::Intersect(Vec3 origin, Vec3 direction) const {
    Vec3 position, scale;
    transform().WorldPlace(position, scale);
    const Vec3 c = position + Vec3{center.x * scale.x, center.y * scale.y, center.z * scale.z};
    const Vec3 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                    std::fabs(size.z * scale.z) * 0.5f};
    // Slab test.
    float tMin = -1e30f, tMax = 1e30f;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {c.x - half.x, c.y - half.y, c.z - half.z};
    const float hi[3] = {c.x + half.x, c.y + half.y, c.z + half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1.f;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return -1.f;
    }
    if (tMax < 0.f) return -1.f;
    return std::max(tMin, 0.f);
}

// ---- Camera ----
void Camera::Attach() {
    registrySlot_ = world().Register(this);
}
void Camera::Detach() {
    world().Unregister(this, registrySlot_);
}

float Camera::Aspect() const {
    const int h = world().ScreenHeight();
    return h > 0 ? static_cast<float>(world().ScreenWidth()) / static_cast<float>(h) : 1.f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    const Vec3 c = transform().Position();
    const float w = static_cast<float>(world().ScreenWidth());
    const float h = static_cast<float>(world().ScreenHeight());
    const float halfW = orthographicSize * Aspect();
    return {(p.x - c.x) / halfW * (w * 0.5f) + w * 0.5f,
            (p.y - c.y) / orthographicSize * (h * 0.5f) + h * 0.5f, p.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const Vec3 c = transform().Position();
    const float w = static_cast<float>(world().ScreenWidth());
    const float h = static_cast<float>(world().ScreenHeight());
    const float halfW = orthographicSize * Aspect();
    return {c.x + (s.x - w * 0.5f) / (w * 0.5f) * halfW,
            c.y + (s.y - h * 0.5f) / (h * 0.5f) * orthographicSize, c.z + s.z};
}

Ray Camera::ScreenPointToRay(Vec2 s) const {
    return {ScreenToWorldPoint({s.x, s.y, 0.f}), {0.f, 0.f, 1.f}};
}

// ---- AudioSource ----
void AudioSource::Attach() {
    registrySlot_ = world().Register(this);
    if (playing_) world().NotePlaying(this);
}
void AudioSource::Detach() {
    playing_ = false;
    world().Unregister(this, registrySlot_);
}
void AudioSource::OnActivated() {
    if (!awoken_) {
        awoken_ = true;
        if (playOnAwake && clip) Play();
    } else if (playOnAwake && clip) {
        Play();
    }
}
void AudioSource::OnDeactivated() {
    playing_ = false;
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    world().NotePlaying(this);
    time_ = 0.f;
    ++playCount_;
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0.f;
}

void AudioSource::Advance(float seconds) {
    if (!playing_ || !clip) return;
    time_ += seconds;
    if (clip->length <= 0.f || time_ < clip->length) return;
    if (loop)
        time_ = std::fmod(time_, clip->length);
    else
        playing_ = false;
}

// ---- AnimationPlayer ----
void AnimationPlayer::Attach() {
    registrySlot_ = world().Register(this);
    if (IsPlaying()) world().NotePlaying(this);
}
void AnimationPlayer::Detach() {
    world().Unregister(this, registrySlot_);
}

bool AnimationPlayer::Play(const std::string& clipName) {
    for (const auto& c : clips) {
        if (c && c->name == clipName) {
            current_ = c;
            lastStarted_ = clipName;
            time_ = 0.f;
            playing_ = true;
            world().NotePlaying(this);
            Apply();
            return true;
        }
    }
    return false;
}

float AnimationPlayer::Length(const std::string& clipName) const {
    for (const auto& c : clips)
        if (c && c->name == clipName) return c->length;
    return 0.f;
}

void AnimationPlayer::Stop() {
    playing_ = false;
}

void AnimationPlayer::Advance(float dt) {
    if (!current_ || !playing_) return;
    time_ += dt;
    if (time_ >= current_->length) {
        if (current_->loop && current_->length > 0.f) {
            time_ = std::fmod(time_, current_->length);
        } else {
            time_ = current_->length;
            playing_ = false;
        }
    }
    Apply();
}

namespace {

Color operator+(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
Color operator-(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
Color operator*(Color a, float f) {
    return {a.r * f, a.g * f, a.b * f, a.a * f};
}

template <class T>
T Sample(const std::vector<Key<T>>& keys, float t, T fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            const float span = b.time - a.time;
            const float f = span > 0.f ? (t - a.time) / span : 1.f;
            return a.value + (b.value - a.value) * f;
        }
    }
    return keys.back().value;
}

}  // namespace

void AnimationPlayer::Apply() {
    if (!current_) return;
    Transform& tr = transform();
    tr.animScale = Sample(current_->scale, time_, Vec3{1.f, 1.f, 1.f});
    tr.animOffset = Sample(current_->offset, time_, Vec3{});
    tr.animAlpha = Sample(current_->alpha, time_, 1.f);
    tint = Sample(current_->color, time_, Color{});
}

AnimationClipBuilder::AnimationClipBuilder(std::string name, float length, bool loop) {
    clip_.name = std::move(name);
    clip_.length = length;
    clip_.loop = loop;
}
AnimationClipBuilder& AnimationClipBuilder::Scale(float t, Vec3 v) {
    clip_.scale.push_back({t, v});
    return *this;
}
AnimationClipBuilder& AnimationClipBuilder::Offset(float t, Vec3 v) {
    clip_.offset.push_back({t, v});
    return *this;
}
AnimationClipBuilder& AnimationClipBuilder::Alpha(float t, float v) {
    clip_.alpha.push_back({t, v});
    return *this;
}
AnimationClipBuilder& AnimationClipBuilder::Tint(float t, Color c) {
    clip_.color.push_back({t, c});
    return *this;
}
AnimationClipPtr AnimationClipBuilder::Build() const {
    return std::make_shared<AnimationClip>(clip_);
}

}  // namespace engine
